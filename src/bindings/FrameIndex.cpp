// Reading a frame's index values: the levels of a multi-level index as
// pandas zips them into tuples (a level's values taken at its codes, a code
// -1 giving NaN, each value as Python shows it: an int, a float or the
// object), a one-level index through its array of values.
#include "FrameIndex.h"

#include <cstdint>
#include <limits>
#include <string>

#include "PandasCells.h"

namespace qarnpy {

namespace {

using qarn::DataElem;

constexpr std::int32_t kIndexError = 13;  // the kind qarn::Exception names "IndexError"
constexpr const char* kMultiIndexTypeText = "<class 'pandas.core.indexes.multi.MultiIndex'>";
constexpr const char* kNumpyInt64TypeText = "<class 'numpy.int64'>";
// numpy's own dtypes; pandas' categories and extension types are of other classes.
constexpr std::string_view kNumpyTypePrefix = "<class 'numpy.";

bool holdsEightByte(const ArrayBuffer& array, ArrayBuffer::Kind kind) {
  return array.kind() == kind && array.itemSize() == 8;
}

// Objects, 64-bit ints or doubles: values whose items Python shows as the
// object, an int or a float.
bool holdsPlainValues(const ArrayBuffer& values) {
  return values.kind() == ArrayBuffer::Kind::Object ||
         holdsEightByte(values, ArrayBuffer::Kind::Signed) ||
         holdsEightByte(values, ArrayBuffer::Kind::Float);
}

// The cells after the first `filled` become the number 0.
void zeroFrom(std::span<DataElem> cells, std::size_t filled) {
  for (std::size_t i = filled; i < cells.size(); ++i) cells[i] = 0.0;
}

}  // namespace

FrameIndex::FrameIndex(const py::object& index) : names_(index.attr("names")) {
  // An unnamed single-level index (pandas' row numbers) adds no column.
  const bool unnamedIndex = names_.size() == 1 && names_[0].is_none();
  width_ = unnamedIndex ? 0 : names_.size();
  if (typeText(index) == kMultiIndexTypeText) {
    rowCount_ = py::len(index);
    if (auto levels = levelsOf(index, rowCount_)) {
      levels_ = std::move(*levels);
      read_ = Read::Levels;
      return;
    }
  }
  readValues(index.attr("values"));
}

std::optional<std::vector<FrameIndex::Level>> FrameIndex::levelsOf(const py::object& index,
                                                                   std::size_t rows) {
  const py::list levels(index.attr("levels"));
  const py::list codes(index.attr("codes"));
  if (levels.size() != codes.size()) return std::nullopt;
  std::vector<Level> read;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    std::optional<Level> level = levelOf(levels[i], codes[i], rows);
    if (!level) return std::nullopt;
    read.push_back(std::move(*level));
  }
  return read;
}

std::optional<FrameIndex::Level> FrameIndex::levelOf(py::handle level, py::handle codes,
                                                     std::size_t rows) {
  if (!typeText(level.attr("dtype")).starts_with(kNumpyTypePrefix)) return std::nullopt;
  std::optional<ArrayBuffer> values = ArrayBuffer::of(level.attr("values"), 1);
  std::optional<ArrayBuffer> positions = ArrayBuffer::of(codes, 1);
  if (!values || !holdsPlainValues(*values) || !positions ||
      positions->kind() != ArrayBuffer::Kind::Signed || positions->extent(0) != rows)
    return std::nullopt;
  Level read{std::move(*positions), std::move(*values)};
  const auto count = static_cast<std::int64_t>(read.values.extent(0));
  for (std::size_t row = 0; row < rows; ++row) {
    const std::int64_t code = read.codes.integer(row);
    if (code < -1 || code >= count) return std::nullopt;
    read.missing = read.missing || code == -1;
  }
  return read;
}

void FrameIndex::readValues(const py::object& values) {
  values_ = ArrayBuffer::of(values, 1);
  read_ = values_ ? readOf(values) : Read::List;
  if (read_ == Read::List) {
    values_.reset();
    list_ = py::list(values);
    rowCount_ = list_.size();
  } else {
    rowCount_ = values_->extent(0);
  }
}

// Numbers are read as such where Python shows them as its floats or as
// numpy's 64-bit ints, which the rules take alike.
FrameIndex::Read FrameIndex::readOf(const py::object& values) const {
  if (values_->kind() == ArrayBuffer::Kind::Object) return Read::Objects;
  if (values_->extent(0) == 0) return Read::List;
  const py::object first = values[py::int_(0)];
  if (holdsEightByte(*values_, ArrayBuffer::Kind::Float) && PyFloat_Check(first.ptr()))
    return Read::Doubles;
  if (holdsEightByte(*values_, ArrayBuffer::Kind::Signed) && typeText(first) == kNumpyInt64TypeText)
    return Read::Int64s;
  return Read::List;
}

void FrameIndex::fill(std::size_t row, std::span<DataElem> cells) const {
  DataElem spare;
  DataElem& first = cells.empty() ? spare : cells[0];
  switch (read_) {
    case Read::Levels:
      return fillFromLevels(row, cells);
    case Read::Objects:
      return putKeyCells(row, cells, values_->object(row).ptr());
    case Read::Doubles:
      first = values_->number(row);
      return zeroFrom(cells, 1);
    case Read::Int64s:
      putIntThrough32Bits(first, values_->integer(row));
      return zeroFrom(cells, 1);
    case Read::List:
      return putKeyCells(row, cells, list_[row].ptr());
  }
}

// A key of another size than the index's levels is refused, as every route
// of data refuses it, naming its row: a flat index holding the tuple (3, 9)
// would otherwise lose the 9.
void FrameIndex::putKeyCells(std::size_t row, std::span<DataElem> cells, PyObject* value) {
  const std::size_t size = putIndexCells(cells, value);
  if (size == cells.size() || cells.empty()) return;
  throw qarn::Exception(kIndexError, "index tuple " + indexValueText(value) + " of data row " +
                                         std::to_string(row + 1) + " of the table has wrong dimension " +
                                         std::to_string(size) + ", expected " +
                                         std::to_string(cells.size()));
}

void FrameIndex::fillFromLevels(std::size_t row, std::span<DataElem> cells) const {
  DataElem spare;
  for (std::size_t i = 0; i < levels_.size(); ++i) {
    const Level& level = levels_[i];
    DataElem& cell = i < cells.size() ? cells[i] : spare;
    const std::int64_t code = level.codes.integer(row);
    const auto at = static_cast<std::size_t>(code);
    if (code < 0)
      cell = std::numeric_limits<double>::quiet_NaN();
    else if (level.values.kind() == ArrayBuffer::Kind::Object)
      putTupleItem(cell, level.values.object(at).ptr());
    else if (level.values.kind() == ArrayBuffer::Kind::Signed && !level.missing)
      putIntThrough32Bits(cell, level.values.integer(at));
    else
      cell = level.values.number(at);
  }
  zeroFrom(cells, levels_.size());
}

}  // namespace qarnpy
