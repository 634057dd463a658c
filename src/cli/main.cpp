// The qarn program: the command line of libqarn.
#include <csignal>

#include "cli/CommandLine.h"
#include "values/StandardStreams.h"

int main(int argc, char** argv) {
  // A file the run opens must not take the place of a closed standard stream.
  core::openClosedStandardStreams();
  // A write past the file size limit then fails with an error the session
  // reports and survives, rather than ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  return core::runCommandLine(argc, argv);
}
