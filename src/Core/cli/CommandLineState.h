// The state one run of the command line shares between its options, its
// start-up and the interactive loop.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "instance/ModelInstance.h"

namespace core {

// Open double quotes and brackets of the statement being gathered, innermost last.
using NestingStack = std::vector<char>;

inline constexpr const char* kDefaultModelName = "qarn_default_name";

// One file of the batch script, in the order the script holds them.
struct ScriptFile {
  std::string name;   // as given to -f
  int64_t lines = 0;  // script lines it takes, its "exit;" line included
};

struct CommandLineState {
  std::unique_ptr<ModelInstance> instance;
  bool scriptMode = false;  // statements come from `script`, not the terminal
  std::stringstream script;
  // Where the lines of `script` came from.
  std::vector<ScriptFile> scriptFiles;
  bool exitAfterWrite = false;  // a `write` command ends the run
  std::string baseDir = ".";    // base directory of model files
  std::string subDir;           // directory part of the last model path
  std::string modelFileName;
  std::string selectedSolver;
  std::string solverSearchPath;  // ';'-separated directories
  std::string solverOptionText;  // the -x value
  std::map<std::string, std::string> optionsBySolver;
  bool solutionAvailable = false;
  std::vector<std::string> pendingLines;
  NestingStack nestingStack;
};

}  // namespace core
