// The data values of a pandas frame (its "values", one row per index value),
// as the cells that end each converted row. An array of numbers is read in
// place, an array of objects object by object; anything else row by row
// through Python, as a list of tuples.
//
//   FrameData data(frame.attr("values"), width);
//   std::vector<qarn::DataElem> cells(width);
//   data.fill(0, cells);   // the first row's data cells
#pragma once

#include <pybind11/pybind11.h>
#include <qarn/DataFrame.h>

#include <cstddef>
#include <optional>
#include <span>

#include "ArrayBuffer.h"

namespace qarnpy {

namespace py = pybind11;

class FrameData {
 public:
  explicit FrameData(const py::object& values);

  std::size_t rowCount() const { return rowCount_; }

  // Converts the values of row `row` into `cells`: values past the last
  // cell are left out, cells past the last value become the number 0.
  // Throws, as the conversion always has, for a value it cannot take.
  void fill(std::size_t row, std::span<qarn::DataElem> cells) const;

 private:
  std::optional<ArrayBuffer> array_;
  py::list rows_;
  std::size_t rowCount_ = 0;
};

}  // namespace qarnpy
