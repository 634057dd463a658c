// core::NlExpressionWriter: the expression parts of NL files (constraint
// bodies, nonlinear objective bodies and the terms inside them) in prefix
// form, one operator, number or variable a line.
//
//   NlExpressionWriter expressions(out, columnCount);
//   expressions.writeConstraintBody(cons);  // "o5\nv0\nn2\n" for x^2
//
// Columns must be numbered (Var::nlPosition) before anything is written. An
// auxiliary variable stands for its definition, which is written in its
// place with an explicit stack, so long chains of definitions cannot
// exhaust the call stack. What NL cannot express raises IOWriteError naming
// the row or objective: a monomial type without an NL operator, an
// auxiliary variable without definition, or one defined through itself.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "Forward.h"
#include "writers/OutputBuffer.h"

namespace core {

class NlExpressionWriter {
 public:
  // Variables are columns 0 .. columnCount - 1.
  NlExpressionWriter(OutputBuffer& out, int32_t columnCount)
      : out_(out), columnCount_(columnCount) {}

  // The body of a nonlinear row: quadratic entries, nonlinear term and the
  // row's auxiliary variables, summed; "n0" when it has none of them.
  void writeConstraintBody(const Cons& cons);
  // The same parts of a nonlinear objective, then its constant when not 0.
  void writeObjectiveBody(const Obj& obj);
  // One term as one expression; an empty term writes "n0". `owner` names
  // the row or objective in errors ("constraint 'c'").
  void writeTerm(const Term& term, const std::string& owner);

 private:
  // One step of the output, done in stack order.
  struct Task {
    enum Kind : uint8_t { kText, kNumber, kCount, kTerm, kMono, kFactors, kVar, kLeave };
    Kind kind;
    const void* item = nullptr;  // the text, term, monomial or variable
    double number = 0;
  };

  template <typename Record>
  void writeBody(const Record& record, double constant);
  void run();
  void expandTerm(const Term& term);
  void expandMono(const Mono& mono);
  void expandFactors(const Mono& mono);
  void expandVar(const Var& var);
  // Pushes the tasks of sequence_ so that the first is done first.
  void pushSequence();
  [[noreturn]] void fail(const std::string& reason);

  OutputBuffer& out_;
  int32_t columnCount_;
  std::string owner_;
  std::vector<Task> stack_;
  std::vector<Task> sequence_;
  // The auxiliary variables whose definitions are being written.
  std::unordered_set<const Var*> open_;
};

}  // namespace core
