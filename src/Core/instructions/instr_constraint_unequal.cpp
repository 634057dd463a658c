// The not-equal construction of a relation d != c over whole-valued d: a
// binary "_b" chooses between d <= c - 1 (b = 0) and d >= c + 1 (b = 1).
#include <algorithm>
#include <cmath>
#include <string>

#include "algebra/AuxVariable.h"
#include "algebra/BoundKind.h"
#include "algebra/Term.h"
#include "frontend/BaseParser.h"
#include "instructions/ConstraintSupport.h"
#include "instructions/LogicSupport.h"
#include "interp/CodeNode.h"
#include "values/Numbers.h"

namespace core {

void buildUnequalConstraint(const NodePtr& node, const TermPtr& d, double value) {
  if (d->monoCount() == 0)
    node->raise(ErrorKind::ValueError, "empty variable set for unequal constraint");
  rejectNanRowBoundsAt(node, kEqualBounds, value, value);
  if (!isIntegralTerm(*d) || !isWholeNumber(value))
    node->raise(ErrorKind::ValueError, "!= only work on integer or binary value");
  const double c = std::round(value) + 0.0;
  const TermBounds bounds = termBounds(*d);
  if (!bounds.finite()) node->raise(ErrorKind::ValueError, "variable in '!=' operator not bounded");

  BaseParser& parser = *node->parser();
  const std::string base = parser.currentName();
  const EntryPtr b = makeAuxVariableEntry(*parser.model(), base, "_b", kBinary, Bound::finite(0),
                                          Bound::finite(1));
  // The smallest M that leaves each row free when b selects the other side.
  const double m = std::max(bounds.upper.value - c + 1, c + 1 - bounds.lower.value);
  const struct {
    const char* suffix;
    int32_t boundKind;
    double value;
  } rows[] = {{"_a", kUpperOnly, c - 1}, {"_b", kLowerOnly, c + 1 - m}};
  for (const auto& row : rows) {
    TermPtr term = d->clone();
    term->addMono(b, -m, kProduct);
    addUnequalAuxConstraint(*parser.instance(), base, row.suffix, term, row.boundKind, row.value,
                            0);
  }
  collectAuxEntries(parser, {b});
}

}  // namespace core
