// Opening, writing and closing the output files of print statements.
#include "instance/OutputFiles.h"

#include "instance/PathFunctions.h"
#include "interp/IndexText.h"
#include "values/Exception.h"

namespace core {

std::fstream& openOutputFile(OutputFileMap& files, const std::string& name,
                             const std::string& mode, const std::string& directory) {
  auto found = files.find(name);
  if (found != files.end()) return *found->second;
  const std::ios_base::openmode openMode = parseOpenMode(mode);
  auto stream = std::make_unique<std::fstream>(joinPath(directory, name), openMode);
  if (!stream->is_open()) raise(ErrorKind::IOWriteError, "failed to open {}", name);
  return *files.emplace(name, std::move(stream)).first->second;
}

void writeOutputLine(std::fstream& stream, const std::string& name, const std::string& text) {
  stream << text << '\n';
  stream.flush();
  if (!stream) {
    // A later statement may find the device writable again.
    stream.clear();
    raise(ErrorKind::IOWriteError, "failed to write {}", name);
  }
}

void closeOutputFile(OutputFileMap& files, const std::string& name) {
  auto found = files.find(name);
  if (found == files.end()) return;
  found->second->close();
  files.erase(found);
}

}  // namespace core
