// Keeps the file effects of fuzz inputs inside one directory. While the
// confinement is on, the C library's calls that create, write, truncate,
// remove, rename or link files, make or remove directories, or change the
// working directory refuse (EACCES) any path outside it; reads pass anywhere.
//   qarn_fuzz::setConfinement(scratch, {"/work/artifacts/"});
//   { qarn_fuzz::FilesConfined confined; model.eval(text); }
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qarn_fuzz {

// The directory file effects are confined to (an absolute path without
// symbolic links), and the prefixes of the fuzzer's own finding files, which
// stay writable: a path of a prefix followed by a file name, or none, passes.
void setConfinement(std::string directory, std::vector<std::string> findingPrefixes);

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

// `path` joined to the absolute directory `base` unless absolute itself, with
// ".", ".." and repeated slashes resolved lexically (".." of "/" is "/").
std::string lexicalPath(std::string_view base, std::string_view path);

}  // namespace qarn_fuzz
