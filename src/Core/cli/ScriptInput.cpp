// Reading the script of the -f option line by line.
#include "cli/ScriptInput.h"

#include "builtins/InputFile.h"
#include "instance/PathFunctions.h"

namespace core {

ScriptInput::ScriptInput() = default;
ScriptInput::~ScriptInput() = default;

void ScriptInput::addFile(const std::string& path) {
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
  line.resize(line.find_last_not_of("\r\n") + 1);  // 0 for a line of no text
  ++lines_;
  return true;
}

}  // namespace core
