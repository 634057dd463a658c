// The static members of qarn::QARN that need no model: the command line and
// the banner. The command line returns its status on every path, so the
// host process goes on.
#include "cli/CommandLine.h"
#include "qarn/QARN.h"

namespace qarn {

int QARN::startCmd(int argc, char** argv) { return core::runCommandLine(argc, argv); }

std::string QARN::banner() { return core::buildBanner(); }

}  // namespace qarn
