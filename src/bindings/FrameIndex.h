// The index of a pandas frame, as the cells that begin each converted row.
// The values are read in place where the index keeps them in arrays: a
// level of a multi-level index through its codes into the level's values,
// as pandas forms its tuples, never through a million tuples; any other
// index through its values, as a list when nothing else serves.
//
//   FrameIndex index(frame.attr("index"));
//   std::vector<qarn::DataElem> cells(index.width());
//   index.fill(0, cells);   // the first row's index cells
#pragma once

#include <pybind11/pybind11.h>
#include <qarn/DataFrame.h>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "ArrayBuffer.h"

namespace qarnpy {

namespace py = pybind11;

class FrameIndex {
 public:
  explicit FrameIndex(const py::object& index);

  // The index names, as a list.
  const py::list& names() const { return names_; }
  // The cells each row begins with: one per name, none for an unnamed
  // single-level index (such as pandas' row numbers).
  std::size_t width() const { return width_; }
  std::size_t rowCount() const { return rowCount_; }

  // Converts the index value of row `row` into `cells` (width() of them);
  // throws, as the conversion always has, for a value it cannot take, and
  // IndexError for a value of another size than width().
  void fill(std::size_t row, std::span<qarn::DataElem> cells) const;

 private:
  // One level of a multi-level index: its codes, and the values they name.
  struct Level {
    ArrayBuffer codes;
    ArrayBuffer values;
    // A code -1 stands for a missing value, NaN; pandas then makes every
    // value of an integral level a float.
    bool missing = false;
  };
  // How the index values are read: through the levels, as the objects or
  // numbers of their array, or as a list.
  enum class Read { Levels, Objects, Doubles, Int64s, List };

  // The levels of a multi-level index whose values are numpy arrays of
  // objects, 64-bit ints or doubles; nothing for any other.
  static std::optional<std::vector<Level>> levelsOf(const py::object& index, std::size_t rows);
  static std::optional<Level> levelOf(py::handle level, py::handle codes, std::size_t rows);
  void readValues(const py::object& values);
  Read readOf(const py::object& values) const;
  void fillFromLevels(std::size_t row, std::span<qarn::DataElem> cells) const;
  static void putKeyCells(std::size_t row, std::span<qarn::DataElem> cells, PyObject* value);

  py::list names_;
  std::size_t width_ = 0;
  std::size_t rowCount_ = 0;
  Read read_ = Read::List;
  std::vector<Level> levels_;
  std::optional<ArrayBuffer> values_;
  py::list list_;
};

}  // namespace qarnpy
