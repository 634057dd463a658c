// Reading a frame's data values: a two-dimensional numpy array in place,
// numbers as C converts them to doubles (as their float conversion in
// Python does), objects as they are stored.
#include "FrameData.h"

#include "PandasCells.h"

namespace qarnpy {

namespace {

using qarn::DataElem;

bool readsInPlace(const ArrayBuffer& array) { return array.kind() != ArrayBuffer::Kind::Other; }

}  // namespace

FrameData::FrameData(const py::object& values) : array_(ArrayBuffer::of(values, 2)) {
  if (array_ && readsInPlace(*array_)) {
    rowCount_ = array_->extent(0);
    return;
  }
  array_.reset();
  rows_ = py::list(values);
  rowCount_ = rows_.size();
}

void FrameData::fill(std::size_t row, std::span<DataElem> cells) const {
  // Every value is converted; those past the last cell are then left out.
  DataElem spare;
  std::size_t filled = 0;
  auto next = [&]() -> DataElem& { return filled < cells.size() ? cells[filled++] : spare; };
  if (row < rowCount_ && array_) {
    const bool objects = array_->kind() == ArrayBuffer::Kind::Object;
    for (std::size_t column = 0; column < array_->extent(1); ++column) {
      if (objects)
        putDataValue(next(), array_->object(row, column).ptr());
      else
        next() = array_->number(row, column);
    }
  } else if (row < rowCount_) {
    for (const py::handle value : py::tuple(rows_[row])) putDataValue(next(), value.ptr());
  }
  for (; filled < cells.size(); ++filled) cells[filled] = 0.0;
}

}  // namespace qarnpy
