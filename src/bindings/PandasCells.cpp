// The conversion rules of frame values: the common kinds read straight from
// the Python objects, the rest through pybind11 as before.
#include "PandasCells.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace qarnpy {

namespace {

// Turns Python values into table cells that hold either a text or a double. The entry points for
// index values, tuple items and data values first try one shared path for str, int and float, and
// differ in what they do with other types. Python ints must fit in 32 bits on the way, and one
// outside that range ends in pybind11's cast error.
constexpr const char* kNumpyInt64TypeText = "<class 'numpy.int64'>";

double numberThrough32Bits(py::handle value) {
  return static_cast<double>(value.cast<std::int32_t>());
}

void putText(DataElem& cell, PyObject* text) {
  Py_ssize_t size = 0;
  // The UTF-8 buffer is owned by the str object, so it must be copied before that object can go
  // away.
  const char* bytes = PyUnicode_AsUTF8AndSize(text, &size);
  if (bytes == nullptr) {
    PyErr_Clear();
    // A text without a UTF-8 form: pybind11 refuses it with its cast error.
    cell = py::handle(text).cast<std::string>();
    return;
  }
  if (auto* held = std::get_if<std::string>(&cell))
    held->assign(bytes, static_cast<std::size_t>(size));
  else
    cell.emplace<std::string>(bytes, static_cast<std::size_t>(size));
}

bool fitsIn32Bits(long long value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

void putInt(DataElem& cell, PyObject* value) {
  int overflow = 0;
  // A result of -1 is both a real value and the error answer, so PyErr_Occurred tells them apart;
  // too large an int sets overflow instead. 2147483647 becomes a double, 2147483648 goes on to the
  // refusal below.
  const long long number = PyLong_AsLongLongAndOverflow(value, &overflow);
  if (overflow == 0 && PyErr_Occurred() == nullptr && fitsIn32Bits(number)) {
    cell = static_cast<double>(number);
    return;
  }
  PyErr_Clear();
  // Out of range: pybind11 refuses it with its cast error.
  cell = numberThrough32Bits(py::handle(value));
}

// A text, an int or a float; false, with `cell` untouched, for anything else.
bool putPlainValue(DataElem& cell, PyObject* value) {
  if (PyUnicode_Check(value)) {
    putText(cell, value);
  } else if (PyLong_Check(value)) {
    // A bool is an int to Python, so True becomes 1.0.
    putInt(cell, value);
  } else if (PyFloat_Check(value)) {
    cell = PyFloat_AS_DOUBLE(value);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string typeText(py::handle value) { return py::str(value.get_type()).cast<std::string>(); }

void putIndexValue(DataElem& cell, PyObject* value) {
  if (putPlainValue(cell, value)) return;
  const py::handle handle(value);
  const std::string type = typeText(handle);
  if (type == kNumpyInt64TypeText) {
    // numpy.int64 is no subclass of Python's int, so the shared path passes it over; it becomes a
    // Python int first and then meets the same 32-bit limit.
    cell = numberThrough32Bits(py::int_(py::reinterpret_borrow<py::object>(handle)));
    return;
  }
  throw std::runtime_error("not support type " + type + " in index 95");
}

void putTupleItem(DataElem& cell, PyObject* item) {
  if (!putPlainValue(cell, item)) throw std::runtime_error("not support type in index");
}

void putDataValue(DataElem& cell, PyObject* value) {
  // Anything else through its float conversion.
  if (!putPlainValue(cell, value)) cell = py::handle(value).cast<double>();
}

void putIntThrough32Bits(DataElem& cell, std::int64_t value) {
  if (fitsIn32Bits(value)) {
    cell = static_cast<double>(value);
    return;
  }
  cell = numberThrough32Bits(py::int_(value));
}

std::size_t putIndexCells(std::span<DataElem> cells, PyObject* value) {
  std::size_t filled = 0;
  if (PyTuple_Check(value)) {
    DataElem spare;
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(value); ++i, ++filled)
      putTupleItem(filled < cells.size() ? cells[filled] : spare, PyTuple_GET_ITEM(value, i));
  } else if (!cells.empty()) {
    putIndexValue(cells[0], value);
    filled = 1;
  } else {
    DataElem spare;
    putIndexValue(spare, value);
    filled = 1;
  }
  for (std::size_t i = filled; i < cells.size(); ++i) cells[i] = 0.0;
  return filled;
}

namespace {

void appendCellText(std::string& out, const DataElem& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) {
    out += *text;
    return;
  }
  // The shortest form of a double takes at most 24 characters, so 32 suffice and the error code
  // needs no check; 3.0 comes out as 3.
  char digits[32];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, std::get<double>(cell)).ptr);
}

}  // namespace

std::string indexValueText(PyObject* value) {
  DataElem cell;
  if (!PyTuple_Check(value)) {
    putIndexValue(cell, value);
    std::string text;
    appendCellText(text, cell);
    return text;
  }
  std::string text = "[";
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(value); ++i) {
    if (i > 0) text += ", ";
    putTupleItem(cell, PyTuple_GET_ITEM(value, i));
    appendCellText(text, cell);
  }
  return text + "]";
}

}  // namespace qarnpy
