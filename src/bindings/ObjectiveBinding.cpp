// The class Objective: an objective of a model. It has no indexing and no
// find; iteration, len and repr work as for the other entities.
#include <qarn/Objective.h>
#include <qarn/Variable.h>

#include "Bindings.h"
#include "EntityBinding.h"
#include "ObjectiveDocs.h"

namespace qarnpy {

// Exposes qarn::Objective to Python as a class whose data are read-only properties: an access runs
// the C++ getter, and an assignment raises AttributeError. Most getters are bound directly; the
// message and the variable list pass through lambdas that shape the result for Python first.
void bind_objective(py::module_& m) {
  using qarn::Objective;
  // The keep_alive<0, 1> on __iter__ ties argument 1, the Objective, to the returned iterator: in
  // a loop over a temporary such as m.getObjective(...), nothing else may hold the object while
  // the iterator is in use.
  BoundClass<Objective>(m, "Objective", OBJECTIVE_CLASS_DOC)
      .def("__iter__", &makeEntityIterator<Objective>, py::keep_alive<0, 1>())
      .def("__len__", &entityLen<Objective>)
      .def("__repr__", &entityRepr<Objective>)
      .def_property_readonly("is_scalar", &Objective::isScalar, OBJECTIVE_IS_SCALAR_DOC)
      .def_property_readonly("expr", &Objective::expr, OBJECTIVE_EXPR_DOC)
      .def_property_readonly("name", &Objective::name, OBJECTIVE_NAME_DOC)
      .def_property_readonly("value", &Objective::value, OBJECTIVE_VALUE_DOC)
      .def_property_readonly("mstatus", &Objective::mstatus, OBJECTIVE_MSTATUS_DOC)
      .def_property_readonly("sstatus", &Objective::sstatus, OBJECTIVE_SSTATUS_DOC)
      .def_property_readonly("exitcode", &Objective::exitcode, OBJECTIVE_EXITCODE_DOC)
      .def_property_readonly(
          "message", [](const Objective& objective) { return readableStr(objective.message()); },
          OBJECTIVE_MESSAGE_DOC)
      .def_property_readonly("result", &Objective::result, OBJECTIVE_RESULT_DOC)
      .def_property_readonly(
          "xref",
          [](const Objective& objective) { return tiedList(objective.xref(), selfOf(objective)); },
          OBJECTIVE_XREF_DOC)
      .def_property_readonly("minimization", &Objective::minimization, OBJECTIVE_MINIMIZATION_DOC);
}

}  // namespace qarnpy
