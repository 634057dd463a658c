// Starting a solver program: its argument words, finding it in the solver
// directories and running it without a shell.
//
//   SolverLaunch launch = solverLaunch("cbc", kWriteNl, "m.nl", {"log=1"});
//   std::string program = findSolverProgram({"/usr/bin/"}, launch.executable);
//   ProgramRun run = runProgram(program, launch.arguments, /*quiet=*/false);
//   if (run.end == ProgramEnd::Failed) report(run.failure);  // "exited with status 3"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The words of one solver option string: blanks separate words, single or
// double quotes group blanks into a word and are removed; nothing else is
// special. ValueError for a quote that is not closed.
std::vector<std::string> splitOptionWords(std::string_view text);

struct SolverLaunch {
  // The program name searched for in the solver directories.
  std::string executable;
  // The words behind the program path: model argument, the solver's own
  // arguments and the option words.
  std::vector<std::string> arguments;
};

// The launch of `solver` (a known-solver name; an unknown one gets no
// arguments) on `modelFile` written with `writeFormat`.
SolverLaunch solverLaunch(const std::string& solver, int32_t writeFormat,
                          const std::string& modelFile, const std::vector<std::string>& optionWords);

// The first directory + executable that is a regular file with execute
// permission. A candidate that is there but cannot run (a directory, a
// broken link, a file without execute permission) gets a warning on
// standard error, "Warning: bin/cbc is not executable (a directory)", and
// the search goes on. RuntimeError listing every candidate tried when none is.
std::string findSolverProgram(const std::vector<std::string>& directories,
                              const std::string& executable);

enum class ProgramEnd {
  Succeeded,    // started and exited with status 0
  Failed,       // not started, or ended otherwise
  Interrupted,  // stopped by a Ctrl-C (SIGINT), or a signal that ends this process
};

struct ProgramRun {
  ProgramEnd end = ProgramEnd::Succeeded;
  // How a failed program ended: "exited with status 3", "terminated by
  // signal 11 (Segmentation fault)", "could not be started: No such file or
  // directory"; empty unless `end` is Failed.
  std::string failure;
};

// Runs `program` with `arguments` (argv[0] is the program path) and waits
// for it. It leads a process group of its own and reads its standard input
// from /dev/null; `quiet` sends its standard output and error there too. A
// SIGINT meanwhile is passed on to its whole group, which is terminated, then
// killed when a process of it is still running a few seconds later; so are
// SIGHUP, SIGQUIT and SIGTERM, which this process then takes as it would have.
// The program is reaped in every case, and the terminal stays with this process.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      bool quiet);

}  // namespace core
