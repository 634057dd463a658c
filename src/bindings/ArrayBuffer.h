// The memory of an array of one or two dimensions (a numpy array) read in
// place through Python's buffer protocol: numbers without a Python object
// per element, and the objects of an object array as they are stored.
//
//   if (auto column = ArrayBuffer::of(series.attr("values"), 1))
//     if (column->kind() == ArrayBuffer::Kind::Float) total += column->number(7);
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qarnpy {

namespace py = pybind11;

class ArrayBuffer {
 public:
  // What an element is, by the buffer's format in this machine's byte order.
  enum class Kind { Object, Float, Signed, Unsigned, Bool, Other };

  // The buffer of `array` when it has one of `dimensions` dimensions; nothing
  // otherwise, with no Python error left set.
  static std::optional<ArrayBuffer> of(py::handle array, int dimensions);

  ArrayBuffer(ArrayBuffer&& other) noexcept;
  ArrayBuffer& operator=(ArrayBuffer&& other) noexcept;
  ArrayBuffer(const ArrayBuffer&) = delete;
  ArrayBuffer& operator=(const ArrayBuffer&) = delete;
  ~ArrayBuffer();

  Kind kind() const { return kind_; }
  // The bytes of one element.
  std::size_t itemSize() const { return static_cast<std::size_t>(view_.itemsize); }
  // The extent of dimension `dimension`; 1 for a dimension the array lacks.
  std::size_t extent(int dimension) const;

  // The element as C converts it to a double; for every kind but Object and Other.
  double number(std::size_t row, std::size_t column = 0) const;
  // The element as a 64-bit integer; for Signed only.
  std::int64_t integer(std::size_t row, std::size_t column = 0) const;
  // The stored object, held while the result lives: the Python code a
  // conversion runs may change the array; for Object only.
  py::object object(std::size_t row, std::size_t column = 0) const;

 private:
  ArrayBuffer() = default;
  const char* at(std::size_t row, std::size_t column) const;

  Py_buffer view_{};
  bool held_ = false;
  Kind kind_ = Kind::Other;
};

}  // namespace qarnpy
