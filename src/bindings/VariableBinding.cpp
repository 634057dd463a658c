// The class Variable and the enumeration Integrality.
#include <pybind11/stl.h>
#include <qarn/Variable.h>

#include <exception>
#include <string>

#include "Bindings.h"
#include "EntityBinding.h"
#include "VariableDocs.h"

namespace qarnpy {

namespace {

using qarn::Variable;

// A Tuple of its own with the cells of `index`, so that assigning a cell in
// Python cannot change a variable's key behind its symbol. A cell that holds
// neither a number nor a text stays empty.
qarn::Tuple copyOfIndex(const qarn::Tuple& index) {
  const std::size_t size = index.getSize();
  // Starts with the full length so that positions agree with the source: when cell 1 of three is
  // skipped, the third value still lands at position 2.
  qarn::Tuple copy(size);
  for (std::size_t i = 0; i < size; ++i) {
    // The cells are addressed by int while the size is a std::size_t, so the conversion is written
    // out once for both calls.
    const int position = static_cast<int>(i);
    // The try stands inside the loop, so a cell that cannot be copied costs just that cell. With a
    // text, an empty cell and a number, the pass for i = 1 throws and is dropped, and the pass for
    // i = 2 still copies the number.
    try {
      copy.set(position, index.get(position));
    } catch (const std::exception&) {
    }
  }
  // Returned by value, so Python owns the new object and the index property needs no keep_alive to
  // the variable.
  return copy;
}

// The using directive sits inside the function so that short names such as INTEGER and BINARY do
// not spread to the rest of the source.
void bindIntegrality(py::module_& m) {
  using namespace qarn::var;
  py::enum_<Integrality>(m, "Integrality", INTEGRALITY_ENUM_DOC)
      .value("CONTINUOUS", CONTINUOUS, INTEGRALITY_CONTINUOUS_DOC)
      .value("INTEGER", INTEGER, INTEGRALITY_INTEGER_DOC)
      .value("BINARY", BINARY, INTEGRALITY_BINARY_DOC)
      .value("IMPLICIT", IMPLICIT, INTEGRALITY_IMPLICIT_DOC)
      .value("AUXILIARY", AUXILIARY, INTEGRALITY_AUXILIARY_DOC);
}

}  // namespace

// Binds one class for both a symbol and a single variable. Indexing, iterating and find return
// objects tied to the handle they came from, which QARN.getVariable has tied to the model. In
// m.getVariable("Make")[1] the variable thus keeps Make alive, and Make keeps m.
void bind_variable(py::module_& m) {
  // The enumeration must be known to pybind11 before a script reads integrality, or the returned
  // value could not be converted. Registering it first also puts its Python name in that
  // property's signature.
  bindIntegrality(m);

  // Getter and setter share one C++ name, so overload_cast picks them apart: no argument with
  // py::const_ is the getter, one argument the setter. The position in __getitem__ is unsigned, so
  // make[-1] raises a TypeError and does not count from the end. value has no setter, and
  // assigning it raises an AttributeError; setValue is the way to change it. The two fix overloads
  // differ by their number of arguments.
  BoundClass<Variable>(m, "Variable", VARIABLE_CLASS_DOC)
      .def("__getitem__", py::overload_cast<std::size_t>(&Variable::get, py::const_),
           py::keep_alive<0, 1>(), VARIABLE_GETITEM_DOC)
      .def("__iter__", &makeEntityIterator<Variable>, py::keep_alive<0, 1>(),
           R"doc(
    When the decision variable entity is a collection of decision variables, iterates over the decision variables.

    A ``for ... in`` loop can be used.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> for var in m.getVariable("Make"):
    ...     print(var.name)
    Make["bands"]
    Make["coils"]
    Make["plate"]
)doc")
      .def("__len__", &entityLen<Variable>,
           R"doc(
    When the decision variable entity is a collection of decision variables, returns the size of the collection.

    The built-in ``len`` can be used.

    Returns:
        int: Size of the decision variable collection.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> len(m.getVariable("Make"))
    3
)doc")
      .def("__repr__", &entityRepr<Variable>,
           R"doc(
    Returns the string representation of the decision variable collection, or of the specific decision variable.

    The object can be printed directly.

    Returns:
        str: Text of the collection or of the decision variable.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> make = m.getVariable("Make")
    >>> print(make)
    <Symbol Make with 3 variables>
    >>> print(make[1])
    <Variable Make["coils"]: real [lb, ub, val] = [500.000000, 4000.000000, 0.000000]>
)doc")
      .def("find", &findByArgs<Variable>, py::keep_alive<0, 1>(),
           R"doc(
    When the decision variable entity is a collection of decision variables, returns the decision variable indexed by ``Tuple``.

    Args:
        index (Tuple): Index of the decision variable; plain values may be given in its place.

    Returns:
        Variable: The decision variable with that index.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('var Make[{"bands", "coils", "plate"}] >= 500 <= 4000;')
    >>> make = m.getVariable("Make")
    >>> make.find(qp.Tuple(["coils"])).name
    'Make["coils"]'
    >>> make.find("coils").name
    'Make["coils"]'
)doc")
      .def_property("name", py::overload_cast<>(&Variable::name, py::const_),
                    py::overload_cast<const std::string&>(&Variable::name), VARIABLE_NAME_DOC)
      .def_property("init", py::overload_cast<>(&Variable::init, py::const_),
                    py::overload_cast<double>(&Variable::init), VARIABLE_INIT_DOC)
      .def_property("lb", py::overload_cast<>(&Variable::lb, py::const_),
                    py::overload_cast<double>(&Variable::lb), VARIABLE_LB_DOC)
      .def_property("ub", py::overload_cast<>(&Variable::ub, py::const_),
                    py::overload_cast<double>(&Variable::ub), VARIABLE_UB_DOC)
      .def_property_readonly("value", &Variable::value, VARIABLE_VALUE_DOC)
      .def_property_readonly("num_instances", &Variable::numInstances, VARIABLE_NUM_INSTANCES_DOC)
      .def_property_readonly("integrality", &Variable::integrality, VARIABLE_INTEGRALITY_DOC)
      .def_property_readonly(
          "index", [](const Variable& variable) { return copyOfIndex(variable.index()); },
          VARIABLE_INDEX_DOC)
      .def_property_readonly("lrc", &Variable::lrc, VARIABLE_LRC_DOC)
      .def_property_readonly("urc", &Variable::urc, VARIABLE_URC_DOC)
      .def_property_readonly("rc", &Variable::rc, VARIABLE_RC_DOC)
      .def_property_readonly("status", &Variable::status, VARIABLE_STATUS_DOC)
      .def("fix", py::overload_cast<>(&Variable::fix), VARIABLE_FIX_DOC)
      .def("fix", py::overload_cast<double>(&Variable::fix), py::arg("value"),
           VARIABLE_FIX_VALUE_DOC)
      .def("unfix", &Variable::unfix, VARIABLE_UNFIX_DOC)
      .def("setValue", &Variable::setValue, py::arg("value"), VARIABLE_SET_VALUE_DOC);
}

}  // namespace qarnpy
