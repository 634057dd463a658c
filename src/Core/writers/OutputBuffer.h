// core::OutputBuffer: the writers' text output, in one of two modes.
// Streaming (made with a file): text gathers in a large block that goes to
// the file whenever it fills; what is left goes at the end, even when an
// error cuts the writer short. Holding (made without a file): the whole text
// stays in memory until writeTo, so a writer can make its parts in any order.
// A Ctrl-C stops a statement's write as a block fills or goes to the file
// (InterruptedError, checkStatementInterrupt).
//
//   OutputBuffer out(file);  // streaming into an AtomicFile
//   out.put("ROWS\n");
//   out.general(2.5, 12);
//   out.flush();  // IOWriteError "File write error: <path>: ..." on failure
//
//   OutputBuffer text;  // holding
//   text.nlNumber(0.5);
//   text.writeTo(file);
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "values/AtomicFile.h"
#include "writers/NumberText.h"

namespace core {

class OutputBuffer {
 public:
  // Streaming into `file`, whose path names it in error messages.
  explicit OutputBuffer(AtomicFile& file, size_t capacity = size_t{1} << 20);
  // Holding.
  explicit OutputBuffer(size_t capacity = size_t{1} << 16);
  // Streaming: writes what is left without raising.
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void put(char c) { *room(1) = c, ++used_; }
  void put(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    used_ += text.size();
  }
  // The text left-aligned in `width` columns ("%-*s"); a longer text whole.
  void padded(std::string_view text, size_t width) {
    put(text);
    if (text.size() < width) blanks(width - text.size());
  }
  void blanks(size_t count) {
    std::memset(room(count), ' ', count);
    used_ += count;
  }
  // "%.{precision}g", "%+.{precision}g", "%.{precision}e" and the NL form.
  void general(double x, int precision) {
    commit(formatGeneral(room(kNumberTextRoom), x, precision));
  }
  void signedGeneral(double x, int precision) {
    commit(formatSignedGeneral(room(kNumberTextRoom), x, precision));
  }
  void scientific(double x, int precision) {
    commit(formatScientific(room(kNumberTextRoom), x, precision));
  }
  void nlNumber(double x) { commit(formatNlNumber(room(kNumberTextRoom), x)); }
  void integer(int64_t value) { commit(formatInteger(room(kNumberTextRoom), value)); }
  // The integer right-aligned in `width` columns ("%*d").
  void integerRight(int64_t value, size_t width);

  // Room for `size` bytes at the end of the text, to be filled directly and
  // then handed back with `commit(end of what was written)`.
  char* reserve(size_t size) { return room(size); }
  void commit(const char* end) { used_ = static_cast<size_t>(end - data_.get()); }

  // The text not yet written to a file.
  std::string_view view() const { return {data_.get(), used_}; }
  void clear() { used_ = 0; }

  // Streaming only: writes the text to the file and flushes it.
  void flush();
  // Holding only: writes the whole text to `file` and flushes it.
  void writeTo(AtomicFile& file) const;

 private:
  char* room(size_t size) {
    if (capacity_ - used_ < size) makeRoom(size);
    return data_.get() + used_;
  }
  // Streaming drains the text first; either mode grows the storage when
  // it is still too small.
  void makeRoom(size_t size);
  void drain();

  // Left uninitialised: only what is written is ever read.
  std::unique_ptr<char[]> data_;
  size_t capacity_;
  size_t used_ = 0;
  AtomicFile* file_ = nullptr;
};

}  // namespace core
