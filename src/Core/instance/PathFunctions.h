// Small path routines of the model instance and the command line. Paths use
// '/' as separator; callers turn backslashes into '/' where needed.
#pragma once

#include <string>
#include <vector>

namespace core {

// `file` when it is absolute or `dir` is empty; otherwise dir + "/" + file
// (no second '/' when dir already ends in one).
std::string joinPath(const std::string& dir, const std::string& file);

// True for the empty path and for any existing entry (symbolic links
// followed). A status that cannot be determined for another reason than
// absence raises std::filesystem::filesystem_error.
bool pathExists(const std::string& path);
// As pathExists, but an entry whose status cannot be told (a folder on the
// way that may not be searched, a loop of symbolic links) counts as missing.
bool pathFound(const std::string& path);
// Why the status of `path` cannot be told, in the system's words ("Permission
// denied" for a folder on the way that may not be searched); empty when it
// can, also when nothing is there.
std::string statusFailure(const std::string& path);
// True for the empty path and for an existing directory.
bool isDirectory(const std::string& path);
// True for the empty path and for an existing regular file.
bool isRegularFile(const std::string& path);
// True for an existing FIFO (a named pipe).
bool isFifo(const std::string& path);

// Raises the IOWriteError of a file that cannot be opened to be written:
// "open file error: <path>: <reason>".
[[noreturn]] void raiseFileOpenError(const std::string& path, const std::string& reason);
// Clears the way for files about to be written at `paths`. A folder at any of
// them is refused first, as writing into it is ("Is a directory"), and nothing
// is removed; otherwise the files found there go. A folder is never removed.
void removeOldFiles(const std::vector<std::string>& paths);

// Backslashes become '/', a leading "./" goes (once), runs of '/' become one
// and a '/' ends every non-empty result; "" and "." give "".
std::string normalizeDirPath(const std::string& path);

// The path without the extension of its last component: dir/m.nl -> dir/m,
// a.b/m unchanged.
std::string stripExtension(const std::string& path);

// The path made absolute, with symbolic links and "." and ".." resolved as far
// as they exist: one name for one file however it is reached. The path as it
// is when that fails.
std::string canonicalPath(const std::string& path);

// The part of `path` before its last '/', empty when it has none.
std::string directoryPart(const std::string& path);

}  // namespace core
