// The help text and the working-directory commands.
#include "instance/HelpText.h"

#include <unistd.h>

#include <iostream>

#include "instance/KnownSolvers.h"
#include "instance/PathFunctions.h"
#include "values/Exception.h"

namespace core {

namespace {

// Ends inside the "option solver [arg];" entry, because printHelp puts one example line per known
// solver right behind it; text added at the end here would come between that entry and its
// examples. The default solver is spelt out in the text, so a change of kDefaultSolver has to be
// made here as well.
constexpr const char* kCommandLineHelp =
    "\n"
    "Description of command line parameters:\n"
    "\n"
    "  -f, --file scriptfile      Read interactive commands from a file.\n"
    "  -m, --model modelfile      Read the model file directly with command line.\n"
    "  -o, --output nl            Read from the file into the model only evaluates and writes the "
    "NL file.\n"
    "  -o, --output sol           Read the model from the file and solve the output SOL file.\n"
    "  -s, --solver solver        Specify solver, it should be used with -m option.\n"
    "  -x, --solver_options opts  Specify solver parameters with the format like: -x \"logs=1 "
    "thread=2\".\n"
    "  -h, --help                 Output Help Information.\n"
    "  -v, --version              Output Version Information.\n"
    "\n"
    "\n"
    "Description of interactive instructions:\n"
    "\n"
    "model [filepath];\n"
    "  Input model to optimize.\n"
    "  > model path/to/file.qarn;\n"
    "\n"
    "option solver [arg];\n"
    "  Specify solver for optimization.\n"
    "  Default is [palvion].\n";

// Starts with an empty line, which closes the solver examples printed before it. The option
// examples below are fixed text: a solver added to the table gets no "_options" line here by
// itself.
constexpr const char* kCommandsHelp =
    "\n"
    "solve;\n"
    "  Optimize the model by the specified solver.\n"
    "  > solve;\n"
    "\n"
    "option solver_path [arg];\n"
    "  Specify path to the solver.\n"
    "  > option solver_path ./;\n"
    "\n"
    "option filepath [arg];\n"
    "  Specify path to the input model.\n"
    "  > option filepath ./;\n"
    "\n"
    "option [arg1]_options [arg2];\n"
    "  Assign a std::string specifying their parameter values.\n"
    "  > option model_name 'diet';\n"
    "  > option palvion_options 'print=1 method=-1 num_threads=8';\n"
    "  > option ipopt_options 'print_level=5 max_iter=400';\n"
    "  > option cbc_options 'log=1';\n"
    "  > option scip_options '-c display/verblevel=1';\n"
    "  > option knitro_options 'algorithm=2';\n"
    "  > option gurobi_options 'method=2';\n"
    "  > option cplex_options 'display=2';\n"
    "  > option bonmin_options 'print_level=1';\n"
    "  > option gecode_options 'outlev=1';\n"
    "  > option ilogcp_options 'outlev=1';\n"
    "  > option jacop_options 'outlev=1';\n"
    "\n"
    "write [format]\n"
    "  Write model to file with specified format.\n"
    "  > write nl;\n"
    "  > write mps;\n"
    "  > write lp;\n"
    "  Default is [nl].\n"
    "\n"
    "display;\n"
    "  Output optimization result.\n"
    "  > display;\n"
    "  Output set or parameter.\n"
    "  > display [set/parameter name];\n"
    "\n"
    "cd [path];\n"
    "  Change current working path.\n"
    "  > cd ./;\n"
    "\n"
    "pwd;\n"
    "  Output current working path.\n"
    "  > pwd;\n"
    "\n"
    "clear or reset [arg1];\n"
    "  Reset internal model and all input options.\n"
    "  > clear/reset;\n"
    "  Reset internal model.\n"
    "  > clear/reset model;\n"
    "  Reset all input options.\n"
    "  > clear/reset options;\n"
    "\n"
    "help;\n"
    "  Print out application usage.\n"
    "  > help;\n"
    "\n"
    "version;\n"
    "  Print out version info and build date.\n"
    "  > version;\n"
    "\n"
    "exit;\n"
    "  Exit application.\n"
    "  > exit;\n"
    "\n";

}  // namespace

// Prints three pieces in a fixed order: the opening text, lines generated from the solver table,
// and the remaining commands.
void printHelp() {
  std::cout << kCommandLineHelp;
  // Taken from the table in its order, so the first line is "  > option solver palvion;" and a new
  // row shows up without a change to the text.
  for (const KnownSolver& solver : knownSolvers())
    std::cout << "  > option solver " << solver.first << ";\n";
  // One flush at the end covers all three pieces, as none of the earlier writes forces the stream
  // out.
  std::cout << kCommandsHelp << std::flush;
}

void printWorkingDirectory() {
  // Room for a path of 1023 bytes and its closing null; getcwd fails on a longer one, and the
  // empty line is printed instead.
  char buffer[1024];
  if (::getcwd(buffer, sizeof buffer))
    std::cout << buffer << '\n';
  else
    std::cout << '\n';
}

void changeDirectory(const std::string& path) {
  // Tested first, so that a wrong path gets an error that names it, before the working directory
  // is touched.
  if (!isDirectory(path)) raise(ErrorKind::ValueError, "{} is not a directory", path);
  // Left for this line are the empty path, refused without calling chdir, and a directory that
  // exists but cannot be entered, for example for lack of permission. The change holds for the
  // whole process, so relative paths used afterwards, by other models too, start from the new
  // directory.
  if (path.empty() || ::chdir(path.c_str()) != 0) raise(ErrorKind::RuntimeError, "cd failed");
}

}  // namespace core
