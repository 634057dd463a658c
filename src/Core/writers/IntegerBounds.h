// The bounds the MPS and LP writers give a column (the NL writer shares the
// check for crossed ones). Readers refuse a fractional bound on an integer
// or binary column, so such a column's lower bound is rounded up and its
// upper bound down; a bound that is whole up to rounding (isWholeNumber)
// counts as that whole number, so no bound moves outward by more than a few
// rounding steps of its size, and never by one half. Readers also refuse a
// lower bound above the upper one, which a host can set on any column.
#pragma once

#include <cstdint>
#include <string_view>

#include "Forward.h"
#include "algebra/BoundKind.h"

namespace core {

struct ColumnBounds {
  BoundKind kind;
  double lower;
  double upper;
  // No value lies within the bounds: they cross, or no whole number lies
  // within those of an integer or binary column. The column then comes back
  // as a valid range (the crossed bounds swapped, or the whole numbers just
  // outside them), and the file has to state the model infeasible.
  bool empty;
};

// The row "+0 column >= 1", which no point satisfies, that states a model
// with an empty column infeasible in both files (for integer columns first,
// hence its name).
inline constexpr std::string_view kEmptyRangeRow = "_QARN_empty_integer_range";

// The bounds to write for a variable of class `varClass` with bounds of
// `kind`: for integer and binary columns rounded inward, and fixed
// (kEqualBounds) when both meet; for the other classes unchanged unless they cross.
ColumnBounds writtenBounds(int32_t varClass, BoundKind kind, double lower, double upper);

// On standard error: the variable `name` of class `varClass`, with the bounds
// it has in the model, is an empty column.
void warnEmptyColumn(std::string_view name, int32_t varClass, BoundKind kind, double lower,
                     double upper);

// The variable's lower bound lies above its upper one, as a host can set them.
bool hasCrossedBounds(const Var& var);

// The two above for a variable's class and bounds.
ColumnBounds writtenBounds(const Var& var);
void warnEmptyColumn(const Var& var);

}  // namespace core
