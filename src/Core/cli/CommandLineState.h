// The state one run of the command line shares between its options, its
// start-up and the interactive loop.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "cli/PendingStatement.h"
#include "cli/ScriptInput.h"
#include "instance/ModelInstance.h"

namespace core {

inline constexpr const char* kDefaultModelName = "qarn_default_name";

struct CommandLineState {
  std::unique_ptr<ModelInstance> instance;
  bool scriptMode = false;      // statements come from `script`, not the terminal
  ScriptInput script;           // the -f files
  bool exitAfterWrite = false;  // a `write` command ends the run
  std::string baseDir = ".";    // base directory of model files
  std::string subDir;           // directory part of the last model path
  std::string modelFileName;
  std::string selectedSolver;
  std::string solverSearchPath;  // ';'-separated directories
  std::string solverOptionText;  // the -x value
  std::map<std::string, std::string> optionsBySolver;
  bool solutionAvailable = false;
  PendingStatement pending;  // the statement being gathered
};

}  // namespace core
