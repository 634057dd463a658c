// The class QARN with the option enumerations IntOption and StrOption, and
// the class QarnModel with the older entry to the command line.
#include <pybind11/stl.h>
#include <qarn/QARN.h>

#include <string>
#include <utility>
#include <vector>

#include "Bindings.h"
#include "BoundClass.h"
#include "EntityBinding.h"
#include "QarnDocs.h"
#include "ReleasedCall.h"

namespace qarnpy {

namespace {

using qarn::QARN;

// The older home of the command line; it holds nothing.
struct QarnModel {};

// Registers the two enumerations whose types the setOption overloads take. Neither calls
// export_values, so a member is reached through its enumeration, as in qp.StrOption.SOLVER, and
// not as a name of the module itself.
void bindOptions(py::module_& m) {
  py::enum_<qarn::IntOption>(m, "IntOption", INTOPTION_ENUM_DOC)
      .value("SOLVER_OUTPUT", qarn::SOLVER_OUTPUT, R"doc(
    ``SOLVER_OUTPUT`` encoding, used to specify whether to output solver logs. 0: do not output solver logs; 1: output solver logs. Default is 1.
)doc");
  // A type apart from IntOption, because the type of the first argument is what lets pybind11
  // choose between the int and the text overload of setOption. A new text option has to be added
  // here before Python can name it.
  py::enum_<qarn::StrOption>(m, "StrOption", STROPTION_ENUM_DOC)
      .value("MODEL_NAME", qarn::MODEL_NAME, R"doc(
    ``MODEL_NAME`` is used to name the model.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.setOption(qp.StrOption.MODEL_NAME, "diet_problem")
)doc")
      .value("SOLVER", qarn::SOLVER, R"doc(
    ``SOLVER`` is used to specify the solver.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.setOption(qp.StrOption.SOLVER, "palvion")
)doc")
      .value("SOLVER_OPTIONS", qarn::SOLVER_OPTIONS, R"doc(
    ``SOLVER_OPTIONS`` is used to specify solver options.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.setOption(qp.StrOption.SOLVER_OPTIONS, "num_threads= 2 print=0")
)doc")
      .value("SOLVER_PATH", qarn::SOLVER_PATH, R"doc(
    ``SOLVER_PATH`` is used to specify the solver path.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> m.setOption(qp.StrOption.SOLVER_PATH, "/usr/local/bin;/usr/bin")
)doc");
}

// A list of one object per handle that `list` gives; the handles are
// gathered without the interpreter lock, so both steps stop on a Ctrl-C.
template <typename Handle>
py::list listedHandles(const QARN& model, std::vector<Handle> (QARN::*list)() const) {
  // Declared outside the lambda because callReleased hands back no result. If the call throws, the
  // vector goes out of scope and no Python list is built.
  std::vector<Handle> handles;
  // The lambda may touch C++ objects and nothing of Python's, since the interpreter lock is not
  // held while it runs.
  callReleased([&] { handles = (model.*list)(); });
  // Builds Python objects, so it has to come after callReleased has taken the interpreter lock
  // back. A keep_alive on the list would not do instead: it would tie the list and not its
  // elements, and a Python list takes no weak reference, which pybind11 needs for that.
  return tiedList(std::move(handles), selfOf(model));
}

// Each handle a getter returns keeps the model's Python object alive.
void bindLookups(BoundClass<QARN>& cls) {
  // In keep_alive<0, 1> the 0 is the returned handle and the 1 is the model the method was called
  // on. A script may therefore drop its last name for the model and go on using the handle.
  cls.def("getConstraint", &QARN::getConstraint, py::arg("name"), py::keep_alive<0, 1>(),
          QARN_GETCONSTRAINT_DOC)
      .def(
          "getConstraints",
          [](const QARN& model) { return listedHandles(model, &QARN::getConstraints); },
          QARN_GETCONSTRAINTS_DOC)
      .def("getObjective", &QARN::getObjective, py::arg("name"), py::keep_alive<0, 1>(),
           QARN_GETOBJECTIVE_DOC)
      .def(
          "getObjectives",
          [](const QARN& model) { return listedHandles(model, &QARN::getObjectives); },
          QARN_GETOBJECTIVES_DOC)
      .def("getVariable", &QARN::getVariable, py::arg("name"), py::keep_alive<0, 1>(),
           QARN_GETVARIABLE_DOC)
      .def(
          "getVariables",
          [](const QARN& model) { return listedHandles(model, &QARN::getVariables); },
          QARN_GETVARIABLES_DOC);
}

}  // namespace

// Builds the model class in steps: enumerations, constructors, lookups, then the calls that load,
// solve and print. The long calls go through callReleased in a small lambda, while the lookups of
// one name are bound directly to the member functions.
void bind_qarn(py::module_& m) {
  // Comes before the class so that the signatures pybind11 writes for setOption show the Python
  // names of the enumerations and not the C++ ones.
  bindOptions(m);

  // Kept in a named variable because bindLookups adds methods to the same class object by
  // reference.
  BoundClass<QARN> cls(m, "QARN", QARN_CLASS_DOC);
  // The name can be given by position alone: QARN("steel") works, while QARN(name="steel") raises
  // a TypeError.
  cls.def(py::init<>(), QARN_INIT_DOC)
      .def(py::init<const std::string&>(), py::arg("name"), py::pos_only(), QARN_INIT_NAME_DOC);
  bindLookups(cls);
  // The path and the text reach these lambdas as C++ strings that pybind11 has already converted,
  // so the work can read them without the interpreter lock. Taking a py::str here would break the
  // rule of callReleased.
  cls.def(
         "read",
         [](QARN& model, const std::string& path) { callReleased([&] { model.read(path); }); },
         py::arg("file_path"), QARN_READ_DOC)
      .def(
          "eval",
          [](QARN& model, const std::string& text) { callReleased([&] { model.eval(text); }); },
          py::arg("text"), QARN_EVAL_DOC)
      .def(
          "setData",
          [](QARN& model, const qarn::DataFrame& frame) {
            // The frame is captured by reference and stays valid because the call's arguments hold
            // its Python object. pybind11 tries overloads in the order they are defined, so an
            // argument that is no qarnpy.DataFrame goes on to setDataFromPandas.
            callReleased([&] { model.setData(frame); });
          },
          py::arg("dataframe"), QARN_SETDATA_MD_DOC)
      .def("setData", &setDataFromPandas, py::arg("dataframe"),
           R"doc(
    Create corresponding param or set parameters for the model from a ``pandas.DataFrame`` data table.

    Parameters:
        dataframe (pandas.DataFrame): Data table object.

    >>> import qarnpy as qp
    >>> m = qp.QARN()
    >>> import pandas as pd
    >>> pdf = pd.DataFrame({"PEOPLE": ["Alice", "Bruno"], "height": [165, 180]})
    >>> m.setData(pdf.set_index("PEOPLE"))
    >>> m.display("height")

    It prints on the process's standard output (not ``sys.stdout``)::

        Name  : height
        Type  : Numb
        Index : List: |1|{"Alice", "Bruno"}
        Entries:
            ["Alice"] -> 165
            ["Bruno"] -> 180
)doc")
      .def("setOption", py::overload_cast<const qarn::IntOption&, int>(&QARN::setOption),
           py::arg("option"), py::arg("value"), QARN_SETOPTION_INTOPTION_DOC)
      .def("setOption",
           py::overload_cast<const qarn::StrOption&, const std::string&>(&QARN::setOption),
           py::arg("option"), py::arg("value"), QARN_SETOPTION_STROPTION_DOC)
      .def(
          "write",
          [](QARN& model, const std::string& directory, const std::string& format) {
            // With write("model/") the format falls back to "nl", which for a model without a name
            // gives model/qarn_default_name.nl.
            callReleased([&] { model.write(directory, format); });
          },
          py::arg("dir_path") = "", py::arg("format") = "nl", QARN_WRITE_DOC)
      .def(
          "solve", [](QARN& model) { callReleased([&] { model.solve(); }); }, QARN_SOLVE_DOC)
      // Static, so that both QARN.startCmd(args) and m.startCmd(args) work.
      .def_static("startCmd", &startCmdFromList,
                  R"doc(
    Execute the interactive command line.

    Args:
        args (list): Command line arguments.

    Returns:
        int: Return value.

    >>> import qarnpy as qp
    >>> qp.QARN.startCmd(["-h"])
    0
)doc")
      .def(
          "display",
          [](const QARN& model, const std::string& name) {
            // The text is printed while the interpreter lock is released, so it cannot go through
            // sys.stdout; redirecting that in Python does not catch it.
            callReleased([&] { model.display(name); });
          },
          py::arg("name") = "", QARN_DISPLAY_DOC);

  // No variable is needed, as the whole class is bound in one chain. The count takes in the
  // program name: start_cmd(2, ["qarn", "-h"]) runs with the one argument -h, which QARN.startCmd
  // takes as ["-h"].
  BoundClass<QarnModel>(m, "QarnModel")
      .def(py::init<>())
      .def_static("start_cmd", &startCmdLegacy,
                  R"doc(
    Execute the interactive command line, deprecated interface.

    Args:
        count (int): Number of arguments to pass on, the first taking the program name's place.
        args (list): Command line arguments.

    Returns:
        int: Return value.

    >>> import qarnpy as qp
    >>> qp.QarnModel.start_cmd(2, ["qarn", "-h"])
    0
)doc");
}

}  // namespace qarnpy
