// core::Cons: the record of a scalar constraint: bounds, flags, the row of
// linear coefficients, quadratic entries, nonlinear part and indicator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Forward.h"
#include "algebra/BoundKind.h"
#include "algebra/NewestFirst.h"
#include "algebra/Nonzero.h"
#include "algebra/QuadEntry.h"
#include "algebra/Suffix.h"
#include "algebra/VarSet.h"
#include "interp/Bound.h"
#include "values/Numbers.h"

namespace core {

template <typename Row>
struct MatrixLinks;

class Cons {
 public:
  // Flag bits the LP writer reads.
  static constexpr uint32_t kUserCut = 2;
  static constexpr uint32_t kLazy = 4;

  // A record outside any store: index -1, kind 0, both bounds infinite.
  explicit Cons(std::string name);
  Cons(const Cons&) = delete;
  Cons& operator=(const Cons&) = delete;

  const std::string& name() const { return name_; }
  // The name the store files the record under.
  const std::string& key() const { return name_; }
  int32_t index() const { return index_; }
  void setIndex(int32_t index) { index_ = index; }
  uint32_t flags() const { return flags_; }
  void addFlags(uint32_t flags) { flags_ |= flags; }

  // A bound that the kind does not use stays infinite (-inf / +inf).
  BoundKind boundKind() const { return static_cast<BoundKind>(boundKind_); }
  double lower() const { return lower_; }
  double upper() const { return upper_; }
  // lower := x; kind 0 -> 1, 1 stays, else 4 when upper == x and 3 when not.
  void setLower(double x);
  // upper := x; kind 0 -> 2, 2 stays, else 4 when lower == x and 3 when not.
  void setUpper(double x);

  double init() const { return extra_ ? extra_->init : 0; }
  void setInit(double value) {
    if (value != 0 || extra_) extra().init = value;
  }
  // No dual is known until a solution with duals is read.
  bool hasDual() const { return extra_ && extra_->hasDual; }
  double dual() const { return extra_ ? extra_->dual : kNoDual; }
  void clearDual() {
    if (extra_) {
      extra_->dual = kNoDual;
      extra_->hasDual = false;
    }
  }
  void setDual(double value) {
    extra().dual = value;
    extra().hasDual = true;
  }
  bool presolved() const { return presolved_; }
  void setPresolved(bool mark) { presolved_ = mark; }
  int32_t iis() const { return extra_ ? extra_->iis : 0; }
  void setIis(int32_t mark) {
    if (mark != 0 || extra_) extra().iis = mark;
  }

  // With an indicator the row applies when the variable is 1 (value true) or 0.
  const VarPtr& indicatorVar() const;
  bool indicatorValue() const { return indicatorValue_; }
  void setIndicator(const VarPtr& var, bool value);

  const Nonzero* rowHead() const { return Nonzero::at(rowHead_); }
  int32_t rowLength() const { return rowLength_; }
  // The linear coefficients, newest first.
  RowList<Nonzero> row() const { return RowList<Nonzero>(rowHead_); }

  // Newest first.
  const NewestFirst<QuadEntry>& quadratics() const;
  // Puts {x, y, c} in front (the store marks both variables used).
  void addQuadratic(const VarPtr& x, const VarPtr& y, double c);
  const TermPtr& nonlinear() const;
  void setNonlinear(TermPtr term);

  const VarSetPtr& varSet() const;
  // Drops the collected set; the next collectVarSet starts a new one.
  void clearVarSet();
  // The index tuple: the key of the statement's symbol entry (read from the
  // symbol's key column), one set here, or none.
  TuplePtr indexTuple() const;
  void setIndexTuple(TuplePtr tuple);
  void setIndexKey(std::shared_ptr<const KeyColumn> keys, uint32_t position);

  // Work fields of the NL writer.
  int32_t nlCategory() const { return nlCategory_; }
  void setNlCategory(int32_t value) { nlCategory_ = static_cast<int8_t>(value); }
  int32_t nlPosition() const { return nlPosition_; }
  void setNlPosition(int32_t value) { nlPosition_ = value; }

  // The whole body at the variables' values: quadratic entries, row and
  // nonlinear part, auxiliary variables through their definitions.
  double bodyValue() const;
  // The least (greatest with `upper`) value of the row's linear part from
  // its variables' bounds; the first infinite bound met is the answer.
  Bound linearBound(bool upper) const;
  // No coefficient, quadratic entry or nonlinear monomial: the body is 0.
  bool hasEmptyBody() const;
  // Whether a body of 0 violates the bounds. A row with an empty body that
  // does so leaves the model without a feasible point.
  bool excludesZero() const;
  // For a row of integer variables only: whether the start values violate the
  // bounds. A violation offers warning 215 to the instance (may be null: no
  // report) and answers true when it was printed.
  bool checkStartValue(ModelInstance* instance) const;
  // Adds to the record's variable set (created on first use): with the flag,
  // the variables that occur nonlinearly; without it, the linear ones.
  void collectVarSet(bool nonlinear);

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

  static constexpr double kNoDual = 7e21;

  // What few rows need: a start value, a dual, an indicator, quadratic
  // entries, a nonlinear part and the collected variables.
  struct Extra {
    double init = 0;
    double dual = kNoDual;
    bool hasDual = false;
    VarPtr indicatorVar;
    NewestFirst<QuadEntry> quadratics;
    TermPtr nonlinear;
    VarSetPtr varSet;
    int32_t iis = 0;
  };
  Extra& extra();

  // Back to a fresh record under the same name and index; the store empties
  // the row first.
  void resetDeclaration();

  // Laid out by size: a store holds a million of these for a million rows.
  std::string name_;
  double lower_ = -kInfinity;
  double upper_ = kInfinity;
  std::shared_ptr<const void> key_;  // a Tuple, or a KeyColumn (keyInColumn_)
  std::unique_ptr<Extra> extra_;
  EntryId rowHead_ = 0;
  int32_t rowLength_ = 0;
  int32_t index_ = -1;
  uint32_t flags_ = 0;
  uint32_t keyPosition_ = 0;
  int32_t nlPosition_ = -1;
  int8_t boundKind_ = kNoFiniteBound;
  int8_t nlCategory_ = 4;
  bool presolved_ = false;
  bool indicatorValue_ = true;
  bool keyInColumn_ = false;
};

}  // namespace core
