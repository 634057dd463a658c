// core::Obj: the record of an objective: sense, constant, row of linear
// coefficients, quadratic entries and nonlinear part.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Forward.h"
#include "algebra/NewestFirst.h"
#include "algebra/Nonzero.h"
#include "algebra/QuadEntry.h"
#include "algebra/SolveResult.h"
#include "algebra/Suffix.h"
#include "algebra/VarSet.h"

namespace core {

template <typename Row>
struct MatrixLinks;

class Obj {
 public:
  static constexpr int32_t kMinimize = 0;
  static constexpr int32_t kMaximize = 1;

  explicit Obj(std::string name);
  Obj(const Obj&) = delete;
  Obj& operator=(const Obj&) = delete;

  const std::string& name() const { return name_; }
  int32_t index() const { return index_; }
  void setIndex(int32_t index) { index_ = index; }
  int32_t sense() const { return sense_; }
  void setSense(int32_t sense) { sense_ = sense; }
  // Work field of the NL writer.
  int32_t objClass() const { return objClass_; }
  void setObjClass(int32_t value) { objClass_ = value; }
  // The objective's constant; a nonlinear part never carries one.
  double constant() const { return constant_; }
  void setConstant(double value) { constant_ = value; }
  // What the last solve of the model reported; null before one.
  const SolveResultPtr& solveResult() const { return solveResult_; }
  void setSolveResult(SolveResultPtr result) { solveResult_ = std::move(result); }
  // The last solve's result code; -1 before a solve and after one without a code.
  int32_t exitCode() const { return solveResult_ ? solveResult_->code : kNoSolveResult; }

  const NonzeroObj* rowHead() const { return NonzeroObj::at(rowHead_); }
  int32_t rowLength() const { return rowLength_; }
  // The linear coefficients, newest first.
  RowList<NonzeroObj> row() const { return RowList<NonzeroObj>(rowHead_); }

  // Newest first.
  const NewestFirst<QuadEntry>& quadratics() const { return quadratics_; }
  void addQuadratic(const VarPtr& x, const VarPtr& y, double c);
  const TermPtr& nonlinear() const { return nonlinear_; }
  void setNonlinear(TermPtr term) { nonlinear_ = std::move(term); }
  const VarSetPtr& varSet() const { return varSet_; }
  // Drops the collected set; the next collectVarSet starts a new one.
  void clearVarSet() { varSet_.reset(); }

  // The whole objective at the variables' values: constant, quadratic
  // entries, row and nonlinear part, auxiliary variables through their definitions.
  double value() const;
  // The row's variables, head first.
  std::vector<VarPtr> referencedVars() const;
  // No row entry, no quadratic entry, no nonlinear part, no collected variable set.
  bool isConstant() const;
  void collectVarSet(bool nonlinear);
  void collectLinearVarSet() { collectVarSet(false); }

  std::string bodyText() const;
  std::string toString() const;

  SuffixValue suffix(const std::string& name) const;
  bool boolSuffix(BoolSuffix code) const;
  double numberSuffix(NumberSuffix code) const;
  std::string stringSuffix(StringSuffix code) const;

 private:
  friend class FlatModel;
  template <typename Row>
  friend struct MatrixLinks;

  void resetDeclaration();

  std::string name_;
  int32_t index_ = -1;
  int32_t sense_ = kMinimize;
  int32_t objClass_ = 0;
  double constant_ = 0;
  int32_t rowLength_ = 0;
  EntryId rowHead_ = 0;
  NewestFirst<QuadEntry> quadratics_;
  TermPtr nonlinear_;
  VarSetPtr varSet_;
  SolveResultPtr solveResult_;
};

}  // namespace core
