// A class of the module whose every function (methods, static methods,
// constructors, property accessors) runs in the library turn, and whose
// instances are destroyed in it. Arguments and results are converted outside
// the turn: there a handle only copies or moves shared pointers, whose counts
// are atomic.
//
//   BoundClass<qarn::Variable>(m, "Variable", doc)
//       .def("fix", py::overload_cast<>(&qarn::Variable::fix))
//       .def_property_readonly("value", &qarn::Variable::value);
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <utility>

#include "LibraryTurn.h"

namespace qarnpy {

namespace py = pybind11;

// An object that the interpreter drops while it shuts down and another
// thread still runs in the library is left to the end of the process.
template <typename T>
struct DeleteInTurn {
  void operator()(T* object) const {
    const LibraryTurn turn(LibraryTurn::kUnlessExiting);
    if (turn.held()) delete object;
  }
};

template <typename T>
class BoundClass {
 public:
  template <typename... Options>
  BoundClass(py::handle scope, const char* name, const Options&... options)
      : class_(scope, name, options...) {}

  template <typename... Args>
  BoundClass& def(Args&&... args) {
    class_.def(std::forward<Args>(args)..., kInTurn);
    return *this;
  }

  template <typename... Args>
  BoundClass& def_static(Args&&... args) {
    class_.def_static(std::forward<Args>(args)..., kInTurn);
    return *this;
  }

  template <typename Getter, typename... Extra>
  BoundClass& def_property_readonly(const char* name, const Getter& getter, const Extra&... extra) {
    class_.def_property_readonly(name, inTurn(getter), py::return_value_policy::reference_internal,
                                 extra...);
    return *this;
  }

  template <typename Getter, typename Setter, typename... Extra>
  BoundClass& def_property(const char* name, const Getter& getter, const Setter& setter,
                           const Extra&... extra) {
    class_.def_property(name, inTurn(getter), inTurn(setter),
                        py::return_value_policy::reference_internal, extra...);
    return *this;
  }

 private:
  static constexpr py::call_guard<LibraryTurn> kInTurn{};

  template <typename Function>
  static py::cpp_function inTurn(const Function& function) {
    return py::cpp_function(py::method_adaptor<T>(function), kInTurn);
  }

  py::class_<T, std::unique_ptr<T, DeleteInTurn<T>>> class_;
};

}  // namespace qarnpy
