// Rounded bounds of integer and binary columns and crossed bounds, shared by
// the MPS, LP and NL writers.
#include "writers/IntegerBounds.h"

#include <fmt/format.h>

#include <cmath>

#include "algebra/Var.h"
#include "values/Numbers.h"
#include "values/OrderedOutput.h"

namespace core {

namespace {

// Adding 0 turns a rounded -0 into 0, which files write without a sign.
double roundedUp(double x) { return (isWholeNumber(x) ? std::round(x) : std::ceil(x)) + 0.0; }
// The whole-number test comes first because floor alone would turn a 3 that arithmetic left
// slightly too small into 2.
double roundedDown(double x) { return (isWholeNumber(x) ? std::round(x) : std::floor(x)) + 0.0; }

// The other classes keep fractional bounds.
bool isIntegerColumnClass(int32_t varClass) { return varClass == kInteger || varClass == kBinary; }

}  // namespace

// On an integer column [1.2, 2.9] rounds to 2 and 2 and comes back fixed at 2. [0.3, 0.7] rounds
// to 1 and 0, which cross, so it comes back as the range [0, 1] marked empty. A column fixed at
// 2.5 likewise becomes the empty range [2, 3].
ColumnBounds writtenBounds(int32_t varClass, BoundKind kind, double lower, double upper) {
  if (!isIntegerColumnClass(varClass)) {
    if (kind == kRangeBounds && lower > upper) return {kRangeBounds, upper, lower, true};
    return {kind, lower, upper, false};
  }
  const bool finiteLower = kind == kRangeBounds || kind == kEqualBounds || kind == kLowerOnly;
  const bool finiteUpper = kind == kRangeBounds || kind == kEqualBounds || kind == kUpperOnly;
  // Only a side that `kind` declares is rounded; the value on an open side passes through as it
  // came.
  if (finiteLower) lower = roundedUp(lower);
  if (finiteUpper) upper = roundedDown(upper);
  // A column open on one side holds some whole number, so it cannot be empty.
  if (!finiteLower || !finiteUpper) return {kind, lower, upper, false};
  if (lower > upper) return {kRangeBounds, upper, lower, true};
  return {lower == upper ? kEqualBounds : kRangeBounds, lower, upper, false};
}

// Expects the bounds as the model has them, not the swapped ones from writtenBounds, or the text
// would show a valid range. An integer column with crossed bounds, such as [5, 3], gets the last
// message, not the first.
void warnEmptyColumn(std::string_view name, int32_t varClass, BoundKind kind, double lower,
                     double upper) {
  if (!isIntegerColumnClass(varClass))
    writeToStderr(fmt::format(
               "Warning: var {} has a lower bound {:.12g} above its upper bound {:.12g}; the "
               "model written is infeasible.\n",
               name, lower, upper));
  else if (kind == kEqualBounds)
    writeToStderr(fmt::format(
               "Warning: var value is fixed to {:.12g}(non-integral) but declared as "
               "integer/binary.\n",
               lower));
  else
    writeToStderr(fmt::format(
               "Warning: var {} has no integral value in [{:.12g}, {:.12g}] but is declared as "
               "integer/binary; the model written is infeasible.\n",
               name, lower, upper));
}

// Looks at the unrounded bounds, so an integer column on [0.3, 0.7] is not crossed here although
// writtenBounds marks it empty.
bool hasCrossedBounds(const Var& var) {
  return var.boundKind() == kRangeBounds && var.lower() > var.upper();
}

ColumnBounds writtenBounds(const Var& var) {
  return writtenBounds(var.varClass(), var.boundKind(), var.lower(), var.upper());
}

void warnEmptyColumn(const Var& var) {
  warnEmptyColumn(var.name(), var.varClass(), var.boundKind(), var.lower(), var.upper());
}

}  // namespace core
