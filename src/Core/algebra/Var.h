// core::Var: the record of a scalar decision variable: bounds, class, start
// and solution values, its column of coefficients and, for an auxiliary
// variable, its defining term.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Forward.h"
#include "algebra/BoundKind.h"
#include "algebra/Nonzero.h"
#include "algebra/Suffix.h"
#include "interp/Bound.h"
#include "values/JournalMark.h"
#include "values/Numbers.h"

namespace core {

template <typename Row>
struct MatrixLinks;

class Var {
 public:
  // A record with the defaults: free, continuous, index -1 (outside a store).
  explicit Var(std::string name);
  // Releases a chain of auxiliary definitions without recursing once per
  // link and without allocating.
  ~Var();
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;

  // The name shown and written: the one given by rename, else the key.
  const std::string& name() const { return extra_ && extra_->givenName ? *extra_->givenName : name_; }
  // The name the store files the record under; it never changes.
  const std::string& key() const { return name_; }
  // Gives the record a new name; the store keeps it under its key.
  void rename(std::string name) { extra().givenName = std::move(name); }
  BoundKind boundKind() const { return static_cast<BoundKind>(boundKind_); }
  int32_t varClass() const { return class_; }
  void setVarClass(int32_t varClass) { class_ = static_cast<int8_t>(varClass); }
  bool isAuxiliary() const { return class_ == kAuxiliary; }

  double lower() const { return lower_; }
  double upper() const { return upper_; }
  double savedLower() const { return extra_ ? extra_->savedLower : -kInfinity; }
  double savedUpper() const { return extra_ ? extra_->savedUpper : kInfinity; }
  // The two further bound pairs; nothing sets them, so they stay infinite.
  double lower1() const { return -kInfinity; }
  double upper1() const { return kInfinity; }
  double lower2() const { return -kInfinity; }
  double upper2() const { return kInfinity; }
  bool isFixed() const { return fixed_; }

  double init() const { return init_; }
  // The declared start value: the start value unless changeInit replaced it.
  double savedInit() const { return extra_ && extra_->declaredInit ? *extra_->declaredInit : init_; }
  // Start value and saved start value.
  void setInit(double value) {
    init_ = value;
    if (extra_) extra_->declaredInit.reset();
  }
  // A new start value; savedInit keeps the declared one.
  void changeInit(double value);
  double value() const { return value_; }
  void setValue(double value) { value_ = value; }

  int32_t index() const { return index_; }
  void setIndex(int32_t index) { index_ = index; }
  int32_t iis() const { return extra_ ? extra_->iis : 0; }
  void setIis(int32_t mark) {
    if (mark != 0 || extra_) extra().iis = mark;
  }

  // Used: the variable occurs in a row, an objective, a quadratic entry, a
  // nonlinear part, an SOS set or as an indicator (FlatModel::markUsed).
  bool used() const { return usedFlag_ || columnLength_ > 0 || objColumnLength_ > 0; }
  // Whether a store other than the record's own has given it coefficients.
  bool inForeignRows() const { return inForeignRows_; }

  const Nonzero* columnHead() const { return Nonzero::at(columnHead_); }
  int32_t columnLength() const { return columnLength_; }
  ColumnList<Nonzero> column() const { return ColumnList<Nonzero>(columnHead_); }
  const NonzeroObj* objColumnHead() const { return NonzeroObj::at(objColumnHead_); }
  int32_t objColumnLength() const { return objColumnLength_; }
  ColumnList<NonzeroObj> objColumn() const { return ColumnList<NonzeroObj>(objColumnHead_); }

  const TermPtr& definition() const { return extra_ ? extra_->definition : kNoDefinition; }
  void setDefinition(TermPtr term);
  // A shared pointer to this record (matrix entries hold plain pointers);
  // empty for a record that no shared pointer has been made known for.
  VarPtr share() const { return self_.lock(); }
  // The index tuple: the key of the symbol entry the record was added under
  // (read from the symbol's key column), one set here, or none.
  TuplePtr indexTuple() const;
  bool hasIndexTuple() const { return key_ != nullptr; }
  void setIndexTuple(TuplePtr tuple);
  void setIndexKey(std::shared_ptr<const KeyColumn> keys, uint32_t position);

