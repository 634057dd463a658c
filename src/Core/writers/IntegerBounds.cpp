// Rounded bounds of integer and binary columns, shared by the MPS and LP writers.
#include "writers/IntegerBounds.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

#include "algebra/Var.h"
#include "values/Numbers.h"

namespace core {

namespace {

// Adding 0 turns a rounded -0 into 0, which files write without a sign.
double roundedUp(double x) { return (isWholeNumber(x) ? std::round(x) : std::ceil(x)) + 0.0; }
double roundedDown(double x) { return (isWholeNumber(x) ? std::round(x) : std::floor(x)) + 0.0; }

}  // namespace

ColumnBounds writtenBounds(int32_t varClass, BoundKind kind, double lower, double upper) {
  if (varClass != kInteger && varClass != kBinary) return {kind, lower, upper, false};
  const bool finiteLower = kind == kRangeBounds || kind == kEqualBounds || kind == kLowerOnly;
  const bool finiteUpper = kind == kRangeBounds || kind == kEqualBounds || kind == kUpperOnly;
  if (finiteLower) lower = roundedUp(lower);
  if (finiteUpper) upper = roundedDown(upper);
  if (!finiteLower || !finiteUpper) return {kind, lower, upper, false};
  if (lower > upper) return {kRangeBounds, upper, lower, true};
  return {lower == upper ? kEqualBounds : kRangeBounds, lower, upper, false};
}

void warnEmptyColumn(std::string_view name, BoundKind kind, double lower, double upper) {
  if (kind == kEqualBounds)
    fmt::print(stderr,
               "Warning: var value is fixed to {:.12g}(non-integral) but declared as "
               "integer/binary.\n",
               lower);
  else
    fmt::print(stderr,
               "Warning: var {} has no integral value in [{:.12g}, {:.12g}] but is declared as "
               "integer/binary; the model written is infeasible.\n",
               name, lower, upper);
  std::fflush(stderr);
}

ColumnBounds writtenBounds(const Var& var) {
  return writtenBounds(var.varClass(), var.boundKind(), var.lower(), var.upper());
}

void warnEmptyColumn(const Var& var) {
  warnEmptyColumn(var.name(), var.boundKind(), var.lower(), var.upper());
}

}  // namespace core
