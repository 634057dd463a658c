/*
 * Decides whether a file effect may happen, from the path's text and one atomic switch. While the
 * switch is off everything passes. While it is on, a path is made absolute, from the working
 * directory or an open descriptor, resolved lexically and compared with the confinement directory;
 * writes may also match a finding file. The directory and the finding files are plain globals
 * without a lock, so setConfinement has to run before a FilesConfined exists.
 */
#include "FileConfinement.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <optional>

namespace qarn_fuzz {

namespace {

std::string gDirectory;
FindingFiles gFindingFiles;
// The kinds of report libFuzzer writes under its -artifact_prefix.
constexpr std::string_view kReportKinds[] = {"crash-", "leak-", "timeout-", "oom-", "slow-unit-"};
constexpr size_t kSha1Digits = 40;
// Read by every interposed call, from any thread (libFuzzer's memory watch
// writes its finding from a thread of its own).
std::atomic<bool> gConfined{false};

// The character after the prefix must be a slash: with "/tmp/a" as the directory, "/tmp/a/x" is
// inside but "/tmp/ab" is not. So the directory must be stored without a trailing slash.
bool isInside(const std::string& resolved) {
  return resolved == gDirectory ||
         (resolved.starts_with(gDirectory) && resolved[gDirectory.size()] == '/');
}

// A report kind followed by a SHA-1 in lower-case hexadecimal.
bool isReportName(std::string_view name) {
  for (const std::string_view kind : kReportKinds) {
    if (!name.starts_with(kind)) continue;
    const std::string_view hash = name.substr(kind.size());
    return hash.size() == kSha1Digits &&
           hash.find_first_not_of("0123456789abcdef") == std::string_view::npos;
  }
  return false;
}

// Whether `path` is written as one of the fuzzer's finding files.
bool isFindingFile(std::string_view path) {
  for (const std::string& exact : gFindingFiles.exactPaths)
    if (path == exact) return true;
  // Compares the path as written, without resolving it. The rest must be a kind and 40 hex digits,
  // so it cannot hold a slash or "..".
  for (const std::string& prefix : gFindingFiles.artifactPrefixes)
    if (path.starts_with(prefix) && isReportName(path.substr(prefix.size()))) return true;
  return false;
}

// The absolute path of the directory open as `directoryFd`.
std::optional<std::string> directoryOf(int directoryFd) {
  char buffer[PATH_MAX];
  if (directoryFd == AT_FDCWD) {
    if (!::getcwd(buffer, sizeof buffer)) return std::nullopt;
    return std::string(buffer);
  }
  const std::string link = "/proc/self/fd/" + std::to_string(directoryFd);
  const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
  // readlink cuts a long target silently and adds no terminator, so a full buffer counts as
  // failure. Pipes and sockets give names like "pipe:[123]", which the slash test turns away.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer || buffer[0] != '/')
    return std::nullopt;
  return std::string(buffer, static_cast<size_t>(length));
}

}  // namespace

void setConfinement(std::string directory, FindingFiles findingFiles) {
  gDirectory = std::move(directory);
  gFindingFiles = std::move(findingFiles);
}

// A flag and not a count: the end of an inner instance would also lift an outer one.
FilesConfined::FilesConfined() { gConfined = true; }

FilesConfined::~FilesConfined() { gConfined = false; }

void releaseFiles() { gConfined = false; }

bool mayWrite(int directoryFd, const char* path) {
  if (!gConfined || path == nullptr) return true;
  return isFindingFile(path) || mayChange(directoryFd, path);
}

bool mayChange(int directoryFd, const char* path) {
  if (!gConfined || path == nullptr) return true;
  if (path[0] == '/') return isInside(lexicalPath("/", path));
  const std::optional<std::string> base = directoryOf(directoryFd);
  // A directory that cannot be determined means refusal.
  return base && isInside(lexicalPath(*base, path));
}

// From base "/tmp/a", the path "../b//./c" gives "/tmp/b/c". The parts are views into joined,
// which must outlive them.
std::string lexicalPath(std::string_view base, std::string_view path) {
  const std::string joined =
      path.starts_with('/') ? std::string(path) : std::string(base) + "/" + std::string(path);
  std::vector<std::string_view> parts;
  const std::string_view text = joined;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  if (parts.empty()) return "/";
  std::string resolved;
  for (const std::string_view part : parts) (resolved += '/') += part;
  return resolved;
}

}  // namespace qarn_fuzz
