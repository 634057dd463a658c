// Reading the script files of the -f option line by line.
#include "cli/ScriptInput.h"

#include <algorithm>

#include "builtins/InputFile.h"
#include "instance/PathFunctions.h"

namespace core {

struct ScriptInput::File {
  // What the file gives next: its own lines, then the line its missing
  // final newline would leave empty, then "exit;".
  enum class Part { Text, EmptyLine, ExitLine, Done };

  std::string name;
  std::string canonicalName;
  std::unique_ptr<InputFile> input;
  Part next = Part::Text;
  bool lastLineEnded = true;  // an empty file reads as ending with a newline
  int64_t lines = 0;
};

ScriptInput::ScriptInput() = default;
ScriptInput::~ScriptInput() = default;

void ScriptInput::addFile(const std::string& path) {
  File file;
  file.name = path;
  file.input = std::make_unique<InputFile>(path, "");
  file.canonicalName = canonicalPath(path);
  files_.push_back(std::move(file));
}

bool ScriptInput::readLine(std::string& line) {
  while (current_ < files_.size()) {
    File& file = files_[current_];
    switch (file.next) {
      case File::Part::Text:
        if (file.input->readLine(line, InputFile::EndAt::AnyLineEnd)) {
          const size_t end = line.find_last_not_of("\r\n") + 1;  // 0 for a line of no text
          file.lastLineEnded = end < line.size();
          line.resize(end);
          ++file.lines;
          return true;
        }
        file.input.reset();
        file.next = file.lastLineEnded ? File::Part::EmptyLine : File::Part::ExitLine;
        break;
      case File::Part::EmptyLine:
        file.next = File::Part::ExitLine;
        line.clear();
        ++file.lines;
        return true;
      case File::Part::ExitLine:
        file.next = File::Part::Done;
        line = "exit;";
        ++file.lines;
        return true;
      case File::Part::Done:
        ++current_;
        break;
    }
  }
  return false;
}

const ScriptInput::File* ScriptInput::lastFile() const {
  return files_.empty() ? nullptr : &files_[std::min(current_, files_.size() - 1)];
}

const std::string& ScriptInput::fileName() const {
  static const std::string none;
  const File* file = lastFile();
  return file ? file->name : none;
}

const std::string& ScriptInput::canonicalFileName() const {
  static const std::string none;
  const File* file = lastFile();
  return file ? file->canonicalName : none;
}

int64_t ScriptInput::lineNumber() const {
  const File* file = lastFile();
  return file ? file->lines : 0;
}

}  // namespace core
