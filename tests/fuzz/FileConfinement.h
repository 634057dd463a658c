// Keeps the file effects of fuzz inputs inside one directory. While the
// confinement is on, the C library's calls that create, write, truncate,
// remove, rename or link files, make or remove directories, or change the
// working directory refuse (EACCES) any path outside it; reads pass anywhere.
//   qarn_fuzz::setConfinement(scratch, {.artifactPrefixes = {"/work/artifacts/"}});
//   { qarn_fuzz::FilesConfined confined; model.eval(text); }
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qarn_fuzz {

// The files the fuzzer reports its findings in, as its options name them:
// they stay writable while an input runs, since a crash or a timeout is
// reported from inside it. Under an -artifact_prefix only the names the
// fuzzer gives its reports may be written: the prefix, a report kind
// ("crash-", "leak-", "timeout-", "oom-", "slow-unit-") and the input's SHA-1
// in hexadecimal; an -exact_artifact_path is writable as it stands.
struct FindingFiles {
  std::vector<std::string> artifactPrefixes;
  std::vector<std::string> exactPaths;
};

// The directory file effects are confined to (an absolute path without
// symbolic links), and the fuzzer's finding files.
void setConfinement(std::string directory, FindingFiles findingFiles);

// Turns the confinement on for its lifetime.
class FilesConfined {
 public:
  FilesConfined();
  ~FilesConfined();
  FilesConfined(const FilesConfined&) = delete;
  FilesConfined& operator=(const FilesConfined&) = delete;
};

// Turns the confinement off for good, as a finding ends the process.
void releaseFiles();

// Whether a file effect on `path`, relative to the directory open as
// `directoryFd` (AT_FDCWD: the working directory), may happen now.
bool mayChange(int directoryFd, const char* path);
// Whether a file may be created or written at `path` now: as mayChange, or
// the path names one of the fuzzer's finding files.
bool mayWrite(int directoryFd, const char* path);

// `path` joined to the absolute directory `base` unless absolute itself, with
// ".", ".." and repeated slashes resolved lexically (".." of "/" is "/").
std::string lexicalPath(std::string_view base, std::string_view path);

}  // namespace qarn_fuzz
