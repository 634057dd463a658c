/*
 * Keeps a tensor of terms as one flat list of cells and turns index lists into positions in it.
 * Two dimension lists are held: one drives printing, the other, together with the transposed flag,
 * drives lookups, and both are replaced together on reshape. Constructors and reshape share one
 * filling step that gives each new cell a term of its own. Printing goes through the same lookup
 * as callers do, so a transposed matrix prints in its transposed order.
 */
#include "algebra/TermMatrix.h"

#include <algorithm>

#include "algebra/FormatNdArray.h"
#include "algebra/Term.h"
#include "values/InterruptScope.h"

namespace core {

namespace {

// Matrices with more cells print truncated.
constexpr int64_t kFullTextCells = 50;
// The widest column of a matrix of two or more cells.
constexpr size_t kMaxCellWidth = 100;

// Width 5 turns "x" into four spaces and "x", and "2*x +y" into "2*...". Cutting needs a width of
// at least 3, or the subtraction wraps; toString cuts only at kMaxCellWidth.
std::string alignRight(const std::string& text, size_t width) {
  if (text.size() <= width) return std::string(width - text.size(), ' ') + text;
  return text.substr(0, width - 3) + "...";
}

}  // namespace

TermMatrix::TermMatrix(const ShapePtr& shape) {
  if (!shape) return;
  shape_ = std::make_shared<Shape>(*shape);
  indexShape_ = std::make_shared<Shape>(*shape);
  fillCells(shape_->cellCount());
}

TermMatrix::TermMatrix(const std::vector<int64_t>& dims)
    : TermMatrix(std::make_shared<Shape>(dims)) {}

TermMatrixPtr TermMatrix::emptyLike(const TermMatrix& source) {
  if (!source.shape_) return std::make_shared<TermMatrix>();
  return std::make_shared<TermMatrix>(source.shape_);
}

void TermMatrix::fillCells(int64_t count) {
  cells_.reserve(static_cast<size_t>(count));
  // Only missing cells are appended, each a separate object: one shared term would make a change
  // to one cell show in the others.
  while (static_cast<int64_t>(cells_.size()) < count) {
    checkStatementInterrupt();
    cells_.push_back(std::make_shared<Term>());
  }
}

void TermMatrix::reshape(const std::vector<int64_t>& dims) {
  auto shape = std::make_shared<Shape>(dims);
  // Counted before any member changes, so a count that raises leaves the matrix as it was.
  int64_t count = shape->cellCount();
  shape_ = shape;
  indexShape_ = std::make_shared<Shape>(dims);
  // Surviving cells keep their flat position, not their index: going from 2x3 to 3x2, the cell at
  // [1, 0] (position 3) is found at [1, 1].
  if (count < cellCount()) cells_.resize(static_cast<size_t>(count));
  fillCells(count);
}

std::optional<int64_t> TermMatrix::offsetOf(const std::vector<int64_t>& index) const {
  if (!indexShape_ || index.empty() || index.size() != indexShape_->size()) return std::nullopt;
  const Shape& dims = *indexShape_;
  const size_t rank = dims.size();
  int64_t offset = 0;
  for (size_t d = 0; d < rank; ++d) {
    // With dimensions [2, 3], index [1, 2] gives 1, then 1*3 + 2 = 5; when transposed, [2, 1] is
    // read backwards and gives the same 5.
    int64_t i = transposed_ ? index[rank - 1 - d] : index[d];
    if (i < 0 || i >= dims[d]) return std::nullopt;
    offset = offset * dims[d] + i;  // bounded by the cell count
  }
  // cells() hands out the list for changing, so it may be shorter than the shape says.
  if (offset >= cellCount()) return std::nullopt;
  return offset;
}

TermPtr TermMatrix::at(const std::vector<int32_t>& index) const {
  auto offset = offsetOf(std::vector<int64_t>(index.begin(), index.end()));
  return offset ? cells_[static_cast<size_t>(*offset)] : TermPtr{};
}

std::string TermMatrix::toString() const {
  if (!shape_) return "[]";
  const bool truncate = cellCount() > kFullTextCells;
  auto cellAt = [this](const IndexList& index) -> const TermPtr* {
    if (index.empty()) return cells_.empty() ? nullptr : &cells_[0];
    auto offset = offsetOf(index);
    return offset ? &cells_[static_cast<size_t>(*offset)] : nullptr;
  };

  std::vector<std::string> texts;
  size_t width = 0;
  forEachShownIndex(*shape_, truncate, [&](const IndexList& index) {
    const TermPtr* cell = cellAt(index);
    texts.push_back(cell && *cell ? (*cell)->text(3) : std::string());
    width = std::max(width, texts.back().size());
  });
  if (cellCount() >= 2) width = std::min(width, kMaxCellWidth);

  size_t next = 0;
  // The second walk takes the texts by a running counter, so it must visit the cells in the same
  // order as the first.
  return formatNdArray(*shape_, truncate,
                       [&](const IndexList&) { return alignRight(texts[next++], width); });
}

uint32_t TermMatrix::hash() const {
  uint32_t sum = 0;
  for (const TermPtr& cell : cells_)
    if (cell) sum += cell->hash();
  return sum;
}

TermMatrixPtr cloneTermMatrix(const TermMatrix& source) {
  auto copy = std::make_shared<TermMatrix>();
  if (source.shape_) copy->shape_ = std::make_shared<Shape>(*source.shape_);
  if (source.indexShape_) copy->indexShape_ = std::make_shared<Shape>(*source.indexShape_);
  copy->transposed_ = source.transposed_;
  copy->overVariables_ = source.overVariables_;
  copy->cells_.reserve(source.cells_.size());
  for (const TermPtr& cell : source.cells_) {
    checkStatementInterrupt();
    // An empty cell pointer becomes an empty term in the copy.
    copy->cells_.push_back(cell ? cell->clone() : std::make_shared<Term>());
  }
  return copy;
}

}  // namespace core
