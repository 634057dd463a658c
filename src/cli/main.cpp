// The qarn program: the command line of libqarn.
#include <csignal>

#include "cli/CommandLine.h"
#include "cli/ProgramOutput.h"
#include "values/EndingSignals.h"
#include "values/StandardStreams.h"

int main(int argc, char** argv) {
  // A file the run opens must not take the place of a closed standard stream.
  core::openClosedStandardStreams();
  // A write past the file size limit then fails with an error the session
  // reports and survives, rather than ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // The program owns its signals: one that ends the run ends it with what
  // finished statements printed written out and the terminal as it was.
  core::EndingSignals::catchForWholeRun();
  const core::ProgramOutput output;
  return core::runCommandLine(argc, argv);
}
