// What the entity classes Constraint, Objective and Variable share: length,
// text, iteration, lookup by plain Python values, and the ties that keep the
// QARN object behind a handle alive as long as the handle lives.
//
//   cls.def("__iter__", &makeEntityIterator<qarn::Variable>, py::keep_alive<0, 1>());
//   cls.def("find", &findByArgs<qarn::Variable>, py::keep_alive<0, 1>());
//   return tiedList(model.getVariables(), selfOf(model));
#pragma once

#include <pybind11/pybind11.h>
#include <qarn/Tuple.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace qarnpy {

namespace py = pybind11;

// The Python object that holds `object`, an instance of a bound class.
template <typename T>
py::object selfOf(const T& object) {
  return py::cast(&object, py::return_value_policy::reference);
}

// A new list of new Python objects, one per handle, each keeping `owner`
// alive: a keep-alive on the function would tie only the list.
template <typename Handle>
py::list tiedList(std::vector<Handle> handles, py::handle owner) {
  py::list list;
  for (Handle& handle : handles) {
    py::object item = py::cast(std::move(handle));
    py::detail::keep_alive_impl(item, owner);
    list.append(std::move(item));
  }
  return list;
}

template <typename Handle>
std::size_t entityLen(const Handle& handle) {
  return handle.numInstances();
}

template <typename Handle>
std::string entityRepr(const Handle& handle) {
  return handle.toString();
}

// Each step rebuilds a handle from the symbol and reads the entry at the
// step's position. The yielded handles are moved into new objects, so each
// keeps the iterator (and through it the handle iterated) alive.
template <typename Handle>
py::iterator makeEntityIterator(const Handle& handle) {
  return py::make_iterator<py::return_value_policy::reference_internal>(
      handle.begin(), handle.end(), py::keep_alive<0, 1>());
}

// The key that find(*args) looks up: the module's own Tuple as it is, else a
// tuple of the arguments' texts and numbers.
qarn::Tuple keyFromArgs(const py::args& args);

template <typename Handle>
Handle findByArgs(const Handle& handle, const py::args& args) {
  return handle.get(keyFromArgs(args));
}

}  // namespace qarnpy
