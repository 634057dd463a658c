// Shapes, bounds and cell variables of the variable declarations.
#include "instructions/VarDeclaration.h"

#include <cmath>
#include <string>
#include <vector>

#include "algebra/FlatModel.h"
#include "algebra/Var.h"
#include "interp/CodeNode.h"
#include "interp/TermMatrixOps.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/Symbol.h"
#include "values/Tuple.h"
#include "values/WorkLimits.h"

namespace core {
namespace {

// Turns the evaluated parts of a variable declaration into a checked shape, bounds and model
// variables. The extents become a shape within the cell limit, a bound value is sorted into scalar
// or per-cell form, and scalar pairs are tested against the variable's class. With these,
// addCellVariables walks the cells in row-major order and enters each new variable in both the
// flat model and the symbol.
std::string extentsText(const std::vector<int64_t>& extents) {
  std::string text = "(";
  for (size_t i = 0; i < extents.size(); ++i) {
    // Extents 2 and 3 give "(2,3)"; no extents give "()".
    if (i > 0) text += ',';
    text += std::to_string(extents[i]);
  }
  return text + ")";
}

// A value is integral when it survives the saturating round trip through a
// signed 64-bit integer; the infinities (the largest doubles) do not.
bool isIntegral(double value) { return static_cast<double>(saturatingTrunc64(value)) == value; }

bool isZeroOrOne(double value) { return value == 0 || value == 1; }

Bound cellBound(const NdBound* cells, const Bound& scalar, int64_t k, int32_t varClass,
                double (*round)(double)) {
  if (!cells) return scalar;
  // A copy, so rounding leaves the declared bound alone. k is not tested, so a shaped bound must
  // hold a value for each cell of the shape.
  Bound bound = cells->cells[static_cast<size_t>(k)];
  // An infinite bound is told by its kind, not its value, so it is not rounded. For an integer
  // class a lower 1.2 becomes 2 and an upper 3.8 becomes 3.
  if (varClass != kContinuous && bound.isFinite()) bound.value = round(bound.value);
  return bound;
}

}  // namespace

std::shared_ptr<Shape> declaredShape(const NodePtr& node, const std::string& variable,
                                     const List& extents) {
  auto shape = std::make_shared<Shape>();
  shape->reserve(extents.size() + 1);
  for (const ListItem& item : extents)
    shape->push_back(saturatingTrunc64(std::get<ElemPtr>(item)->asNumber()));
  // Cells of a single extent therefore have two indices: extent 5 gives (0,0) to (4,0).
  if (shape->size() == 1) shape->push_back(1);

  bool empty = false;
  for (int64_t extent : *shape) {
    if (extent < 0) {
      node->raise(ErrorKind::ShapeError, "variable '{}' has a negative extent in its shape {}",
                  variable, extentsText(*shape));
    }
    empty = empty || extent == 0;
  }
  // A zero extent means no cells, whatever the others are. Without this return, huge extents ahead
  // of the zero could overflow the product and be rejected.
  if (empty) return shape;
  int64_t cells = 1;
  for (int64_t extent : *shape) {
    // The limit is tested after each factor, so the running product is within it before the next
    // multiplication, and the builtin reports an overflow instead of wrapping.
    if (__builtin_mul_overflow(cells, extent, &cells) || cells > kMaxTensorCells) {
      node->raise(ErrorKind::ShapeError, "variable '{}' of shape {} has more than {} cells",
                  variable, extentsText(*shape), kMaxTensorCells);
    }
  }
  return shape;
}

void makeBound(const NodePtr& evaluated, std::shared_ptr<Bound>& bound,
               std::shared_ptr<NdBound>& shaped) {
  // Neither pointer is reset, so one set by an earlier call stays set beside the new one.
  if (evaluated->kind() == ValueKind::Bound) {
    bound = std::make_shared<Bound>(evaluated->asBound());
  } else if (evaluated->kind() == ValueKind::NdBound) {
    shaped = std::make_shared<NdBound>(evaluated->asNdBound());
  }
}

double boundNumber(const Bound& bound) {
  switch (bound.kind) {
    case Bound::PlusInfinity:
      return kInfinity;
    case Bound::MinusInfinity:
      return -kInfinity;
    default:
      return bound.value;
  }
}

void checkScalarBounds(const NodePtr& node, int32_t varClass, const Bound& lower,
                       const Bound& upper) {
  const double low = boundNumber(lower);
  const double high = boundNumber(upper);
  if (varClass == kInteger) {
    // Infinite bounds must skip this test: their numbers from boundNumber fail isIntegral, and an
    // unbounded integer variable would be rejected.
    if ((lower.isFinite() && !isIntegral(low)) || (upper.isFinite() && !isIntegral(high)))
      node->raise(ErrorKind::ValueError, "integer var cannot assigned with floating-point value");
  } else if (varClass == kBinary) {
    // Infinite bounds get no exception here and fail as not integral. A bound of 0.5 also stops
    // here, while 2 passes and gives the BoundError below.
    if (!isIntegral(low) || !isIntegral(high))
      node->raise(ErrorKind::ValueError, "binary var cannot assigned with floating-point value");
    if (!isZeroOrOne(low) || !isZeroOrOne(high))
      node->raise(ErrorKind::BoundError, "binary var bounds out of range. ({}, {})", low, high);
  }
  // A binary pair (1, 0) passes the class checks, so the order is tested for every class.
  if (boundsCross(low, high))
    node->raise(ErrorKind::BoundError, "var bounds conflicted. ({}, {})", low, high);
}

void rejectShapedBound(const NodePtr& node, const std::string& variable, const char* which,
                       const char* what) {
  node->raise(ErrorKind::ShapeError, "shaped {} bound given for {} variable '{}'", which, what,
              variable);
}

void addCellVariables(FlatModel& model, Symbol& symbol, const std::string& baseName,
                      const Tuple& prefix, const Shape& shape, const CellProperties& cells) {
  const int64_t count = shape.cellCount();
  // Each cell is a variable made: a work step.
  countWorkSteps(count);
  // The multi-index of cell k. It advances in step with k, so k stays its row-major offset.
  std::vector<int64_t> position(shape.size(), 0);
  for (int64_t k = 0; k < count; ++k) {
    checkStatementInterrupt();
    const Bound lower = cellBound(cells.lowerCells, cells.lower, k, cells.varClass,
                                  [](double v) { return std::ceil(v); });
    const Bound upper = cellBound(cells.upperCells, cells.upper, k, cells.varClass,
                                  [](double v) { return std::floor(v); });
    // Each cell gets a key of its own: prefix (3) and cell (1,0) give (3,1,0).
    auto key = std::make_shared<Tuple>(prefix);
    key->reserve(prefix.size() + position.size());
    for (int64_t p : position) key->push_back(makeElem(static_cast<double>(p)));

    // The name carries the flat number and the key the multi-index: in a 2 x 3 shape, cell (1,2)
    // ends in "@@5".
    VarPtr var = model.addVariable(baseName + "@@" + std::to_string(k), cells.varClass, lower,
                                   upper, cells.priority, cells.start);
    symbol.addVariable(key, var);

    // Row-major order: the last position moves fastest and carries leftwards.
    for (size_t p = position.size(); p-- > 0;) {
      // In a 2 x 3 shape, (0,2) steps to (0,3), which is out of range, so the last position
      // returns to 0 and the carry gives (1,0).
      if (++position[p] < shape[p]) break;
      position[p] = 0;
    }
  }
}

}  // namespace core
