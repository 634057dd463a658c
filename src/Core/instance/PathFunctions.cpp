// Path joining, existence tests, directory normal form, extensions, and
// clearing the way for files about to be written.
#include "instance/PathFunctions.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "values/Exception.h"

namespace core {

namespace fs = std::filesystem;

std::string joinPath(const std::string& dir, const std::string& file) {
  if (!file.empty() && file.front() == '/') return file;
  if (dir.empty()) return file;
  if (dir.back() == '/') return dir + file;
  return dir + "/" + file;
}

namespace {

// With an error code, fs::status gives the type none when it fails for a reason other than
// absence, so none does not count as an entry.
bool namesAnEntry(const fs::file_status& status) {
  return status.type() != fs::file_type::not_found && status.type() != fs::file_type::none;
}

}  // namespace

bool pathExists(const std::string& path) { return path.empty() || namesAnEntry(fs::status(path)); }

// The overload with an error code does not throw on a failed status, which is what sets this apart
// from pathExists.
bool pathFound(const std::string& path) {
  if (path.empty()) return true;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return !error && namesAnEntry(status);
}

std::string statusFailure(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // A missing path sets `error` too, so the type is tested as well; without that, plain absence
  // would be reported as a failure.
  if (!error || status.type() == fs::file_type::not_found) return {};
  return error.message();
}

bool isDirectory(const std::string& path) {
  if (path.empty()) return true;
  // pathExists goes first and lets its filesystem_error through, so an unknown status does not
  // pass for "not a directory".
  return pathExists(path) && fs::is_directory(fs::status(path));
}

bool isRegularFile(const std::string& path) {
  if (path.empty()) return true;
  return pathExists(path) && fs::is_regular_file(fs::status(path));
}

// The empty path is no FIFO, although the other tests accept it.
bool isFifo(const std::string& path) {
  return !path.empty() && pathExists(path) && fs::is_fifo(fs::status(path));
}

void raiseFileOpenError(const std::string& path, const std::string& reason) {
  raise(ErrorKind::IOWriteError, "open file error: {}: {}", path, reason);
}

void removeOldFiles(const std::vector<std::string>& paths) {
  // Every path is checked before the first unlink, so a folder at the last one still leaves the
  // earlier files in place.
  for (const std::string& path : paths) {
    std::error_code unknown;
    if (fs::is_directory(path, unknown)) raiseFileOpenError(path, std::strerror(EISDIR));
  }
  // unlink, unlike remove, leaves a folder alone, even one made meanwhile.
  for (const std::string& path : paths) unlink(path.c_str());
}

std::string normalizeDirPath(const std::string& path) {
  if (path.empty()) return {};
  std::string copy = path;
  // Backslashes turn first, so that a leading ".\" is also recognised below: ".\out\\a" becomes
  // "./out//a", then "out//a", and ends as "out/a/".
  std::replace(copy.begin(), copy.end(), '\\', '/');
  if (copy == ".") return {};
  if (copy.size() >= 2 && copy.compare(0, 2, "./") == 0) copy.erase(0, 2);
  std::string result;
  result.reserve(copy.size() + 1);
  for (size_t i = 0; i < copy.size(); ++i) {
    // The look back is into `copy`, not `result`, so a run of any length keeps its first '/'.
    if (copy[i] == '/' && i > 0 && copy[i - 1] == '/') continue;
    result += copy[i];
  }
  if (!result.empty() && result.back() != '/') result += '/';
  return result;
}

std::string stripExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return path;
  const size_t slash = path.rfind('/');
  // A dot before the last '/' belongs to a folder: in a.b/m the dot is at 1 and the slash at 3.
  if (slash != std::string::npos && dot < slash) return path;
  return path.substr(0, dot);
}

std::string directoryPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string canonicalPath(const std::string& path) {
  std::error_code error;
  // The error code keeps a failed lookup from throwing, so the caller gets its own path back.
  fs::path canonical = fs::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

}  // namespace core
