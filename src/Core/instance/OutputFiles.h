// The output files that print statements write to: opened on first use,
// kept open in the model instance's map under the name as the statement
// wrote it, and closed by the close command.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "values/AtomicFile.h"

namespace core {

using OutputFileMap = std::map<std::string, std::unique_ptr<AtomicFile>>;

// The open file of `name`; a name not yet open is opened with the mode word
// ("a", "w" or "r"; std::runtime_error otherwise) at `name` resolved against
// `directory` (absolute names and an empty directory leave it unchanged).
// A "w" file replaces the earlier file only once its first line is written.
// IOWriteError "failed to open <path>: <reason>" when opening fails.
AtomicFile& openOutputFile(OutputFileMap& files, const std::string& name, const std::string& mode,
                           const std::string& directory);

// Writes `text` and a line end to the open file `name` and flushes it;
// IOWriteError "File write error: <path>: <reason>" when that fails. A file
// that the failure closed is forgotten, so the next statement opens it anew.
void writeOutputLine(OutputFileMap& files, const std::string& name, const std::string& text);

// Closes and forgets the file `name`; nothing when it is not open.
void closeOutputFile(OutputFileMap& files, const std::string& name);

}  // namespace core
