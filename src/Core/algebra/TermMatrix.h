// core::TermMatrix: a dense tensor of terms, stored row-major over its shape.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Forward.h"
#include "algebra/Shape.h"

namespace core {

class TermMatrix {
 public:
  // An empty matrix: no shapes, no cells.
  TermMatrix() = default;
  // `shape` and the index shape become two copies of `shape`, every cell a
  // fresh empty term; a null shape gives the empty matrix. The cell count is
  // Shape::cellCount (OverflowError, ValueError).
  explicit TermMatrix(const ShapePtr& shape);
  explicit TermMatrix(const std::vector<int64_t>& dims);

  // A new matrix with a copy of the dimension list and fresh empty terms.
  static TermMatrixPtr emptyLike(const TermMatrix& source);

  // The dimensions the matrix is printed and iterated by.
  const ShapePtr& shape() const { return shape_; }
  // The dimensions lookups compute positions with.
  const ShapePtr& indexShape() const { return indexShape_; }
  bool transposed() const { return transposed_; }
  void setTransposed(bool transposed) { transposed_ = transposed; }
  // Gives both shapes copies of `dims` and resizes the cells to match, new
  // cells being fresh empty terms.
  void reshape(const std::vector<int64_t>& dims);

  std::vector<TermPtr>& cells() { return cells_; }
  const std::vector<TermPtr>& cells() const { return cells_; }
  int64_t cellCount() const { return static_cast<int64_t>(cells_.size()); }

  // The row-major position of an index list over the index shape, read in
  // reverse order when transposed; none when the count of indices differs
  // from the number of dimensions, or an index lies outside its dimension.
  std::optional<int64_t> offsetOf(const std::vector<int64_t>& index) const;
  // The cell at an index list (shared, not copied), or an empty pointer
  // where offsetOf finds no position.
  TermPtr at(const std::vector<int32_t>& index) const;

  // Whether the matrix stands for terms even where no cell holds a variable:
  // a term operation made it in place of a number operation, and their
  // variables cancelled. Copies keep the mark.
  bool overVariables() const { return overVariables_; }
  void markOverVariables() { overVariables_ = true; }

  // Bracketed text of the cells (mode-3 term texts, right-aligned); past 50
  // cells only the ends of long axes are shown.
  std::string toString() const;
  // Wrapping sum of the cells' hashes.
  uint32_t hash() const;

 private:
  friend TermMatrixPtr cloneTermMatrix(const TermMatrix& source);
  void fillCells(int64_t count);

  ShapePtr shape_;
  bool transposed_ = false;
  bool overVariables_ = false;
  ShapePtr indexShape_;
  std::vector<TermPtr> cells_;
};

// A new term matrix with copies of the shapes, the transposed flag and the
// mark of terms, and a deep copy of every cell.
TermMatrixPtr cloneTermMatrix(const TermMatrix& source);

}  // namespace core
