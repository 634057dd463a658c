// Reading a model file into a model instance.
#include <algorithm>
#include <iostream>

#include "frontend/Stmt.h"
#include "instance/Console.h"
#include "instance/ModelInstance.h"
#include "instance/PathFunctions.h"
#include "instance/Verbosity.h"
#include "values/Exception.h"

namespace core {

namespace {

// The path without one pair of surrounding double or single quotes.
std::string unquoted(std::string path) {
  if (path.size() >= 2 && (path.front() == '"' || path.front() == '\'') &&
      path.back() == path.front())
    return path.substr(1, path.size() - 2);
  return path;
}

bool holdsRecords(const FlatModel& model) {
  return !model.variables().empty() || !model.constraints().empty() ||
         !model.objectives().empty() || !model.sosSets().empty();
}

}  // namespace

void ModelInstance::read(const std::string& path) {
  std::string file = path;
  std::replace(file.begin(), file.end(), '\\', '/');
  file = unquoted(file);
  // A folder on the way that may not be searched fails as opening the file would.
  if (const std::string failure = statusFailure(file); !failure.empty())
    raise(ErrorKind::IOReadError, "{}: {}", failure, file);
  if (!pathExists(file)) raise(ErrorKind::FileNotFoundError, "{} does not exist", file);
  // A named pipe is read as the include and read statements read it.
  if (!isRegularFile(file) && !isFifo(file))
    raise(ErrorKind::TypeError, "{} is not a regular file", file);
  // Whether the model is empty is decided before any of the file's statements run.
  const bool addsToModel = holdsRecords(model_);
  loadAndRun(file, false, [&] {
    if (addsToModel) {
      writeToStderr(
          "Warning: model is not empty, modeling operations will be added to current model.\n");
    } else {
      setOption("model_name", file);
    }
  });
  if (verbosityLevel() >= 5) {
    flushStandardOutput();
    std::cerr << "Statements: " << sources_.size() << '\n';
    sources_.forEach([](const Stmt& source) { source.print(std::cerr); });
    std::cerr.flush();
  }
}

}  // namespace core
