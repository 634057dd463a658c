// Relations between variable terms and the connectives over their 0/1
// results: each becomes a 0/1 integer variable "_re" tied to its operands by
// integer auxiliary variables and linear rows, and the instruction's value is
// the term 1 * re.
#include <algorithm>
#include <cmath>
#include <string>

#include "algebra/BoundKind.h"
#include "algebra/Term.h"
#include "frontend/BaseParser.h"
#include "instructions/ConstraintSupport.h"
#include "instructions/LogicSupport.h"
#include "interp/CodeNode.h"

namespace core {

namespace {

constexpr int32_t kLess = static_cast<int32_t>(TermRelation::Less);
constexpr int32_t kLessOrEqual = static_cast<int32_t>(TermRelation::LessOrEqual);
constexpr int32_t kEqual = static_cast<int32_t>(TermRelation::Equal);
constexpr int32_t kUnequal = static_cast<int32_t>(TermRelation::Unequal);
constexpr int32_t kGreaterOrEqual = static_cast<int32_t>(TermRelation::GreaterOrEqual);
constexpr int32_t kGreater = static_cast<int32_t>(TermRelation::Greater);

constexpr int32_t kEmptyLhsWarning = 176;
constexpr int32_t kDecidedWarning = 178;

// Outside 0 and 1, because a decided truth value is also used directly as both bounds of "_re".
constexpr int32_t kUndecided = -1;

// The truth of lhs (relation) rhs for c = rhs - lhs when neither side has variables.
int32_t truthOfConstants(int32_t code, double c) {
  // The test is on c = rhs - lhs, so its signs are the reverse of truthByBounds, which looks at
  // lhs - rhs. For 3 <= 5, c is 2 and c >= 0 gives 1. The default case is Greater.
  switch (code) {
    case kLess:
      return c > 0;
    case kLessOrEqual:
      return c >= 0;
    case kEqual:
      return c == 0;
    case kUnequal:
      return c != 0;
    case kGreaterOrEqual:
      return c <= 0;
    default:
      return c < 0;
  }
}

// 1 when the bounds [lb, ub] of d = lhs - rhs make the relation always true,
// 0 always false, kUndecided otherwise; "always true" is tested first.
int32_t truthByBounds(int32_t code, double lb, double ub) {
  switch (code) {
    case kLess:
      // Touching zero matters: with bounds [0, 4], "less" is already false because d cannot go
      // below 0, while "less or equal" stays undecided because d = 0 would satisfy it.
      return ub < 0 ? 1 : lb >= 0 ? 0 : kUndecided;
    case kLessOrEqual:
      return ub <= 0 ? 1 : lb > 0 ? 0 : kUndecided;
    case kEqual:
      return lb == 0 && ub == 0 ? 1 : lb > 0 || ub < 0 ? 0 : kUndecided;
    case kUnequal:
      return lb > 0 || ub < 0 ? 1 : lb == 0 && ub == 0 ? 0 : kUndecided;
    case kGreaterOrEqual:
      return lb >= 0 ? 1 : ub < 0 ? 0 : kUndecided;
    default:
      return lb > 0 ? 1 : ub <= 0 ? 0 : kUndecided;
  }
}

// Makes 1 * re the value of the node and collects re; linearize collects its other auxiliaries
// just before, so re comes last there.
void storeResult(const NodePtr& node, BaseParser& parser, const EntryPtr& re) {
  node->setTerm(unitTerm(re));
  collectAuxEntries(parser, {re});
}

// A row of summands over auxiliary variables only.
void addSumRow(BaseParser& parser, const std::string& base, const char* suffix,
               std::initializer_list<Summand> summands, int32_t boundKind, double value) {
  TermPtr row = makeEmptyTerm();
  appendSummands(*row, summands);
  addLogicRow(parser, base, suffix, row, boundKind, value);
}

// d' = xp - xm with bp = 1 exactly when d' >= 1 and bm = 1 exactly when
// d' <= -1, then the rows that make re the relation's truth.
void linearize(const NodePtr& node, int32_t code, const TermPtr& d, double c,
               const TermBounds& bounds, const std::string& base) {
  BaseParser& parser = *node->parser();
  // d carries the constant -c, so adding c leaves only its variable part, and c becomes the
  // right-hand side of row "_a". The bounds were taken before this and still describe the full
  // difference lhs - rhs.
  d->addConstant(c);
  // Each part's range is the reach of the difference on its side of zero. Bounds [-5, 3] give xp
  // in [0, 3] and xm in [0, 5]; bounds [0, 4] give xm the range [0, 0].
  const double upper = std::max(bounds.upper.value, 0.0);
  const double lower = std::fabs(std::min(bounds.lower.value, 0.0));

  const EntryPtr xp = makeIntegerAux(parser, base, "_xp", 0, upper);
  const EntryPtr xm = makeIntegerAux(parser, base, "_xm", 0, lower);
  const EntryPtr bp = makeIntegerAux(parser, base, "_bp", 0, 1);
  const EntryPtr bm = makeIntegerAux(parser, base, "_bm", 0, 1);
  const EntryPtr re = makeIntegerAux(parser, base, "_re", 0, 1);

  // Changes d in place: the row reads variable part - xp + xm = c, which is xp - xm = lhs - rhs.
  appendSummands(*d, {{-1, xp}, {1, xm}});
  addLogicRow(parser, base, "_a", d, kEqualBounds, c);
  // bp <= xp, so bp = 1 needs xp >= 1; the next row does the same for bm and xm. This turns
  // "non-zero" into "at least 1", which holds only because the difference is a whole number.
  addSumRow(parser, base, "_b", {{1, bp}, {-1, xp}}, kUpperOnly, 0);
  addSumRow(parser, base, "_c", {{1, bm}, {-1, xm}}, kUpperOnly, 0);
  TermPtr positive = makeEmptyTerm();
  // upper * bp >= xp, so any positive xp forces bp to 1. With upper = 0 the bp summand is left
  // out: xp is then fixed at 0 and row "_b" already holds bp at 0.
  if (upper != 0) appendSummands(*positive, {{upper, bp}});
  appendSummands(*positive, {{-1, xp}});
  addLogicRow(parser, base, "_d", positive, kLowerOnly, 0);
  TermPtr negative = makeEmptyTerm();
  if (lower != 0) appendSummands(*negative, {{lower, bm}});
  appendSummands(*negative, {{-1, xm}});
  addLogicRow(parser, base, "_e", negative, kLowerOnly, 0);

  switch (code) {
    case kEqual:
      // re = 1 - bp - bm. As re cannot be negative, this row also keeps bp and bm from both being
      // 1, so no separate exclusion row is needed.
      addSumRow(parser, base, "_f", {{1, re}, {1, bp}, {1, bm}}, kEqualBounds, 1);
      break;
    case kUnequal:
      // re = bp + bm, and the upper bound 1 of re again excludes bp = bm = 1.
      addSumRow(parser, base, "_f", {{1, re}, {-1, bp}, {-1, bm}}, kEqualBounds, 0);
      break;
    default:
      // An ordering ties re to just one of bp and bm, so the exclusion needs its own row. Without
      // it, a difference of 0 could be split as xp = xm = 1, which sets bm = 1 and would make
      // "less" come out true.
      addSumRow(parser, base, "_f", {{1, bp}, {1, bm}}, kUpperOnly, 1);
      // Strict relations copy one indicator (less is bm, greater is bp); the non-strict ones are
      // the complement of the opposite indicator, so less or equal is 1 - bp.
      if (code == kLess) addSumRow(parser, base, "_g", {{1, re}, {-1, bm}}, kEqualBounds, 0);
      if (code == kLessOrEqual) addSumRow(parser, base, "_g", {{1, re}, {1, bp}}, kEqualBounds, 1);
      if (code == kGreaterOrEqual)
        addSumRow(parser, base, "_g", {{1, re}, {1, bm}}, kEqualBounds, 1);
      if (code == kGreater) addSumRow(parser, base, "_g", {{1, re}, {-1, bp}}, kEqualBounds, 0);
      break;
  }
  collectAuxEntries(parser, {xp, xm, bp, bm});
  storeResult(node, parser, re);
}

}  // namespace

// Nothing is made before the operands have passed the integrality and
// bounds checks.
void relateConditionTerms(const NodePtr& node, TermRelation relation, const TermPtr& lhs,
                          const TermPtr& rhs) {
  const auto code = static_cast<int32_t>(relation);
  const double c = rhs->constant() - lhs->constant();
  TermPtr d = lhs->minus(rhs);
  if (!isIntegralTerm(*d)) node->raise(ErrorKind::ValueError, "boolean constraint not all integer");
  BaseParser& parser = *node->parser();
  const std::string base = parser.currentName();
  const TermBounds bounds = termBounds(*d);
  if (!bounds.finite())
    node->raise(ErrorKind::BoundError, "term in Boolean constraint not bounded");

  int32_t truth = kUndecided;
  // Without variables the constants alone decide, so linearize is never reached with an empty d.
  // Such a relation gives two warnings, this one and the one for a decided condition below.
  if (d->monoCount() == 0) {
    warnAt(node->child(0), kEmptyLhsWarning, "Warning: Empty LHS in Boolean constraint");
    truth = truthOfConstants(code, c);
  } else {
    truth = truthByBounds(code, bounds.lower.value, bounds.upper.value);
  }
  if (truth == kUndecided) {
    linearize(node, code, d, c, bounds, base);
    return;
  }
  // Equal bounds fix re at the truth value, so no rows or further auxiliaries are needed, yet the
  // result is still a variable term like that of an undecided relation.
  const EntryPtr re = makeIntegerAux(parser, base, "_re", truth, truth);
  warnAt(node->child(0), kDecidedWarning,
         "Warning: Conditional always true or false due to bounds");
  storeResult(node, parser, re);
}

namespace {

const NodePtr& linearizeRelation(const NodePtr& node, TermRelation relation) {
  // Held in a local so that child 0 is fetched before child 1; C++ leaves the order of arguments
  // within one call open.
  const TermPtr lhs = node->childTerm(0);
  relateConditionTerms(node, relation, lhs, node->childTerm(1));
  return node;
}

// --- connectives -------------------------------------------------------------------

// What every connective makes first, its "_re" in [0, 1] under the current
// name, and the rows it ties to it.
struct Connective {
  explicit Connective(const NodePtr& node)
      : parser(*node->parser()),
        base(parser.currentName()),
        re(makeIntegerAux(parser, base, "_re", 0, 1)) {}

