// The batch input of the -f option: the lines of its first script file. The
// end of a script ends the run, as an `exit` after it would, so the files
// given after the first are only opened: a missing one ends the run before
// any statement. Lines are read when the loop asks for them, so a script
// costs no more memory than the statement being gathered, whatever its size.
//
//   ScriptInput script;
//   script.addFile("model.run");  // IOReadError when it cannot be opened
//   for (std::string line; script.readLine(line);) take(line, script.lineNumber());
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace core {

class InputFile;

class ScriptInput {
 public:
  ScriptInput();
  ~ScriptInput();
  ScriptInput(const ScriptInput&) = delete;
  ScriptInput& operator=(const ScriptInput&) = delete;

  // Opens a script file now; only the first file added is read.
  void addFile(const std::string& path);
  // The next line of the script without its line end (a line feed, a
  // carriage return and a line feed, or a carriage return alone); false
  // after the last. A line past the cap on line bytes, or one that cannot be
  // read, is an IOReadError naming its file and line.
  bool readLine(std::string& line);
  // Whether a file was added (the -m option alone runs in batch without one).
  bool hasFile() const { return added_; }
  // The script file, as given to addFile; empty before any file is added.
  const std::string& fileName() const { return name_; }
  // The same file's canonicalPath, taken when it was opened.
  const std::string& canonicalFileName() const { return canonicalName_; }
  // The number of the line read last, from 1.
  int64_t lineNumber() const { return lines_; }

 private:
  std::string name_;
  std::string canonicalName_;
  std::unique_ptr<InputFile> input_;  // null before a file is added and after its end
  bool added_ = false;
  int64_t lines_ = 0;
};

}  // namespace core
