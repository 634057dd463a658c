// Reading the script of the -f option line by line.
#include "cli/ScriptInput.h"

#include "builtins/InputFile.h"
#include "instance/PathFunctions.h"

namespace core {

// Defined here because destroying the unique_ptr needs InputFile to be a complete type.
ScriptInput::ScriptInput() = default;
ScriptInput::~ScriptInput() = default;

void ScriptInput::addFile(const std::string& path) {
  // Opened before the check, so a later file that fails to open still throws.
  auto input = std::make_unique<InputFile>(path, "");
  if (added_) return;
  added_ = true;
  name_ = path;
  canonicalName_ = canonicalPath(path);
  input_ = std::move(input);
}

bool ScriptInput::readLine(std::string& line) {
  if (!input_) return false;
  if (!input_->readLine(line, InputFile::EndAt::AnyLineEnd)) {
    input_.reset();
    return false;
  }
  // A line "ab\r\n" shrinks from 4 bytes to 2; a blank one becomes empty but still counts.
  size_t end = line.size();
  while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
  line.resize(end);
  ++lines_;
  return true;
}

}  // namespace core
