// core::Var: the record of a scalar decision variable: bounds, class, start
// and solution values, its column of coefficients and, for an auxiliary
// variable, its defining term.
#pragma once

#include <cstdint>
#include <string>

#include "Forward.h"
#include "algebra/BoundKind.h"
#include "algebra/Nonzero.h"
#include "algebra/Suffix.h"
#include "interp/Bound.h"
#include "values/Numbers.h"

namespace core {

template <typename Row>
struct MatrixLinks;

class Var {
 public:
  // A record with the defaults: free, continuous, index -1 (outside a store).
  explicit Var(std::string name);
  // Releases a chain of auxiliary definitions without recursing once per link.
  ~Var();
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;

  const std::string& name() const { return name_; }
  // Renames the record only: the store's map keeps the key it was entered under.
  void rename(std::string name) { name_ = std::move(name); }
  BoundKind boundKind() const { return boundKind_; }
  int32_t varClass() const { return class_; }
  void setVarClass(int32_t varClass) { class_ = varClass; }
  bool isAuxiliary() const { return class_ == kAuxiliary; }

  double lower() const { return lower_; }
  double upper() const { return upper_; }
  double savedLower() const { return savedLower_; }
  double savedUpper() const { return savedUpper_; }
  // The two further bound pairs; nothing sets them, so they stay infinite.
  double lower1() const { return -kInfinity; }
  double upper1() const { return kInfinity; }
  double lower2() const { return -kInfinity; }
  double upper2() const { return kInfinity; }
  bool isFixed() const { return fixed_; }

  double init() const { return init_; }
  double savedInit() const { return savedInit_; }
  // Start value and saved start value.
  void setInit(double value) { init_ = savedInit_ = value; }
  // A new start value; the declared one stays in savedInit.
  void changeInit(double value) { init_ = value; }
  double value() const { return value_; }
  void setValue(double value) { value_ = value; }

  int32_t index() const { return index_; }
  void setIndex(int32_t index) { index_ = index; }
  int32_t iis() const { return iis_; }
  void setIis(int32_t mark) { iis_ = mark; }

  // Used: the variable occurs in a row, an objective, a quadratic entry, a
  // nonlinear part, an SOS set or as an indicator.
  bool used() const { return usedFlag_ || columnLength_ > 0 || objColumnLength_ > 0; }
  // Sets the used mark; an auxiliary variable also marks the variables of its definition.
  void markUsed();

  const Nonzero* columnHead() const { return columnHead_; }
  int32_t columnLength() const { return columnLength_; }
  ColumnList<Nonzero> column() const { return ColumnList<Nonzero>(columnHead_); }
  const NonzeroObj* objColumnHead() const { return objColumnHead_; }
  int32_t objColumnLength() const { return objColumnLength_; }
  ColumnList<NonzeroObj> objColumn() const { return ColumnList<NonzeroObj>(objColumnHead_); }

  const TermPtr& definition() const { return definition_; }
  void setDefinition(TermPtr term) { definition_ = std::move(term); }
  const TuplePtr& indexTuple() const { return indexTuple_; }
  void setIndexTuple(TuplePtr tuple) { indexTuple_ = std::move(tuple); }

  // Work fields of the NL writer.
  int32_t nlCategory() const { return nlCategory_; }
  void setNlCategory(int32_t value) { nlCategory_ = value; }
  int32_t nlPosition() const { return nlPosition_; }
  void setNlPosition(int32_t value) { nlPosition_ = value; }

  // Kind 2 bound = -inf, kind 1 = +inf, kind 0 its number. Without `force`
  // the bound applies only from infinity or inward.
  void tightenLowerBound(const Bound& bound, bool force);
  void tightenUpperBound(const Bound& bound, bool force);
  // Fix at the start value / at `value`. Only the first fix since the last
  // unfix saves the bounds; unfix restores them and does nothing on a
  // variable that is not fixed.
  void fix() { fixAt(init_); }
  void fixAt(double value);
  void unfix();
  // Fix at `value`, saving the current bounds even when already fixed, so an
  // unfix after two fixes returns to the first fixed value.
  void refixAt(double value);

  // {kind 2, -inf} when the lower bound is -inf, else {kind 0, lower}.
  Bound lowerBoundValue() const;
  // {kind 1, +inf} when the upper bound is +inf, else {kind 0, upper}.
  Bound upperBoundValue() const;
  // Coefficient at the head of the objective column, 0 when none.
  double objectiveCoef() const;

  // Modes 1 and 2: class word and "[lb, ub, val]"; other modes: the name up to
  // "@@" and the index tuple. An auxiliary variable prints its definition.
  std::string toString(int32_t mode) const;
  std::string displayName() const;

  // Suffix lookup by name; UnknownError / NotImplementedError as the table says.
  SuffixValue suffix(const std::string& name) const;
  bool boolSuffix(BoolSuffix code) const;
  double numberSuffix(NumberSuffix code) const;
  std::string stringSuffix(StringSuffix code) const;

 private:
  friend class FlatModel;
  template <typename Row>
  friend struct MatrixLinks;

  void updateBoundKind();
  // Back to a fresh declaration (the store reuses a record entered twice);
  // identity, index, column lists, solution value and index tuple stay.
  void resetDeclaration();

  std::string name_;
  BoundKind boundKind_ = kNoFiniteBound;
  int32_t class_ = kContinuous;
  double lower_ = -kInfinity;
  double upper_ = kInfinity;
  double savedLower_ = -kInfinity;
  double savedUpper_ = kInfinity;
  double init_ = 0;
  double savedInit_ = 0;
  double value_ = 0;
  int32_t index_ = -1;
  int32_t iis_ = 0;
  int32_t columnLength_ = 0;
  int32_t objColumnLength_ = 0;
  Nonzero* columnHead_ = nullptr;
  NonzeroObj* objColumnHead_ = nullptr;
  TermPtr definition_;
  TuplePtr indexTuple_;
  int32_t nlCategory_ = 9;
  int32_t nlPosition_ = -1;
  bool fixed_ = false;
  bool usedFlag_ = false;
};

}  // namespace core
