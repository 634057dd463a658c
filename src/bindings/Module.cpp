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
  bind_tuple(m);
  bind_qarn(m);
  bind_variable(m);
  bind_constraint(m);
  bind_objective(m);
  bind_dataframe(m);
  m.attr("version") = QARN_VERSION;
  m.attr("banner") = qarn::QARN::banner();
}
