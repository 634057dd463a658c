// The registration functions of the module qarnpy, which its initialisation
// calls in the order declared here, and the conversions they share.
#pragma once

#include <pybind11/pybind11.h>
#include <qarn/DataFrame.h>

#include <string_view>

namespace qarn {
class QARN;
}  // namespace qarn

namespace qarnpy {

namespace py = pybind11;

void bind_tuple(py::module_& m);
void bind_qarn(py::module_& m);
void bind_variable(py::module_& m);
void bind_constraint(py::module_& m);
void bind_objective(py::module_& m);
void bind_dataframe(py::module_& m);

// `text` decoded as UTF-8 with Python's "replace" error handler: each byte
// that is no part of a UTF-8 character shows as U+FFFD.
py::str readableStr(std::string_view text);

// C++ errors leave the module's calls as the Python exceptions of pybind11's
// translation, with any bytes of their text that are no UTF-8 replaced.
void registerErrorTranslation();

// A data cell: a text, an int through 32 bits, else anything with a float value.
qarn::DataElem dataCell(py::handle value);

// A new table from a pandas data frame: its index values, then its columns,
// with the index names and column labels as headers. std::runtime_error for
// any other object.
qarn::DataFrame create_dataframe(const py::object& frame);

// Loads a pandas data frame into the model; the converted table is freed
// whether loading succeeds or raises.
void setDataFromPandas(qarn::QARN& model, const py::object& frame);

// The command line on "qarn" followed by the list's items as texts.
int startCmdFromList(const py::list& args);
// The command line on the first `count` items (the first taking the program
// name's place), after echoing every item on a line of its own. ValueError
// when `count` is negative or exceeds the list.
int startCmdLegacy(long long count, const py::list& args);

}  // namespace qarnpy
