// The big-M form of a conditional row, shared by the conditional constraints
// and the writers of files without indicator rows. The row d (relation) c,
// which must hold while a 0/1 variable z takes its active value, becomes the
// ordinary row d + k z (relation) v, where M is the bound of d on the side of
// the relation: its greatest value for "<=", its least for ">=".
#pragma once

#include "interp/Bound.h"

namespace core {

struct BigMRow {
  double coef;  // k, the coefficient of z
  double rhs;   // v
};

// Active at 1 (a then part): k = M - c and v = M, so that z = 1 leaves
// d (relation) c and z = 0 the bound M of d. Active at 0 (an else part):
// k = c - M and v = c.
inline BigMRow bigMRow(double m, double c, bool activeAtOne) {
  return activeAtOne ? BigMRow{m - c, m} : BigMRow{c - m, c};
}

// The least (greatest with `upper`) value of the sum of coef * var over
// `summands`, from the variables' bounds; the first infinite bound met is
// the answer. `split(summand)` gives the pair (coef, const Var&).
template <typename Summands, typename Split>
Bound linearSumBound(const Summands& summands, bool upper, Split&& split) {
  double sum = 0;
  for (const auto& summand : summands) {
    const auto [coef, var] = split(summand);
    const Bound bound = (coef < 0) != upper ? var.upperBoundValue() : var.lowerBoundValue();
    if (!bound.isFinite()) return bound;
    sum += coef * bound.value;
  }
  return Bound::finite(sum);
}

}  // namespace core
