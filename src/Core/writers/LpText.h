// core::LpText: the LP writer's text of terms, row bodies and objective
// bodies over one write's name table, with the term counter that breaks
// lines after every sixth term. Parts the format cannot hold (coefficients of
// variables defined by a term, quadratic entries with such variables,
// nonlinear terms) go on comment lines of their own, so the rest of the row
// stays outside the comment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Forward.h"
#include "algebra/QuadEntry.h"
#include "writers/OutputBuffer.h"
#include "writers/SolverNames.h"

namespace core {

class LpText {
 public:
  // `filler` names the column of the "+0" term that stands in for an empty
  // body (empty: no such term). The variables must be numbered 0..n-1.
  LpText(OutputBuffer& out, const SolverNameTable& names, const VariableOrder& variables,
         std::string filler);

  std::string_view varName(const Var& var) const;

  // Whether the row has a body and the format can hold no part of it: each
  // linear coefficient and quadratic entry is one of a defined variable, and
  // there is no indicator.
  bool holdsNoPart(const Cons& cons) const;

  // The body of a row: linear part, quadratic part, nonlinear part. With
  // `warn` each part left out is reported (warning 600).
  void writeLpRowBody(const Cons& cons, bool warn);
  // The body of an objective: linear part, its constant as last linear term,
  // quadratic part, nonlinear part, then a line end unless the line is empty.
  void writeObjectiveBody(const Obj& obj);
  // "+0" times the filler column, the whole body of an objective-less file.
  void writeZeroBody();

  // The text of any term: functions by name, defined variables expanded in
  // parentheses (one level deeper each), line breaks after every sixth
  // monomial ("\n\\ " on comment lines).
  void printTermImpl(const Term& term, bool commentLines, int32_t level);

 private:
  template <typename Row>
  void writeBody(const Row& row, bool objective, bool warn);
  // Answers whether any term was written outside comment lines.
  template <typename Row>
  bool writeLpLinearPart(const Row& row, bool objective, bool warn);
  template <typename Row>
  void writeLpQuadraticPart(const Row& row, bool objective, bool warn);
  template <typename Row>
  void writeLpNonlinearPart(const Row& row, bool objective, bool warn);
  void warnLpDegree(bool objective, const std::string& name, int32_t degree, bool warn);

  bool isDefined(const Var& var) const;
  // Whether a quadratic entry is a product of two columns, which the format holds.
  bool isProduct(const QuadEntry& entry) const;
  template <typename Row>
  size_t countProducts(const Row& row) const;
  // A quadratic entry with a defined variable, on comment lines of its own.
  void writeLeftOutEntry(const QuadEntry& entry);
  void writeLinearTerm(double coef, std::string_view name);
  // "+0" times the filler column, for a body that has no term of its own.
  void writeFillerTerm();
  void factorText(const Var& var, const Term& current, bool commentLines, int32_t level);
  void beginComment();
  void endComment();
  // Counts a written term and breaks the line after the sixth.
  void countTerm(std::string_view lineBreak = "\n ");

  OutputBuffer& out_;
  const SolverNameTable& names_;
  // Whether the variable of each index is defined by a term: looked up per
  // coefficient, so it is kept apart from the records.
  std::vector<uint8_t> defined_;
  std::string filler_;
  int32_t counter_ = 0;
  int32_t expansions_ = 0;  // definitions expanded in the current comment
};

}  // namespace core
