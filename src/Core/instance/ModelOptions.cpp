// Options of a model instance: the setter, the getter and the model name.
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>

#include "instance/Console.h"
#include "instance/KnownSolvers.h"
#include "instance/ModelInstance.h"
#include "instance/PathFunctions.h"
#include "instance/TextSplit.h"
#include "values/Ascii.h"
#include "values/Exception.h"

namespace core {

namespace {

bool isKey(const std::string& key, const char* name, const char* alias = nullptr) {
  return key == name || (alias && key == alias);
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += ';';
    text += item;
  }
  return text;
}

// Maps -1 to 3 and 0 to 1; every other value, 1 included, gives 0.
int32_t presolveLevelFor(int32_t value) {
  if (value == -1) return 3;
  if (value == 0) return 1;
  return 0;
}

}  // namespace

// Lets stoi read the leading number and then checks what it left over. For " 8 " it stops at
// position 2, the remaining blank is trimmed away and 8 is returned; for "8x" the "x" remains and
// the value is refused.
int32_t wholeNumberOption(const std::string& key, const std::string& value) {
  size_t end = 0;
  int32_t number = 0;
  try {
    number = std::stoi(value, &end);
  } catch (const std::invalid_argument&) {
    // No digits were found: an end of 0 leads to the throw below, so that this case gets the same
    // message as trailing text.
    end = 0;
  } catch (const std::out_of_range&) {
    throw std::out_of_range(fmt::format("option {}: \"{}\" is not a whole number from {} to {}",
                                        key, value, INT_MIN, INT_MAX));
  }
  std::string rest = value.substr(end);
  rtrim(rest);
  if (end == 0 || !rest.empty())
    throw std::invalid_argument(fmt::format("option {}: \"{}\" is not a whole number", key, value));
  return number;
}

std::string modelNameFromPath(const std::string& path) {
  // Copies only up to the first null byte, so nothing behind one gets into the name.
  std::string name(path.c_str(), std::strlen(path.c_str()));
  const size_t slash = name.rfind('/');
  // In "models/diet.qrn" the slash is at 6, so 7 characters go and "diet.qrn" is left for
  // stripExtension.
  if (slash != std::string::npos) name.erase(0, slash + 1);
  return stripExtension(name);
}

// Numbers are parsed before they are stored, so a malformed one throws and leaves the setting as
// it was.
void ModelInstance::setOption(const std::string& key, const std::string& value) {
  if (isKey(key, "model_name", "modelname")) {
    // The value may be a full path: its stem names the model, and its directory becomes the one
    // used by writes that name none.
    modelName_ = modelNameFromPath(value);
    model_.setName(modelName_);
    modelPath_ = value;
    modelDir_ = directoryPart(value);
  } else if (isKey(key, "solver")) {
    std::string lower = asciiLowered(value);
    // The lookup needs lower case, while the error quotes the user's own spelling. As solver_ is
    // assigned only afterwards, an unknown name keeps the earlier choice.
    if (!findKnownSolver(lower)) raise(ErrorKind::ValueError, "unsupported solver {}", value);
    solver_ = lower;
  } else if (isKey(key, "solver_path", "solverpath")) {
    addSolverPaths(value);
  } else if (isKey(key, "solver_options", "solveroptions")) {
    // Options given before any solver settle on the default, which getOption then reports as set.
    // A solver chosen later replaces it, and the options collected so far stay.
    if (solver_.empty()) solver_ = kDefaultSolver;
    solverOptions_.push_back(value);
  } else if (isKey(key, "solver_output")) {
    solverOutput_ = wholeNumberOption(key, value) != 0;
  } else if (isKey(key, "local_path", "localpath")) {
    if (::chdir(value.c_str()) != 0)
      raise(ErrorKind::RuntimeError, "cannot change current directory to {}", value);
  } else if (isKey(key, "debug_level", "debuglevel")) {
    parser_.setDebugLevel(wholeNumberOption(key, value));
  } else if (isKey(key, "presolve")) {
    // The parser and the model each keep a level, and both must get the same one: a value of 0
    // sets level 1 in both.
    const int32_t level = presolveLevelFor(wholeNumberOption(key, value));
    parser_.setPresolveLevel(level);
    model_.setPresolveLevel(level);
  } else if (isKey(key, "pygen") || isKey(key, "output")) {
    parser_.setOption(key, value);
  } else {
    raise(ErrorKind::AttributeError, "unrecognized parameter {}", key);
  }
}

// Covers fewer keys than setOption: solver_output, presolve, debug_level and local_path end in the
// AttributeError. A model name is returned even when it is empty, while the other settings raise
// an error if they are not set.
std::string ModelInstance::getOption(const std::string& key) const {
  if (isKey(key, "model_name", "modelname")) return modelName_;
  if (isKey(key, "solver")) {
    if (solver_.empty()) raise(ErrorKind::RuntimeError, "solver is not set");
    return solver_;
  }
  if (isKey(key, "solver_path", "solverpath")) {
    if (solverPaths_.empty()) raise(ErrorKind::RuntimeError, "solver_path is not set");
    return joined(solverPaths_);
  }
  if (isKey(key, "solver_options", "solveroptions")) {
    if (solverOptions_.empty()) raise(ErrorKind::RuntimeError, "solver_options is not set");
    return joined(solverOptions_);
  }
  if (isKey(key, "pygen") || isKey(key, "output")) {
    auto option = parser_.options().find(key);
    if (option == parser_.options().end()) raise(ErrorKind::RuntimeError, "{} is not set", key);
    return option->second;
  }
  raise(ErrorKind::AttributeError, "unrecognized string parameter");
}

// Each ';'-separated directory is tested as written, before its backslashes
// become '/'; missing and non-directory pieces are reported and skipped, and
// so is one that cannot be looked into, as a folder on PATH may be, with the
// system's reason. The directories named go first, in their order, ahead of
// those named before: the folder a user names last is searched first.
void ModelInstance::addSolverPaths(const std::string& value) {
  std::vector<std::string> named;
  for (std::string piece : splitString(value, ';', false)) {
    if (const std::string failure = statusFailure(piece); !failure.empty()) {
      writeToStderr("Warning: path " + piece + " cannot be searched: " + failure + "\n");
      continue;
    }
    if (!pathFound(piece)) {
      writeToStderr("Warning: path " + piece + " does not exist\n");
      continue;
    }
    if (!isDirectory(piece)) {
      writeToStderr("Warning: path " + piece + " must be a directory\n");
      continue;
    }
    std::replace(piece.begin(), piece.end(), '\\', '/');
    // With a closing '/' on each entry, "/opt/bin" and "/opt/bin/" count as the same directory in
    // the duplicate tests below.
    if (piece.back() != '/') piece += '/';
    if (std::find(named.begin(), named.end(), piece) == named.end())
      named.push_back(std::move(piece));
  }
  // Earlier directories follow unless named again, which moves them forward: with "/a/" and "/b/"
  // kept, naming "/b" gives "/b/", "/a/".
  for (std::string& earlier : solverPaths_)
    if (std::find(named.begin(), named.end(), earlier) == named.end())
      named.push_back(std::move(earlier));
  solverPaths_ = std::move(named);
}

// Compares with the entries as addSolverPaths stored them, so the path must have '/' separators
// and the closing '/'. A path not in the list changes nothing.
void ModelInstance::removeSolverPath(const std::string& path) {
  solverPaths_.erase(std::remove(solverPaths_.begin(), solverPaths_.end(), path),
                     solverPaths_.end());
}

}  // namespace core
