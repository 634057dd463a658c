// The class Constraint: a constraint symbol of a model or one of its rows.
#include <qarn/Constraint.h>

#include "Bindings.h"
#include "ConstraintDocs.h"
#include "EntityBinding.h"

namespace qarnpy {

// Publishes one Python class that serves both for a constraint symbol and for a single row of it,
// so what indexing, iterating or finding on a symbol yields has the same methods and properties
// again. The steps from a symbol to its rows go by position, in sequence or by index, and each
// ties the lifetime of its source to its result. The properties then read one row or the symbol
// through member pointers. All registrations pass through BoundClass, which adds the library turn
// to each call; the docstrings are partly literals here and partly constants from
// ConstraintDocs.h.
void bind_constraint(py::module_& m) {
  using qarn::Constraint;
  // keep_alive<0, 1> makes the returned object (0) hold the object it was called on (1), so
  // m.getConstraint("Time")[0] keeps its unnamed symbol alive. __getitem__ takes std::size_t, so
  // pybind11 rejects cons[-1] with a TypeError instead of counting from the end. There is no
  // __bool__, so Python takes truth from __len__ and a symbol of length 0 tests false. There is no
  // __str__ either, so print shows the text of __repr__. The properties have no setters, and
  // assigning to one raises AttributeError. Each def returns the BoundClass itself, which lets the
  // registrations form one chain.
  BoundClass<Constraint>(m, "Constraint", CONSTRAINT_CLASS_DOC)
      .def("__getitem__", py::overload_cast<std::size_t>(&Constraint::get, py::const_),
           py::arg("position"), py::keep_alive<0, 1>(), CONSTRAINT_GETITEM_DOC)
      .def("__iter__", &makeEntityIterator<Constraint>, py::keep_alive<0, 1>(),
           R"doc(
    When the constraint entity is a collection of constraints, iterates over the constraint collection.

    A ``for`` loop may be used.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('set STAGE := {"reheat", "roll"}; param avail[STAGE] := <"reheat"> 35, <"roll"> 40;'
    ...        'var bands >= 0; var coils >= 0; subto Time: forall {s in STAGE} bands / 200 + coils / 140 <= avail[s];')
    >>> for con in m.getConstraint("Time"):
    ...     print(con.name)
    Time_1
    Time_2
)doc")
      .def("__len__", &entityLen<Constraint>,
           R"doc(
    When the constraint entity is a collection of constraints, returns the size of the constraint collection.

    Returns:
        int: Size of the constraint collection.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('set STAGE := {"reheat", "roll"}; param avail[STAGE] := <"reheat"> 35, <"roll"> 40;'
    ...        'var bands >= 0; var coils >= 0; subto Time: forall {s in STAGE} bands / 200 + coils / 140 <= avail[s];')
    >>> len(m.getConstraint("Time"))
    2
)doc")
      .def("__repr__", &entityRepr<Constraint>,
           R"doc(
    Returns the string representation of the constraint collection.

    For a collection, the text names the symbol and counts its constraints; for a
    specific constraint, it shows the constraint.

    Returns:
        str: Text of the collection or of the constraint.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('set STAGE := {"reheat", "roll"}; param avail[STAGE] := <"reheat"> 35, <"roll"> 40;'
    ...        'var bands >= 0; var coils >= 0; subto Time: forall {s in STAGE} bands / 200 + coils / 140 <= avail[s];')
    >>> cons = m.getConstraint("Time")
    >>> print(cons)
    <Symbol Time with 2 Constraints>
    >>> for con in cons:
    ...     print(con)
    <Constraint Time_1: 0.00714286*coils +0.005*bands <= 35>
    <Constraint Time_2: 0.00714286*coils +0.005*bands <= 40>
)doc")
      .def_property_readonly("body", &Constraint::body, CONSTRAINT_BODY_DOC)
      .def_property_readonly("expr", &Constraint::expr, CONSTRAINT_EXPR_DOC)
      .def("find", &findByArgs<Constraint>, py::keep_alive<0, 1>(),
           R"doc(
    When the constraint entity is a collection of constraints, returns the specific constraint indexed by ``Tuple``.

    Args:
        index (Tuple): Index of the constraint; plain values may be given in its place.

    Returns:
        Constraint: The constraint with that index.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.eval('set STAGE := {"reheat", "roll"}; param avail[STAGE] := <"reheat"> 35, <"roll"> 40;'
    ...        'var bands >= 0; var coils >= 0; subto Time: forall {s in STAGE} bands / 200 + coils / 140 <= avail[s];')
    >>> cons = m.getConstraint("Time")
    >>> cons.find(qp.Tuple(["reheat"])).name
    'Time_1'
    >>> cons.find("roll").name
    'Time_2'
)doc")
      .def_property_readonly("name", &Constraint::name, CONSTRAINT_NAME_DOC)
      .def_property_readonly("num_instances", &Constraint::numInstances,
                             CONSTRAINT_NUM_INSTANCES_DOC)
      .def_property_readonly("lb", &Constraint::lb, CONSTRAINT_LB_DOC)
      .def_property_readonly("ub", &Constraint::ub, CONSTRAINT_UB_DOC)
      .def_property_readonly("lbs", &Constraint::lbs, CONSTRAINT_LBS_DOC)
      .def_property_readonly("ubs", &Constraint::ubs, CONSTRAINT_UBS_DOC)
      .def_property_readonly("lslack", &Constraint::lslack, CONSTRAINT_LSLACK_DOC)
      .def_property_readonly("uslack", &Constraint::uslack, CONSTRAINT_USLACK_DOC)
      .def_property_readonly("slack", &Constraint::slack, CONSTRAINT_SLACK_DOC)
      .def_property_readonly("value", &Constraint::value, CONSTRAINT_VALUE_DOC);
}

}  // namespace qarnpy