  // operands + reCoef * re (kind) value, `operands` a combination of copies
  // of the operands.
  void row(const char* suffix, const TermPtr& operands, double reCoef, int32_t boundKind,
           double value) const {
    // Appends to the given term itself, which is why callers pass a clone or a fresh sum or
    // difference, never the operand.
    appendSummands(*operands, {{reCoef, re}});
    addLogicRow(parser, base, suffix, operands, boundKind, value);
  }

  // The declaration order matters: members are initialised in this order, and re is made from
  // parser and base.
  BaseParser& parser;
  const std::string base;
  const EntryPtr re;
};

// "and" and "or": each operand against re, then their sum against re.
void connectBySum(const NodePtr& node, const TermPtr& a, const TermPtr& b, int32_t eachKind,
                  int32_t sumKind, double sumValue) {
  // The rows express the connective only for operands that take the values 0 and 1.
  const Connective c(node);
  c.row("_a", a->clone(), -1, eachKind, 0);
  c.row("_b", b->clone(), -1, eachKind, 0);
  c.row("_c", a->plus(b), -1, sumKind, sumValue);
  storeResult(node, c.parser, c.re);
}

// A connective of its two evaluated operands.
using TermConnective = void (*)(const NodePtr& node, const TermPtr& a, const TermPtr& b);

// Fetches both operands, the first one first, before the connective makes its "_re" and rows.
const NodePtr& connectOperands(const NodePtr& node, TermConnective connective) {
  const TermPtr a = node->childTerm(0);
  connective(node, a, node->childTerm(1));
  return node;
}

}  // namespace

// re <= a, re <= b and a + b - re <= 1. With a = b = 1 the last row forces re to 1; with either
// operand 0, re is held at 0.
void andConditionTerms(const NodePtr& node, const TermPtr& a, const TermPtr& b) {
  connectBySum(node, a, b, kLowerOnly, kUpperOnly, 1);
}

// The same rows with the directions swapped: re >= a, re >= b and re <= a + b, so re is 0 only
// when both operands are 0.
void orConditionTerms(const NodePtr& node, const TermPtr& a, const TermPtr& b) {
  connectBySum(node, a, b, kUpperOnly, kLowerOnly, 0);
}

// Each row settles one combination of operands: "_a" gives re = 0 for (0, 0), "_b" gives re = 1
// for (1, 0), "_c" gives re = 1 for (0, 1), and "_d" gives re = 0 for (1, 1), where 2 + re <= 2.
void xorConditionTerms(const NodePtr& node, const TermPtr& a, const TermPtr& b) {
  const Connective c(node);
  c.row("_a", a->plus(b), -1, kLowerOnly, 0);
  c.row("_b", a->minus(b), -1, kUpperOnly, 0);
  c.row("_c", a->minus(b), 1, kLowerOnly, 0);
  c.row("_d", a->plus(b), 1, kUpperOnly, 2);
  storeResult(node, c.parser, c.re);
}

// The single row a + re = 1 makes re the complement of a.
void negateConditionTerm(const NodePtr& node, const TermPtr& a) {
  const Connective c(node);
  c.row("_a", a->clone(), 1, kEqualBounds, 1);
  storeResult(node, c.parser, c.re);
}

const NodePtr& i_vbool_lt(const NodePtr& node) {
  return linearizeRelation(node, TermRelation::Less);
}
const NodePtr& i_vbool_le(const NodePtr& node) {
  return linearizeRelation(node, TermRelation::LessOrEqual);
}
const NodePtr& i_vbool_eq(const NodePtr& node) {
  return linearizeRelation(node, TermRelation::Equal);
}
const NodePtr& i_vbool_ne(const NodePtr& node) {
  return linearizeRelation(node, TermRelation::Unequal);
}
const NodePtr& i_vbool_ge(const NodePtr& node) {
  return linearizeRelation(node, TermRelation::GreaterOrEqual);
}
const NodePtr& i_vbool_gt(const NodePtr& node) {
  return linearizeRelation(node, TermRelation::Greater);
}

const NodePtr& i_vbool_and(const NodePtr& node) { return connectOperands(node, andConditionTerms); }
const NodePtr& i_vbool_or(const NodePtr& node) { return connectOperands(node, orConditionTerms); }
const NodePtr& i_vbool_xor(const NodePtr& node) { return connectOperands(node, xorConditionTerms); }

// Takes one operand, so it calls negateConditionTerm directly instead of going through
// connectOperands.
const NodePtr& i_vbool_not(const NodePtr& node) {
  negateConditionTerm(node, node->childTerm(0));
  return node;
}

}  // namespace core
