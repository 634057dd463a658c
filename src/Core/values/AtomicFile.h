// core::AtomicFile: a file that QARN writes. In Replace mode a regular file
// (or a name not yet taken) is written under a fresh temporary name in the
// target's own directory and renamed over the target by commit(), so a write
// that fails or is abandoned leaves the earlier file exactly as it was; so
// does a SIGHUP, SIGQUIT or SIGTERM, which is held until the temporary file
// is gone and then ends the process as before. Any of these signals or a
// Ctrl-C stops a statement's write between blocks of text, and before the
// rename (InterruptedError, checkStatementInterrupt). A target that is a
// symbolic link is replaced where the link points. Targets that are no
// regular file (a device, a FIFO) and files opened to append are written
// directly.
//
//   AtomicFile out(path);
//   if (!out.isOpen()) raise(kind, "open file error: {}: {}", path, out.openFailure());
//   out.write(text);  // IOWriteError "File write error: <path>: <reason>"
//   out.commit();     // in place now; on failure the old file stays
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "values/EndingSignals.h"

namespace core {

class AtomicFile {
 public:
  enum class Mode {
    Replace,   // the new text replaces the file once committed
    Append,    // the file itself, opened to append
    ReadOnly,  // the file itself, opened to read: every write fails
  };

  // Opens the file; when that fails, isOpen() is false and openFailure()
  // says why. `path` names the file in every error.
  explicit AtomicFile(std::string path, Mode mode = Mode::Replace);
  // A file not committed is closed, and its temporary file removed.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool isOpen() const { return stream_ != nullptr; }
  std::string openFailure() const;
  const std::string& path() const { return path_; }
  // The open stream (null once closed), for writers that put text into it
  // themselves; commit() finds any error they left on it.
  std::FILE* stream() const { return stream_; }

  // Each raises IOWriteError "File write error: <path>: <reason>". A file
  // still under its temporary name is closed and removed by a failure or an
  // interrupt, so nothing can put a damaged text in place; a file written
  // directly stays open for another try.
  void write(std::string_view text);
  void flush();
  // Flushes and closes the file and renames it over the target.
  void commit();
  // Flushes the file and, the first time, renames it over the target; the
  // stream stays open on the target for more text.
  void commitKeepingOpen();

 private:
  void openReplacement();
  void openDirectly(const char* mode);
  // Each answers the errno of its failure, 0 on success.
  int flushError();
  int putInPlace();
  // Closes the stream and removes the temporary file, if any.
  void discard();
  // Raises the statement interrupt, if one came, with the temporary file gone.
  void stopAtInterrupt();
  // Lets the ending signals go once no temporary file is left.
  void releaseEndings();
  [[noreturn]] void fail(int error);

  std::string path_;
  std::string target_;     // the file the rename replaces: path_ with its links followed
  std::string temporary_;  // empty when writing the target directly
  std::FILE* stream_ = nullptr;
  int openError_ = 0;
  // Held from before the temporary file is made until it is gone.
  std::optional<EndingSignals> endings_;
};

}  // namespace core
