// The output files that print statements write to: opened on first use,
// kept open in the model instance's map under the name as the statement
// wrote it, and closed by the close command.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace core {

using OutputFileMap = std::map<std::string, std::unique_ptr<std::fstream>>;

// The open stream of `name`; a name not yet open is opened with the mode
// word ("a", "w" or "r"; std::runtime_error otherwise) at `name` resolved
// against `directory` (absolute names and an empty directory leave it
// unchanged). IOWriteError "failed to open <name>" when that fails.
std::fstream& openOutputFile(OutputFileMap& files, const std::string& name,
                             const std::string& mode, const std::string& directory);

// Writes `text` and a line end to the open file `name` and flushes it;
// IOWriteError "failed to write <name>" when the stream fails.
void writeOutputLine(std::fstream& stream, const std::string& name, const std::string& text);

// Closes and forgets the file `name`; nothing when it is not open.
void closeOutputFile(OutputFileMap& files, const std::string& name);

}  // namespace core
