// The cells that the values of a pandas frame become: a text, an int through
// a 32-bit int, a float, or (for data) anything with a float value. Values of
// the kinds frames hold are read without a Python call; any other value goes
// through pybind11's conversions, which raise for it as they always have.
// A cell is written in place, keeping the room of a text it held.
//
//   std::vector<qarn::DataElem> row(2);
//   putIndexValue(row[0], key);   // "k1"
//   putDataValue(row[1], value);  // 1.5
#pragma once

#include <pybind11/pybind11.h>
#include <qarn/DataFrame.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qarnpy {

namespace py = pybind11;

using qarn::DataElem;

// What Python's str() of the value's type gives, as "<class 'numpy.int64'>".
std::string typeText(py::handle value);

// A single-level index value: a text, an int, a float or numpy's 64-bit int;
// std::runtime_error "not support type <type> in index 95" for anything else.
void putIndexValue(DataElem& cell, PyObject* value);
// An item of a tuple index value: a text, an int or a float;
// std::runtime_error "not support type in index" for anything else.
void putTupleItem(DataElem& cell, PyObject* item);
// A data value: a text, an int, or anything with a float value.
void putDataValue(DataElem& cell, PyObject* value);
// An integer an array holds where the rules see a Python int of that value.
void putIntThrough32Bits(DataElem& cell, std::int64_t value);

// The index cells of one row from its index value: a tuple's items in turn,
// else the value alone; cells the value does not reach become the number 0,
// and items past the last cell are converted but not kept. Answers how many
// components the value has: a tuple's items, else 1.
std::size_t putIndexCells(std::span<DataElem> cells, PyObject* value);
// An index value as a key's text in messages: "[3, 9]" for a tuple, numbers
// in their shortest digits, texts unquoted.
std::string indexValueText(PyObject* value);

}  // namespace qarnpy
