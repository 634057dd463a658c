// The module qarnpy: its translation of errors, the classes of the public
// API in a fixed order, then its version and banner. PYBIND11_MODULE refuses
// an interpreter other than the one the module was built for, with
// ImportError "Python version mismatch: ...", before anything else runs.
#include <qarn/QARN.h>

#include "Bindings.h"
#include "ModuleDocs.h"

PYBIND11_MODULE(qarnpy, m) {
  using namespace qarnpy;
  m.doc() = MODULE_DOC;
  registerErrorTranslation();
  // The classes, enumerations and functions name as their module the
  // package they are used through (qarnpy.Tuple), as help() and doctest
  // look for them there: pybind11 takes a scope's __module__ before its
  // __name__, which stays qarnpy.qarnpy.
  m.attr("__module__") = "qarnpy";
  bind_tuple(m);
  bind_qarn(m);
  bind_variable(m);
  bind_constraint(m);
  bind_objective(m);
  bind_dataframe(m);
  py::delattr(m, "__module__");
  m.attr("version") = QARN_VERSION;
  m.attr("banner") = qarn::QARN::banner();
}
