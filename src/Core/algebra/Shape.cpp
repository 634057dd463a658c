/*
 * Multiplies a shape's dimensions into a cell count, then submits the total to the shared work
 * limits.
 */
#include "algebra/Shape.h"

#include "values/Exception.h"
#include "values/WorkLimits.h"

namespace core {

int64_t Shape::cellCount() const {
  int64_t cells = 1;
  for (int64_t d : *this) {
    if (d < 0) raise(ErrorKind::ValueError, "negative dimension {} in shape", d);
    // Order matters: {0, 2^32, 2^32} stays at 0, while {2^32, 2^32, 0} overflows at the second
    // dimension.
    if (__builtin_mul_overflow(cells, d, &cells))
      raise(ErrorKind::OverflowError, "shape has too many cells to be represented");
  }
  checkShapeCells(cells);
  return cells;
}

}  // namespace core
