// Opening, writing and closing the output files of print statements.
#include "instance/OutputFiles.h"

#include "instance/PathFunctions.h"
#include "interp/IndexText.h"
#include "values/Exception.h"

namespace core {

namespace {

// The append bit is tested first, so it wins over the read bit; a mode with neither of them
// replaces the file.
AtomicFile::Mode fileModeOf(std::ios_base::openmode mode) {
  if (mode & std::ios_base::app) return AtomicFile::Mode::Append;
  if (mode & std::ios_base::in) return AtomicFile::Mode::ReadOnly;
  return AtomicFile::Mode::Replace;
}

}  // namespace

AtomicFile& openOutputFile(OutputFileMap& files, const std::string& name, const std::string& mode,
                           const std::string& directory) {
  auto found = files.find(name);
  // An open file is returned before the mode word is parsed, so `mode` and `directory` count only
  // when the name is first opened.
  if (found != files.end()) return *found->second;
  const AtomicFile::Mode fileMode = fileModeOf(parseOpenMode(mode));
  auto file = std::make_unique<AtomicFile>(joinPath(directory, name), fileMode);
  // The map takes the file only after this test, so a failed opening leaves no entry behind.
  if (!file->isOpen())
    raise(ErrorKind::IOWriteError, "failed to open {}: {}", file->path(), file->openFailure());
  return *files.emplace(name, std::move(file)).first->second;
}

void writeOutputLine(OutputFileMap& files, const std::string& name, const std::string& text) {
  // The name must have been opened before: at() throws std::out_of_range for an unknown one.
  AtomicFile& file = *files.at(name);
  try {
    file.write(text);
    file.write("\n");
    // The first line of a "w" file puts it in place of the earlier file.
    file.commitKeepingOpen();
  } catch (const Exception&) {
    // Erasing destroys the object behind `file`, so nothing may use that reference afterwards.
    if (!file.isOpen()) files.erase(name);
    throw;
  }
}

void closeOutputFile(OutputFileMap& files, const std::string& name) {
  auto found = files.find(name);
  if (found == files.end()) return;
  files.erase(found);
}

}  // namespace core
