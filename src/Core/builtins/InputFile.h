// core::InputFile: the one reader behind scripts, model loading and the read
// statement. It reads a plain file, a gzip file (a name ending in ".gz") or,
// where the caller allows it, the standard output of a command, and hands out
// whole lines of any length. A UTF-8 byte order mark at the start of the
// input is passed over. A FIFO or a command that keeps it waiting for input
// is waited for with a look at the interrupt: a Ctrl-C stops the statement.
//
//   InputFile file("data", ".gz");          // "data", else "data.gz"
//   std::string line;
//   while (file.readLine(line)) use(line);  // each line with its newline
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "builtins/InputDescriptor.h"

namespace core {

class GzipInput;

class InputFile {
 public:
  // Whether a name that begins with '#' runs the rest as a command. Refused,
  // it is an ordinary file name.
  enum class Commands { Refused, Allowed };

  // Opens `name`; when it cannot be read, `name` + `defaultExtension` is
  // tried. IOReadError "<system text>: <name>" when nothing can be opened.
  InputFile(const std::string& name, const std::string& defaultExtension,
            Commands commands = Commands::Refused);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  bool isOpen() const { return kind_ != Kind::None; }
  // The name finally opened (with the default extension when it was added).
  const std::string& name() const { return name_; }
  // Whole lines handed out so far.
  int64_t linesRead() const { return linesRead_; }
  // The size in bytes of a plain regular file; -1 for gzip input, commands
  // and FIFOs.
  int64_t plainSize() const;

  // The next byte (0-255), or -1 at the end of the input.
  int readChar();
  // Up to `size` - 1 bytes, stopping after a newline, NUL-terminated; null at
  // the end of the input.
  char* readChunk(char* buffer, int size);
  // Where readLine may end a line besides the end of the input.
  enum class EndAt { Newline, AnyLineEnd, AnyLineEndOrNul };
  // The next whole line with its newline (the last line may lack one) in
  // `line`; false at the end of the input. With AnyLineEnd a carriage return
  // ends the line too, with the line feed after it if there is one: the line
  // ends in "\n", "\r\n" or "\r". With AnyLineEndOrNul a NUL byte also ends
  // the line and is its last byte. A read error, a damaged gzip stream,
  // a command that fails or a line past the cap on line bytes (WorkLimits)
  // is an IOReadError naming the line.
  bool readLine(std::string& line, EndAt endAt = EndAt::Newline);

 private:
  enum class Kind { None = 0, Plain = 1, Command = 2, Gzip = 3 };

  void openFile(const std::string& name, const std::string& defaultExtension);
  void startCommand(const std::string& name);
  // Refills the buffer; false at the end of the input. A UTF-8 byte order
  // mark at the start of the input is passed over.
  bool fill();
  bool fillStart();
  static const char* findLineEnd(const char* start, size_t size, EndAt endAt);
  void takeLineFeedAfterReturn(std::string& line);
  size_t readSome(char* into, size_t capacity);
  void finishCommand();
  [[noreturn]] void failReading(const std::string& reason) const;

  Kind kind_ = Kind::None;
  std::string name_;
  // A file's or a command's output; a gzip file's is decompressed by gzip_.
  InputDescriptor input_;
  std::unique_ptr<GzipInput> gzip_;
  pid_t child_ = -1;
  std::vector<char> buffer_;
  size_t position_ = 0;
  size_t end_ = 0;
  bool started_ = false;  // the first bytes have been read
  bool atEnd_ = false;
  // The last line ended in a carriage return at the end of the buffer: a
  // line feed that comes next is part of its line end.
  bool lineFeedEndsLastLine_ = false;
  int64_t linesRead_ = 0;
};

// The words of a command text: blanks and tabs separate words, single and
// double quotes group (the quotes themselves are dropped), nothing else is
// interpreted. IOReadError for an unmatched quote.
std::vector<std::string> splitCommandWords(const std::string& command);

}  // namespace core
