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
#include <typeinfo>
#include <utility>
#include <vector>

#include "BoundClass.h"

namespace qarnpy {

namespace py = pybind11;

// The Python object that holds `object`, an instance of a bound class.
template <typename T>
py::object selfOf(const T& object) {
  return py::cast(&object, py::return_value_policy::reference);
}

// A new list of new Python objects, one per handle, each keeping `owner`
// alive: a keep-alive on the function would tie only the list. A signal
// handler that raises (KeyboardInterrupt on Ctrl-C) ends it.
template <typename Handle>
py::list tiedList(std::vector<Handle> handles, py::handle owner) {
  constexpr size_t kItemsBetweenSignalChecks = 4096;
  py::list list;
  for (size_t i = 0; i < handles.size(); ++i) {
    if (i % kItemsBetweenSignalChecks == 0 && PyErr_CheckSignals() != 0)
      throw py::error_already_set();
    py::object item = py::cast(std::move(handles[i]));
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

// One pass over the entries of a handle. Each step rebuilds a handle from the
// symbol and reads the entry at the step's position; a step whose entry
// cannot be read still moves on.
template <typename Handle>
class EntityIterator {
 public:
  explicit EntityIterator(const Handle& handle) : next_(handle.begin()), end_(handle.end()) {}

  Handle next() {
    if (next_ == end_) throw py::stop_iteration();
    return *next_++;
  }

 private:
  typename Handle::iterator next_;
  typename Handle::iterator end_;
};

// A new iterator over `handle`, its Python class made on first use. The
// yielded handles are moved into new objects, so each keeps the iterator
// (and through it the handle iterated) alive.
template <typename Handle>
EntityIterator<Handle> makeEntityIterator(const Handle& handle) {
  using Iterator = EntityIterator<Handle>;
  if (!py::detail::get_type_info(typeid(Iterator), false)) {
    BoundClass<Iterator>(py::handle(), "iterator", py::module_local())
        .def("__iter__", [](Iterator& iterator) -> Iterator& { return iterator; })
        .def("__next__", &Iterator::next, py::keep_alive<0, 1>());
  }
  return Iterator(handle);
}

// The key that find(*args) looks up: the module's own Tuple as it is, else a
// tuple of the arguments' texts and numbers.
qarn::Tuple keyFromArgs(const py::args& args);

template <typename Handle>
Handle findByArgs(const Handle& handle, const py::args& args) {
  return handle.get(keyFromArgs(args));
}

}  // namespace qarnpy
