// The batch input of the -f option: the lines of its script files in the
// order given, each file followed by an "exit;" line, as if every file ended
// in "\nexit;\n". Lines are read when the loop asks for them, so a script
// costs no more memory than the statement being gathered, whatever its size.
//
//   ScriptInput script;
//   script.addFile("model.run");  // IOReadError when it cannot be opened
//   for (std::string line; script.readLine(line);) take(line, script.lineNumber());
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

class InputFile;

class ScriptInput {
 public:
  ScriptInput();
  ~ScriptInput();
  ScriptInput(const ScriptInput&) = delete;
  ScriptInput& operator=(const ScriptInput&) = delete;

  // Opens a script file now, so that a missing one ends the run before any
  // statement; its lines come after those of the files added before it.
  void addFile(const std::string& path);
  // The next line without its line end (a line feed, a carriage return and
  // a line feed, or a carriage return alone); false after the last. A line past
  // the cap on line bytes, or one that cannot be read, is an IOReadError
  // naming its file and line.
  bool readLine(std::string& line);
  // The file of the line read last, as given to addFile, and its number
  // there, from 1; the added "exit;" line counts as a line of its file.
  const std::string& fileName() const;
  // The same file's canonicalPath, taken when it was opened.
  const std::string& canonicalFileName() const;
  int64_t lineNumber() const;

 private:
  struct File;
  // The file of the line read last; null before any file is added.
  const File* lastFile() const;

  std::vector<File> files_;
  size_t current_ = 0;
};

}  // namespace core
