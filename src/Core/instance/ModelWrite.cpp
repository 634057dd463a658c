// Writing the model of a model instance to a file.
#include <algorithm>
#include <iostream>
#include <set>
#include <string>

#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "instance/PathFunctions.h"
#include "instance/Verbosity.h"
#include "values/AtomicFile.h"
#include "values/Exception.h"
#include "values/Immortal.h"

namespace core {

namespace {

// The source-text format writes the statement sources and has no writer code.
constexpr int32_t kSourceText = -1;

struct FormatWord {
  const char* word;
  int32_t code;
};

constexpr FormatWord kFormats[] = {
    {"qrn", kSourceText}, {"nl", kWriteNl}, {"mps", kWriteMps}, {"lp", kWriteLp}, {"flat", kWriteFlat}};

const FormatWord* findFormat(const std::string& word) {
  for (const FormatWord& format : kFormats)
    if (word == format.word || word == std::string(".") + format.word) return &format;
  return nullptr;
}

const char* extensionOf(int32_t code) {
  switch (code) {
    case kWriteLp:
      return ".lp";
    case kWriteMps:
      return ".mps";
    case kWriteFlat:
      return ".flat";
    default:
      return ".nl";
  }
}

// Solvers that take a vector-mode model in their own form, so none is written.
bool skipsVectorModels(const std::string& solver) {
  static const Immortal<std::set<std::string>> solvers(std::set<std::string>{"admm"});
  return solvers->count(solver) > 0;
}

// The output directory with '/' separators and no trailing '/' (except "/").
std::string outputDirectory(std::string directory) {
  std::replace(directory.begin(), directory.end(), '\\', '/');
  if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

}  // namespace

void ModelInstance::write(const std::string& directory, const std::string& formatWord) {
  if (modelName_.empty()) raise(ErrorKind::RuntimeError, "model name is not specify");
  const FormatWord* format = findFormat(formatWord);
  if (!format) raise(ErrorKind::ValueError, "format not support");
  const bool sourceText = format->code == kSourceText;
  if (!sourceText) {
    writeFormat_ = format->code;
    if (format->code == kWriteFlat) model_.nameParameters();
  }
  const bool vectorMode = parser_.getModelMode() == IRActionController::kVectorMode;
  if (vectorMode && skipsVectorModels(solver_)) return;
  if (vectorMode) model_.toScalar(parser_, model_);

  const std::string outDir = modelFolder(directory);
  if (!pathExists(outDir)) raise(ErrorKind::FileNotFoundError, "{} does not exist", outDir);
  if (!isDirectory(outDir)) raise(ErrorKind::NotDirectoryError, "{} is not a directory", outDir);
  const FolderHold hold = holdModelFolder(directory);
  const std::string base = joinPath(outDir, modelName_);
  // Source text is no model for a solver: the recorded model file stays.
  if (sourceText) {
    writeModelFile(base + ".qrn", true);
    return;
  }
  const std::string file = base + extensionOf(writeFormat_);
  solutionFile_ = base + ".sol";
  modelFile_.clear();
  writeModelFile(file, false);
  modelFile_ = file;
  lastWriteDirectory_ = directory;
  lastWriteWord_ = formatWord;
  lastWriteFormat_ = writeFormat_;
}

std::string ModelInstance::modelFolder(const std::string& directory) const {
  return outputDirectory(directory.empty() ? modelDir_ : directory);
}

FolderHold ModelInstance::holdModelFolder(const std::string& directory) {
  return FolderHold(folderLock_, modelFolder(directory));
}

void ModelInstance::writeModelFile(const std::string& file, bool sourceText) {
  if (verbosityLevel() > 0) std::cout << "Writing [" << file << "]" << std::endl;
  // The earlier file stays as it was until the new one is complete.
  AtomicFile out(file);
  if (!out.isOpen()) raiseFileOpenError(file, out.openFailure());
  if (sourceText) {
    // The include statements are written, not the sources they brought in.
    sources_.forEach([&](const Stmt& source) {
      if (!source.byIncludeStatement()) out.write(source.text());
    });
  } else {
    model_.write(out, writeFormat_, "");
  }
  out.commit();
}

}  // namespace core