  // Work fields of the NL writer.
  int32_t nlCategory() const { return nlCategory_; }
  void setNlCategory(int32_t value) { nlCategory_ = static_cast<int8_t>(value); }
  int32_t nlPosition() const { return nlPosition_; }
  void setNlPosition(int32_t value) { nlPosition_ = value; }

  // Whether bounds [lower, upper] would cross by more than rounding
  // (boundsCross); for an integer or binary variable by more than the
  // rounding a whole value forgives (wholeBoundsCross), as a meet of bounds
  // further apart could move one of them to another whole number.
  bool boundsWouldCross(double lower, double upper) const {
    return class_ == kInteger || class_ == kBinary ? wholeBoundsCross(lower, upper)
                                                   : boundsCross(lower, upper);
  }
  // Kind 2 bound = -inf, kind 1 = +inf, kind 0 its number. Without `force`
  // the bound applies only from infinity or inward. Bounds that then cross
  // by no more than rounding (boundsWouldCross) meet at the shortest number
  // between them: 3 for 3 and 2.9999999999999996. A NaN bound, here and in
  // the fixes, is a ValueError that leaves the record unchanged.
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
  // The mode-3 text as one factor of a product: in parentheses when it
  // shows a sum, as an auxiliary variable defined by several parts does.
  std::string factorText() const;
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
  friend struct ScalarDefinitions;

  // What few variables need: saved bounds, a defining term, the declared
  // start value once another one replaced it, and a name given by rename.
  struct Extra {
    double savedLower = -kInfinity;
    double savedUpper = kInfinity;
    TermPtr definition;
    // While a chain of definitions is taken apart: the variable this one's
    // release came from.
    VarPtr releaseUp;
    std::optional<double> declaredInit;
    std::optional<std::string> givenName;
    int32_t iis = 0;
  };
  Extra& extra();
  static const TermPtr kNoDefinition;

  void updateBoundKind();
  void meetIfCrossedByRounding();
  friend struct VarBefore;
  // Back to a fresh declaration (the store reuses a record entered twice);
  // identity, index, column lists, solution value and index tuple stay.
  void resetDeclaration();

  // Laid out by size: a store holds a million of these for a million columns.
  // The value and the class lie side by side, in one cache line: a row's
  // body reads both of each of its variables.
  std::string name_;
  std::weak_ptr<Var> self_;
  double lower_ = -kInfinity;
  double upper_ = kInfinity;
  double init_ = 0;
  std::shared_ptr<const void> key_;  // a Tuple, or a KeyColumn (keyInColumn_)
  std::unique_ptr<Extra> extra_;
  EntryId columnHead_ = 0;
  EntryId objColumnHead_ = 0;
  int32_t columnLength_ = 0;
  int32_t objColumnLength_ = 0;
  int32_t index_ = -1;
  uint32_t keyPosition_ = 0;
  int32_t nlPosition_ = -1;
  uint32_t storeId_ = 0;  // the store that holds the record, 0 for none
  double value_ = 0;
  int8_t class_ = kContinuous;
  int8_t boundKind_ = kNoFiniteBound;
  int8_t nlCategory_ = 9;
  bool fixed_ : 1 = false;
  bool usedFlag_ : 1 = false;
  bool keyInColumn_ : 1 = false;
  bool inForeignRows_ : 1 = false;
  JournalMark journalMark_;
};

// What the store's journal keeps of a variable a statement changed: its
// bounds and used mark as the statement found them. Variables noted one
// after another with equal ones share a record.
struct VarBefore {
  using Object = Var;
  double lower;
  double upper;
  int8_t boundKind;
  bool used;

  static VarBefore of(const Var& var) {
    return {var.lower_, var.upper_, var.boundKind_, var.usedFlag_};
  }
  static JournalMark& markOf(Var& var) { return var.journalMark_; }
  void undo(Var& var) const noexcept {
    var.lower_ = lower;
    var.upper_ = upper;
    var.boundKind_ = boundKind;
    var.usedFlag_ = used;
  }
  // Bit for bit: a bound of -0 is put back as -0.
  bool sameAs(const VarBefore& other) const {
    return std::bit_cast<uint64_t>(lower) == std::bit_cast<uint64_t>(other.lower) &&
           std::bit_cast<uint64_t>(upper) == std::bit_cast<uint64_t>(other.upper) &&
           boundKind == other.boundKind && used == other.used;
  }
};

}  // namespace core
