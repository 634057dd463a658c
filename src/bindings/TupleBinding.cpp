// The class Tuple: a fixed number of cells, each an int, a float or a text.
#include <fmt/format.h>
#include <pybind11/stl.h>
#include <qarn/Tuple.h>

#include <string>
#include <vector>

#include "Bindings.h"
#include "BoundClass.h"
#include "TupleDocs.h"

namespace qarnpy {

namespace {

// Exposes qarn::Tuple to Python as a sequence whose length is set when it is made. An int goes to
// the size constructor and a list to the one that takes values, while reading and writing a cell
// go straight to get and set.
int tupleLen(const qarn::Tuple& tuple) { return static_cast<int>(tuple.getSize()); }

std::string tupleRepr(const qarn::Tuple& tuple) {
  // For Tuple([7]) the library's text is (7), which gives <Tuple with (7)>.
  return fmt::format("<Tuple with {}>", tuple.toString());
}

}  // namespace

void bind_tuple(py::module_& m) {
  BoundClass<qarn::Tuple>(m, "Tuple", TUPLE_CLASS_DOC)
      .def(py::init<std::size_t>(), py::arg("size"), TUPLE_INIT_SIZE_DOC)
      .def(py::init<const std::vector<qarn::Tuple::Cell>&>(), py::arg("values"),
           TUPLE_INIT_VALUES_DOC)
      .def("__getitem__", &qarn::Tuple::get, py::arg("index"), TUPLE_GETITEM_DOC)
      .def("__setitem__", &qarn::Tuple::set, py::arg("index"), py::arg("value"), TUPLE_SETITEM_DOC)
      .def("__len__", &tupleLen, TUPLE_LEN_DOC)
      .def("__repr__", &tupleRepr, TUPLE_REPR_DOC);
}

}  // namespace qarnpy
