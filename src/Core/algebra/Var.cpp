// Variable records: bound kinds, tightening, fixing, texts.
#include "algebra/Var.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "algebra/DefinitionRelease.h"
#include "algebra/Mono.h"
#include "algebra/NanCheck.h"
#include "algebra/Term.h"
#include "values/Exception.h"
#include "values/KeyColumn.h"
#include "values/StackGuard.h"
#include "values/Tuple.h"

namespace core {

namespace {

double boundAsNumber(const Bound& bound) {
  if (bound.kind == Bound::MinusInfinity) return -kInfinity;
  if (bound.kind == Bound::PlusInfinity) return kInfinity;
  return bound.value;
}

// NaN passes through both comparisons unchanged, so fixAt runs its NaN check before clamping.
double clampToModel(double x) { return std::min(std::max(x, -kInfinity), kInfinity); }

// A number a variable keeps (a bound, the start value) must be one. Inline,
// as every bound a store gives a variable passes here.
[[gnu::always_inline]] inline void rejectNanOfVariable(const Var& var, double value,
                                                      const char* what) {
  rejectNan(value, what, "variable", [&] { return var.displayName(); });
}

const char* classWord(int32_t varClass) {
  switch (varClass) {
    case kContinuous: return "real";
    case kInteger: return "integer";
    case kBinary: return "binary";
    case kImplicitInteger: return "implicit integer";
    case kAuxiliary: return "auxiliary";
    default: return "";
  }
}

}  // namespace

Var::Var(std::string name) : name_(std::move(name)) {}

// The shape of scalar definitions for releaseDefinitions.
struct ScalarDefinitions {
  using Var = core::Var;
  // Gives the place of the definition, not a copy, so that the release can empty it; null when the
  // variable has no Extra.
  static TermPtr* definition(Var& var) { return var.extra_ ? &var.extra_->definition : nullptr; }
  static std::vector<MonoPtr>& monos(Term& term) { return term.monos_; }
  static size_t factorCount(const Mono& mono) { return mono.factors_.size(); }
  static VarPtr takeLastFactor(Mono& mono) { return mono.factors_.takeLast(); }
  static VarPtr& up(Var& var) { return var.extra_->releaseUp; }
};

// Auxiliary variables defined over auxiliary variables form chains as long as
// the model makes them.
Var::~Var() {
  // Left to the member destructors, each auxiliary's release would nest inside the previous one, a
  // call depth that grows with the chain. Variables without a definition skip this.
  if (extra_ && extra_->definition) releaseDefinitions<ScalarDefinitions>(*this);
}

TuplePtr Var::indexTuple() const { return recordKeyTuple(key_, keyInColumn_, keyPosition_); }

void Var::setIndexTuple(TuplePtr tuple) {
  // key_ holds either a tuple or a key column and only keyInColumn_ tells which, so the three
  // fields must change together.
  key_ = std::move(tuple);
  keyInColumn_ = false;
  keyPosition_ = 0;
}

void Var::setIndexKey(std::shared_ptr<const KeyColumn> keys, uint32_t position) {
  key_ = std::move(keys);
  keyInColumn_ = true;
  keyPosition_ = position;
}

// Must follow each change of lower_ or upper_. Equality is tested first, so a variable fixed at an
// infinity counts as equal bounds; [0, kInfinity] is kLowerOnly, and bounds left crossed, such as
// [3, 1], end as kRangeBounds.
void Var::updateBoundKind() {
  if (lower_ == upper_) boundKind_ = kEqualBounds;
  else if (lower_ == -kInfinity && upper_ == kInfinity) boundKind_ = kNoFiniteBound;
  else if (lower_ == -kInfinity) boundKind_ = kUpperOnly;
  else if (upper_ == kInfinity) boundKind_ = kLowerOnly;
  else boundKind_ = kRangeBounds;
}

// Joins bounds whose crossing boundsWouldCross does not count as one; other crossed bounds stay
// crossed. It runs before updateBoundKind so that a joined pair is classed as equal.
void Var::meetIfCrossedByRounding() {
  if (lower_ > upper_ && !boundsWouldCross(lower_, upper_))
    lower_ = upper_ = shortestNumberBetween(upper_, lower_);
}

Var::Extra& Var::extra() {
  if (!extra_) extra_ = std::make_unique<Extra>();
  return *extra_;
}

const TermPtr Var::kNoDefinition;

void Var::setDefinition(TermPtr term) {
  // Clearing the definition of a variable that has no Extra allocates nothing.
  if (term || extra_) extra().definition = std::move(term);
}

void Var::resetDeclaration() {
  boundKind_ = kNoFiniteBound;
  class_ = kContinuous;
  lower_ = -kInfinity;
  upper_ = kInfinity;
  fixed_ = false;
  init_ = 0;
  // The mark is read before Extra is dropped and set again afterwards, so it outlives the reset;
  // the definition, saved bounds and declared start value do not. Name, key and current value are
  // untouched.
  const int32_t mark = iis();
  extra_.reset();
  setIis(mark);
}

void Var::tightenLowerBound(const Bound& bound, bool force) {
  const double b = boundAsNumber(bound);
  rejectNanOfVariable(*this, b, "lower bound");
  // With a lower bound of 2, a new 1 is ignored and a 3 is taken; `force` takes the 1 as well, so
  // it can also loosen.
  if (lower_ == -kInfinity || force || lower_ < b) {
    lower_ = std::max(b, -kInfinity);
    meetIfCrossedByRounding();
    updateBoundKind();
  }
}

void Var::tightenUpperBound(const Bound& bound, bool force) {
  const double b = boundAsNumber(bound);
  rejectNanOfVariable(*this, b, "upper bound");
  // The mirror case: with an upper bound of 10, 12 is ignored and 8 taken unless forced.
  if (upper_ == kInfinity || force || upper_ > b) {
    upper_ = std::min(b, kInfinity);
    meetIfCrossedByRounding();
    updateBoundKind();
  }
}

void Var::fixAt(double value) {
  rejectNanOfVariable(*this, value, "bound");
  // Only the first fixing saves the bounds: [0, 10] fixed at 3 and then at 5 still returns to [0,
  // 10] on unfix.
  if (!fixed_) {
    extra().savedLower = lower_;
    extra().savedUpper = upper_;
    fixed_ = true;
  }
  lower_ = upper_ = clampToModel(value);
  updateBoundKind();
}

void Var::changeInit(double value) {
  rejectNanOfVariable(*this, value, "start value");
  // The first change keeps the declared start value, later ones leave it: 2 changed to 4 and then
  // to 7 still remembers 2. The extra() call also creates the record that extra_ then points to.
  if (!extra().declaredInit) extra_->declaredInit = init_;
  init_ = value;
}

void Var::refixAt(double value) {
  // Checked here too, although fixAt checks again, so that a NaN is refused before the fixed flag
  // is cleared.
  rejectNanOfVariable(*this, value, "bound");
  // With the flag cleared, fixAt saves the bounds in force now: if they were reset to [1, 8] while
  // the variable was fixed, a later unfix restores [1, 8] and not the older pair.
  fixed_ = false;
  fixAt(value);
}

void Var::unfix() {
  if (!fixed_) return;
  lower_ = std::max(savedLower(), -kInfinity);
  upper_ = std::min(savedUpper(), kInfinity);
  fixed_ = false;
  updateBoundKind();
}

Bound Var::lowerBoundValue() const {
  return lower_ == -kInfinity ? Bound::minusInfinity() : Bound::finite(lower_);
}

Bound Var::upperBoundValue() const {
  return upper_ == kInfinity ? Bound::plusInfinity() : Bound::finite(upper_);
}

double Var::objectiveCoef() const {
  const NonzeroObj* head = objColumnHead();
  return head ? head->coef : 0;
}

std::string Var::toString(int32_t mode) const {
  // A defined auxiliary prints its definition in every mode, so modes 1 and 2 show no bounds for
  // it.
  if (class_ == kAuxiliary && definition()) {
    // The definition may name auxiliaries defined in their turn, to any depth.
    if (stackNearlyExhausted())
      raise(ErrorKind::RecursionError, "expression nested too deeply to print");
    return definition()->text(3);
  }
  if (mode == 1 || mode == 2) {
    // An integer variable at 3 with bounds 0 and infinity prints "integer [lb, ub, val] = [0,
    // +inf, 3]"; a real one shows six decimals, such as 2.500000.
    const int decimals = (class_ == kInteger || class_ == kBinary) ? 0 : 6;
    auto number = [decimals](double x) -> std::string {
      if (x == kInfinity) return "inf";
      if (x == -kInfinity) return "-inf";
      return fmt::format("{:.{}f}", x, decimals);
    };
    const std::string lower = lower_ == -kInfinity ? "-inf" : number(lower_);
    const std::string upper = upper_ == kInfinity ? "+inf" : number(upper_);
    return fmt::format("{} [lb, ub, val] = [{}, {}, {}]", classWord(class_), lower, upper,
                       number(value_));
  }
  const std::string& shown = name();
  // Only the part before "@@" is shown; without that mark find returns npos and substr keeps the
  // whole name.
  std::string text = shown.substr(0, shown.find("@@"));
  if (const TuplePtr tuple = indexTuple()) text += tuple->toString(1, true);
  return text;
}

namespace {

// True when the mode-3 text of `var` is a sum: a definition of several parts
// (monomials and a nonzero constant), possibly behind auxiliaries that each
// stand for one other variable alone.
bool textIsSum(const Var& var) {
  const Var* at = &var;
  while (at->isAuxiliary() && at->definition()) {
    const Term& definition = *at->definition();
    const int32_t parts = definition.monoCount() + (definition.constant() != 0 ? 1 : 0);
    // x + 3 has two parts and is a sum; a lone constant or an empty definition is not.
    if (parts != 1 || definition.monoCount() != 1) return parts > 1;
    const Mono& only = *definition.monos().front();
    // A monomial such as 2*x prints as a product, so the search ends; only an exact 1*x is
    // followed to its variable.
    if (only.size() != 1 || only.coef() != 1 || only.type() != kProduct) return false;
    at = only.factor(0).get();
  }
  return false;
}

}  // namespace

std::string Var::factorText() const {
  // For an auxiliary defined as x + 3, the parentheses keep 2*(x +3) from reading as 2*x +3.
  std::string text = toString(3);
  return textIsSum(*this) ? "(" + text + ")" : text;
}

std::string Var::displayName() const {
  const std::string& shown = name();
  const size_t at = shown.find("@@");
  // Unlike toString this never expands a definition, and it adds the index only to names carrying
  // "@@".
  if (at != std::string::npos && key_) return shown.substr(0, at) + indexTuple()->toString(1, true);
  return shown.substr(0, at);
}

}  // namespace core
