// Pieces shared by the variable declarations: the declared shape, the bound
// values of a declaration, the class checks of scalar bounds and the scalar
// variables of a shaped variable's cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Forward.h"
#include "algebra/Shape.h"
#include "interp/Bound.h"

namespace core {

// The shape of a declaration from its list of extents: each number truncated
// toward zero, a single extent n read as n x 1. A negative extent, or a shape
// of more cells than a tensor may have, raises a ShapeError located at `node`
// that names the variable. Items that are not numbers fail as wrong kinds.
std::shared_ptr<Shape> declaredShape(const NodePtr& node, const std::string& variable,
                                     const List& extents);

// The bound a bound child evaluated to: a scalar bound in `bound`, a shaped
// bound in `shaped` (each a new copy); any other value leaves both unchanged.
void makeBound(const NodePtr& evaluated, std::shared_ptr<Bound>& bound,
               std::shared_ptr<NdBound>& shaped);

// A bound as a number: the infinities are the largest finite double and its negative.
double boundNumber(const Bound& bound);

// The class checks of two scalar bounds, in order: an integer variable's
// finite bounds must be integral, a binary variable's bounds integral and
// each 0 or 1, and the lower bound must not exceed the upper one. The
// errors are located at `node`.
void checkScalarBounds(const NodePtr& node, int32_t varClass, const Bound& lower,
                       const Bound& upper);

// Raises the located ShapeError of a shaped bound given to a variable that
// takes scalar bounds only: `which` is "lower" or "upper", `what` says why.
[[noreturn]] void rejectShapedBound(const NodePtr& node, const std::string& variable,
                                    const char* which, const char* what);

// The bounds and properties every cell of one shaped variable shares.
struct CellProperties {
  int32_t varClass = 0;
  Bound lower;
  Bound upper;
  // Per-cell bounds, one per cell in row-major order, in place of the scalar ones.
  const NdBound* lowerCells = nullptr;
  const NdBound* upperCells = nullptr;
  double priority = 0;
  double start = 0;
};

// Adds one scalar variable per cell of `shape` to the flat model, cell k
// named baseName + "@@" + k and keyed in `symbol` by `prefix` followed by the
// cell's multi-index. Per-cell bounds of an integral class are rounded inward.
void addCellVariables(FlatModel& model, Symbol& symbol, const std::string& baseName,
                      const Tuple& prefix, const Shape& shape, const CellProperties& cells);

}  // namespace core
