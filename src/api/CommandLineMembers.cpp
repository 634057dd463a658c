// The static members of qarn::QARN that need no model: the command line and
// the banner.
#include "qarn/QARN.h"
#include "values/Exception.h"

namespace qarn {

int QARN::startCmd(int, char**) {
  core::raise(core::ErrorKind::NotImplementedError, "the command line is not built yet");
}

std::string QARN::banner() {
  core::raise(core::ErrorKind::NotImplementedError, "the command line is not built yet");
}

}  // namespace qarn
