// Relations and ranges of constraint statements: i_constraint turns one
// relation into a row (a bound, for one variable at presolve level 0, or one
// row per cell between term matrices), i_rangeconst one range into a range
// row or the bounds of its variable.
#include <algorithm>
#include <cmath>

#include "algebra/BoundKind.h"
#include "algebra/Cons.h"
#include "algebra/FlatModel.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "algebra/Var.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instructions/ConstraintSupport.h"
#include "instructions/InstrSupport.h"
#include "instructions/TermValues.h"
#include "interp/CodeNode.h"
#include "values/InterruptScope.h"
#include "values/Numbers.h"
#include "values/Tuple.h"

namespace core {

namespace {

// Relation codes of a constraint.
constexpr int32_t kRowGreaterEqual = 1;
constexpr int32_t kRowLessEqual = 2;
constexpr int32_t kRowRange = 3;
constexpr int32_t kRowEqual = 4;
constexpr int32_t kRowNotEqual = 5;

bool isOne(double a) { return std::fabs(a - 1) < 1e-15; }

// The monomial of a term that is a * var alone, where var can take a bound:
// an auxiliary variable stands for a nonlinear term and is never written, so
// a bound on it would lose the relation. Null otherwise.
const Mono* boundableMono(const Term& term) {
  if (term.monoCount() != 1) return nullptr;
  const Mono& mono = *term.monos()[0];
  if (mono.size() != 1 || mono.type() != kProduct) return nullptr;
  return mono.factor(0)->isAuxiliary() ? nullptr : &mono;
}

// Adds a row for the current name; a start-value violation only reports.
void addRow(const NodePtr& node, const std::string& name, int32_t kind, int32_t bits,
            const TermPtr& term, double lower, double upper, ConsPtr* stored = nullptr) {
  BaseParser& parser = *node->parser();
  bool violated = false;
  locateErrors(node, [&] {
    violated = parser.model()->addConstraint(parser.instance(), name, kind,
                                             static_cast<uint32_t>(bits), term, lower, upper,
                                             stored);
  });
  if (violated) node->printDiagnostic("");
}

// Adds a row and registers it under the values of the bound index names.
void addRegisteredRow(const NodePtr& node, int32_t kind, int32_t bits, const TermPtr& term,
                      double lower, double upper) {
  BaseParser& parser = *node->parser();
  const std::string name = parser.currentName();
  ConsPtr row;
  addRow(node, name, kind, bits, term, lower, upper, &row);
  registerConstraintRecord(parser, row);
}

const TermPtr& requireTermSide(const NodePtr& node, const NodePtr& side, const char* which) {
  if (side->kind() != ValueKind::Term || !side->asTerm())
    node->raise(ErrorKind::TypeError, "the {} side of a constraint must be an expression, not '{}'",
                which, side->kindName(true));
  return side->asTerm();
}

// --- relations between term matrices ---------------------------------------------

static_assert(kValueKindCount <= 64);
uint64_t kindBit(const CodeNode& operand) { return uint64_t{1} << static_cast<int>(operand.kind()); }

// The sides of a tensor constraint, and those termMatrixOperand may find a
// term matrix in: a term matrix or a list.
constexpr uint64_t kTensorOrMatrixKinds = uint64_t{1} << static_cast<int>(ValueKind::NdExpr) |
                                          uint64_t{1} << static_cast<int>(ValueKind::NmTerm) |
                                          uint64_t{1} << static_cast<int>(ValueKind::List);

// The constant of a term standing beside a term matrix; its variables would
// have no row to go to.
double constantBesideMatrix(const NodePtr& node, const NodePtr& side, const char* which) {
  const Term& term = *requireTermSide(node, side, which);
  if (term.monoCount() > 0)
    node->raise(ErrorKind::ValueError,
                "the {} side of a relation with a term matrix must not hold variables", which);
  return term.constant();
}

// The rows between `leftMatrix` and `rightMatrix`, one of them null for a
// term side.
void buildMatrixRows(const NodePtr& node, const TermMatrixPtr& leftMatrix, const NodePtr& left,
                     int32_t code, const TermMatrixPtr& rightMatrix, const NodePtr& right,
                     int32_t bits) {
  if (code == kRowNotEqual) rejectUnequal(node);
  TermMatrixPtr rows;
  if (leftMatrix && rightMatrix) {
    locateErrors(node, [&] { rows = subtractTermMatrices(*leftMatrix, *rightMatrix); });
  } else if (leftMatrix) {
    const double c = constantBesideMatrix(node, right, "right");
    rows = cloneTermMatrix(*leftMatrix);
    for (const TermPtr& cell : rows->cells()) cell->subtractConstant(c);
  } else {
    const double c = constantBesideMatrix(node, left, "left");
    rows = cloneTermMatrix(*rightMatrix);
    for (const TermPtr& cell : rows->cells()) cell->subtractConstant(c);
    if (code == kRowGreaterEqual)
      code = kRowLessEqual;
    else if (code == kRowLessEqual)
      code = kRowGreaterEqual;
  }
  BaseParser& parser = *node->parser();
  for (const TermPtr& cell : rows->cells()) {
    checkStatementInterrupt();
    const double h = cell->constant();
    cell->setConstant(0);
    addRow(node, parser.currentName(), code, bits, cell, -h, -h);
    parser.advance();
  }
}

// --- one relation between terms -----------------------------------------------------

bool violatedWithoutVariables(int32_t code, double c) {
  switch (code) {
    case kRowEqual: return c != 0;
    case kRowGreaterEqual: return c > 0;
    case kRowLessEqual: return c < 0;
    case kRowNotEqual: return c == 0;
    default: return false;
  }
}

// Whether the bounds [lower, upper] would leave var's bounds crossed.
// Presolve then keeps the relation as a row: every file can state that,
// where readers refuse crossed bounds.
bool crossesBoundsOf(const Var& var, double lower, double upper) {
  return var.boundsWouldCross(std::max(var.lower(), lower), std::min(var.upper(), upper));
}

// Whether a number of a relation in one variable is NaN: such a relation
// stays a row, and the store refuses the row under its name.
bool hasNan(double a, double b, double c = 0) {
  return std::isnan(a) || std::isnan(b) || std::isnan(c);
}

// a * var (code) c as a bound of var: moves only inward. False, with
// nothing changed, when the bound would cross var's other bound or a number is NaN.
bool tightenVariable(FlatModel& model, Var& var, int32_t code, double a, double c) {
  if (hasNan(a, c)) return false;
  if (!isOne(a)) c /= a;
  const bool lower = code == kRowEqual || (code == kRowGreaterEqual) == (a > 0);
  const bool upper = code == kRowEqual || !lower;
  if (crossesBoundsOf(var, lower ? c : -kInfinity, upper ? c : kInfinity)) return false;
  model.tightenBounds(var, lower ? Bound::finite(c) : Bound::minusInfinity(),
                     upper ? Bound::finite(c) : Bound::plusInfinity());
  return true;
}

// left - right, in left's own term when that is a temporary.
TermPtr differenceOf(const NodePtr& left, const NodePtr& right, const TermPtr& r) {
  TermPtr difference = ownTerm(left);
  difference->subtract(*r, mustCopy(right));
  return difference;
}

void buildRelation(const NodePtr& node, const NodePtr& left, int32_t code, const NodePtr& right,
                   int32_t bits) {
  const TermPtr& l = requireTermSide(node, left, "left");
  const TermPtr& r = requireTermSide(node, right, "right");
  double c = r->constant() - l->constant();
  TermPtr d = differenceOf(left, right, r);
  BaseParser& parser = *node->parser();
  if (d->vanishes(parser.model()->presolveLevel())) {
    // Without variables a NaN is named as the row with them names it.
    rejectNanRowBoundsAt(node, code == kRowNotEqual ? kEqualBounds : code, c, c);
    if (violatedWithoutVariables(code, c))
      node->raise(ErrorKind::BoundError, "empty LHS, constraint trivially violated");
    return;
  }
  const Mono* single = boundableMono(*d);
  if (parser.presolveLevel() == 0 && code != kRowNotEqual && single &&
      (single->coef() == 0 ||
       tightenVariable(*parser.model(), *single->factor(0), code, single->coef(), c)))
    return;
  d->addConstant(c);
  if (code == kRowNotEqual)
    buildUnequalConstraint(node, d, c);
  else
    addRegisteredRow(node, code, bits, d, c, c);
  parser.advance();
}

// --- ranges ----------------------------------------------------------------------------

// The number an outer side of a range over a term gives.
double rangeSide(const NodePtr& node, const NodePtr& side, const char* which) {
  if (side->kind() == ValueKind::Number) return side->asNumber();
  if (side->kind() != ValueKind::Term || !side->asTerm())
    node->raise(ErrorKind::TypeError, "the {} side of a range must be a constant, not '{}'", which,
                side->kindName(true));
  if (side->asTerm()->monoCount() > 0)
    node->raise(ErrorKind::ValueError, "the {} side of a range must not hold variables", which);
  return side->asTerm()->constant();
}

// A range in one variable: its bounds, and a record standing for the range.
// False, with nothing changed, when the bounds would cross the variable's
// or a number is NaN.
bool boundRange(const NodePtr& node, const Mono& mono, double v, double w) {
  const double a = mono.coef();
  if (hasNan(a, v, w)) return false;
  if (!isOne(a)) {
    v /= a;
    w /= a;
  }
  const bool contradiction = a > 0 ? numberGreater(v, w) : !numbersEqual(v, w) && v <= w;
  if (contradiction)
    node->raise(ErrorKind::BoundError, "LHS/RHS contradiction, constraint trivially violated");
  Var& var = *mono.factor(0);
  const double lower = a > 0 ? v : w;
  const double upper = a > 0 ? w : v;
  if (crossesBoundsOf(var, lower, upper)) return false;
  BaseParser& parser = *node->parser();
  parser.model()->tightenBounds(var, Bound::finite(lower), Bound::finite(upper));
  auto record = std::make_shared<Cons>(parser.currentName());
  record->setPresolved(true);
  registerConstraintRecord(parser, record);
  return true;
}

void buildRange(const NodePtr& node, const NodePtr& lower, const NodePtr& middle,
                const NodePtr& upper, int32_t bits) {
  if (middle->kind() != ValueKind::Term || !middle->asTerm())
    node->raise(ErrorKind::TypeError,
                "the middle of a range must be an expression or a term matrix, not '{}'",
                middle->kindName(true));
  const double low = rangeSide(node, lower, "lower");
  const double high = rangeSide(node, upper, "upper");
  TermPtr t = ownTerm(middle);
  const double v = low - t->constant();
  const double w = high - t->constant();
  if (t->vanishes(node->parser()->model()->presolveLevel())) {
    rejectNanRowBoundsAt(node, kRangeBounds, v, w);
    if (v > 0 || !(w >= 0))
      node->raise(ErrorKind::BoundError,
                  "empty term with nonempty LHS/RHS, constraint trivially violated");
    return;
  }
  const Mono* single = boundableMono(*t);
  if (single && single->coef() == 0) return;
  if (!single || !boundRange(node, *single, v, w)) {
    if (numberGreater(v, w))
      node->raise(ErrorKind::BoundError, "LHS/RHS contradiction, constraint trivially violated");
    t->setConstant(0);
    addRegisteredRow(node, kRowRange, bits, t, v, w);
  }
  node->parser()->advance();
}

}  // namespace

const NodePtr& i_constraint(const NodePtr& node) {
  const NodePtr& left = node->evalChild(0);
  const int32_t code = node->childConType(1);
  const NodePtr& right = node->evalChild(2);
  const int32_t bits = node->childBits(3);
  // Most sides are terms and numbers: one look tells.
  if ((kindBit(*left) | kindBit(*right)) & kTensorOrMatrixKinds) [[unlikely]] {
    if (left->kind() == ValueKind::NdExpr || right->kind() == ValueKind::NdExpr) {
      buildTensorConstraint(node, left, code, right);
      return node;
    }
    const TermMatrixPtr leftMatrix = termMatrixOperand(node, left);
    const TermMatrixPtr rightMatrix = termMatrixOperand(node, right);
    if (leftMatrix || rightMatrix) {
      buildMatrixRows(node, leftMatrix, left, code, rightMatrix, right, bits);
      return node;
    }
  }
  buildRelation(node, left, code, right, bits);
  node->setVoid();
  return node;
}

const NodePtr& i_rangeconst(const NodePtr& node) {
  // A range written from the upper side down (>=) has its lower side last.
  const bool descending = node->child(4)->asConType() == kRowGreaterEqual;
  const int32_t bits = node->childBits(5);
  const NodePtr& lower = node->evalChild(descending ? 2 : 0);
  const NodePtr& upper = node->evalChild(descending ? 0 : 2);
  const NodePtr& middle = node->evalChild(1);
  if (const TermMatrixPtr matrix = termMatrixOperand(node, middle)) {
    const bool kept = middle->kind() == ValueKind::NmTerm && middle->copyOnUse();
    return buildRangeTensorConstraint(node, kept ? cloneTermMatrix(*matrix) : matrix, lower,
                                      upper, bits);
  }
  buildRange(node, lower, middle, upper, bits);
  node->setVoid();
  return node;
}

}  // namespace core
