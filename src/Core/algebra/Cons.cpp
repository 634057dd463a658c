// Constraint records: bounds, quadratic entries, start-value check,
// variable collection and texts.
#include "algebra/Cons.h"

#include <fmt/format.h>

#include <utility>

#include "algebra/BigM.h"
#include "algebra/RecordText.h"
#include "algebra/Term.h"
#include "algebra/TermEvaluator.h"
#include "algebra/Var.h"
#include "instance/Console.h"
#include "instance/ModelInstance.h"
#include "values/KeyColumn.h"
#include "values/Tuple.h"

namespace core {

Cons::Cons(std::string name) : name_(std::move(name)) {}

TuplePtr Cons::indexTuple() const { return recordKeyTuple(key_, keyInColumn_, keyPosition_); }

// key_ holds either a tuple or a key column, and keyInColumn_ tells indexTuple which one, so the
// three fields must change together.
void Cons::setIndexTuple(TuplePtr tuple) {
  key_ = std::move(tuple);
  keyInColumn_ = false;
  keyPosition_ = 0;
}

void Cons::setIndexKey(std::shared_ptr<const KeyColumn> keys, uint32_t position) {
  key_ = std::move(keys);
  keyInColumn_ = true;
  keyPosition_ = position;
}

// Allocated on the first write. The readers below test extra_ themselves and return a shared empty
// value, so reading a plain linear row never allocates.
Cons::Extra& Cons::extra() {
  if (!extra_) extra_ = std::make_unique<Extra>();
  return *extra_;
}

const VarPtr& Cons::indicatorVar() const {
  static const VarPtr kNone;
  return extra_ ? extra_->indicatorVar : kNone;
}

const NewestFirst<QuadEntry>& Cons::quadratics() const {
  static const NewestFirst<QuadEntry> kNone;
  return extra_ ? extra_->quadratics : kNone;
}

const TermPtr& Cons::nonlinear() const {
  static const TermPtr kNone;
  return extra_ ? extra_->nonlinear : kNone;
}

// A null term on a row without an Extra does nothing; on a row that has one, it clears the earlier
// term.
void Cons::setNonlinear(TermPtr term) {
  if (term || extra_) extra().nonlinear = std::move(term);
}

const VarSetPtr& Cons::varSet() const {
  static const VarSetPtr kNone;
  return extra_ ? extra_->varSet : kNone;
}

void Cons::clearVarSet() {
  if (extra_) extra_->varSet.reset();
}

// The name and the index key are kept. Dropping extra_ ends the life of what the getters refer to,
// so references taken from them earlier must not be used afterwards.
void Cons::resetDeclaration() {
  flags_ = 0;
  boundKind_ = kNoFiniteBound;
  lower_ = -kInfinity;
  upper_ = kInfinity;
  presolved_ = false;
  indicatorValue_ = true;
  extra_.reset();
}

// The new kind follows from the old one, so the bounds may be set in either order: after
// setUpper(5), setLower(5) gives kEqualBounds and setLower(2) gives kRangeBounds. The comparison
// is exact.
void Cons::setLower(double x) {
  lower_ = x;
  if (boundKind_ == kNoFiniteBound || boundKind_ == kLowerOnly) boundKind_ = kLowerOnly;
  else boundKind_ = upper_ == x ? kEqualBounds : kRangeBounds;
}

void Cons::setUpper(double x) {
  upper_ = x;
  if (boundKind_ == kNoFiniteBound || boundKind_ == kUpperOnly) boundKind_ = kUpperOnly;
  else boundKind_ = lower_ == x ? kEqualBounds : kRangeBounds;
}

// The active value is stored in the record itself, so it is kept even when a null variable leaves
// the row without an Extra.
void Cons::setIndicator(const VarPtr& var, bool value) {
  if (var || extra_) extra().indicatorVar = var;
  indicatorValue_ = value;
}

void Cons::addQuadratic(const VarPtr& x, const VarPtr& y, double c) {
  extra().quadratics.push_front({x, y, c});
}

double Cons::bodyValue() const {
  return TermEvaluator::body(row(), quadratics(), nonlinear().get());
}

// Covers the linear entries only. With 0 <= x <= 4 and 1 <= y <= 5, the upper bound of 2x - 3y
// takes x at 4 and y at 1, giving 8 - 3 = 5.
Bound Cons::linearBound(bool upper) const {
  return linearSumBound(
      row(), upper, [](const Nonzero& e) { return std::pair<double, const Var&>(e.coef, *e.var); });
}

// A nonlinear term without monomials counts as empty, just like a null one.
bool Cons::hasEmptyBody() const {
  return row().empty() && quadratics().empty() && (!nonlinear() || nonlinear()->monoCount() == 0);
}

// Tells whether a body value of 0 would break the row: an equality at 3 excludes zero, while a
// range from -1 to 2 does not.
bool Cons::excludesZero() const {
  const bool lowerSet = boundKind_ != kNoFiniteBound && boundKind_ != kUpperOnly;
  const bool upperSet = boundKind_ != kNoFiniteBound && boundKind_ != kLowerOnly;
  return (lowerSet && lower_ > 0) || (upperSet && upper_ < 0);
}

// Returns true only when a violation was written out. False therefore also covers a row with a
// variable of a class other than kInteger, kBinary included, a null instance and a suppressed
// report.
bool Cons::checkStartValue(ModelInstance* instance) const {
  for (const Nonzero& e : row())
    if (e.var->varClass() != kInteger) return false;
  double sum = 0;
  for (const Nonzero& e : row()) sum += e.coef * e.var->init();

  bool violated = false;
  std::string message;
  switch (boundKind_) {
    case kLowerOnly:
      violated = lower_ > sum;
      message = fmt::format("LHS({:g})>= RHS({:g})", sum, lower_);
      break;
    case kUpperOnly:
      violated = sum > upper_;
      message = fmt::format("LHS({:g})<= RHS({:g})", sum, upper_);
      break;
    case kRangeBounds:
      violated = sum > upper_ || lower_ > sum;
      message = fmt::format("LHS({:g})<=Sum({:g})<= RHS({:g})", lower_, sum, upper_);
      break;
    case kEqualBounds:
      // Compared without a tolerance: with both bounds at 4, a sum of 3 is a violation.
      violated = !(lower_ == sum && upper_ == sum);
      message = fmt::format("LHS({:g})== RHS({:g})", sum, upper_);
      break;
    default:
      break;
  }
  // shouldReport is asked last, so a row that holds never reaches it.
  if (!violated || !instance || !instance->shouldReport(215)) return false;
  writeToStderr("Constraint violation for startval: " + message + "\n");
  return true;
}

// An existing set is passed on rather than replaced; call clearVarSet first to collect into a new
// one.
void Cons::collectVarSet(bool nonlinear) {
  Extra& more = extra();
  if (!more.varSet) more.varSet = std::make_shared<VarSet>();
  collectRecordVars(*more.varSet, row(), more.quadratics, more.nonlinear, nonlinear);
}

// Quadratic pieces come first, then nonlinear ones, then the linear entries.
std::string Cons::bodyText() const {
  std::string text;
  for (const QuadEntry& q : quadratics()) appendBodyPiece(text, quadraticText(q));
  if (nonlinear()) appendTermPieces(text, *nonlinear());
  for (const Nonzero& e : row()) appendBodyPiece(text, entryText(e.coef, *e.var));
  return text;
}

std::string Cons::toString() const {
  std::string body = bodyText();
  // A presolved row gives only this sentence, without bounds; otherwise the placeholder stands in
  // for the body, as in "(null) <= 5".
  if (body.empty()) {
    if (presolved_) return "This constraint may have been transformed into variable bound(s) by presolve";
    body = "(null)";
  }
  switch (boundKind_) {
    case kNoFiniteBound: return "-inf <= " + body + " <= inf";
    case kLowerOnly: return body + " >= " + numberText(lower_);
    case kUpperOnly: return body + " <= " + numberText(upper_);
    case kRangeBounds: return numberText(lower_) + " <= " + body + " <= " + numberText(upper_);
    // Reached for kEqualBounds, where both bounds are the same, so printing the lower one is
    // enough.
    default: return body + " = " + numberText(lower_);
  }
}

}  // namespace core
