// i_vabs: the absolute value of a whole-valued, bounded variable term as an
// integer variable "_re", by splitting the term into a positive and a
// negative part of which a 0/1 variable lets only one be non-zero.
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

// The larger of the two parts' ranges; two equal non-zero ones count as U.
double largerRange(double lower, double upper) {
  if (lower != 0 && upper != 0 && std::fabs(lower - upper) < 1e-15) return upper;
  return std::max(lower, upper);
}

}  // namespace

const NodePtr& i_vabs(const NodePtr& node) {
  const TermPtr t = node->childTerm(0);
  const double k = t->constant();
  TermPtr d = t->clone();
  if (d->monoCount() == 0) node->raise(ErrorKind::BoundError, "empty LHS in variable vabs");
  if (!isIntegralTerm(*d)) node->raise(ErrorKind::ValueError, "vabs term not all integer");
  const TermBounds bounds = termBounds(*d);
  if (!bounds.finite()) node->raise(ErrorKind::BoundError, "vabs term not bounded");
  d->addConstant(-k);
  const double lower = std::fabs(std::min(bounds.lower.value, 0.0));
  const double upper = std::max(bounds.upper.value, 0.0);

  BaseParser& parser = *node->parser();
  const std::string base = parser.currentName();
  const EntryPtr xp = makeIntegerAux(parser, base, "_xp", 0, upper);
  const EntryPtr xm = makeIntegerAux(parser, base, "_xm", 0, lower);
  const EntryPtr bp = makeIntegerAux(parser, base, "_bp", 0, 1);
  const EntryPtr re = makeIntegerAux(parser, base, "_re", 0, largerRange(lower, upper));

  appendSummands(*d, {{-1, xp}, {1, xm}});
  addLogicRow(parser, base, "_a", d, kEqualBounds, k == 0 ? 0.0 : -k);
  TermPtr positive = makeEmptyTerm();
  if (upper != 0) appendSummands(*positive, {{upper, bp}});
  appendSummands(*positive, {{-1, xp}});
  addLogicRow(parser, base, "_b", positive, kLowerOnly, 0);
  TermPtr negative = makeEmptyTerm();
  if (lower != 0) appendSummands(*negative, {{lower, bp}});
  appendSummands(*negative, {{1, xm}});
  addLogicRow(parser, base, "_c", negative, kUpperOnly, lower);
  TermPtr sum = makeEmptyTerm();
  appendSummands(*sum, {{1, re}, {-1, xp}, {-1, xm}});
  addLogicRow(parser, base, "_d", sum, kEqualBounds, 0);

  node->setTerm(unitTerm(re));
  collectAuxEntries(parser, {xp, xm, bp, re});
  return node;
}

}  // namespace core
