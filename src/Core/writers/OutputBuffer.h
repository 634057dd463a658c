// core::OutputBuffer: the writers' text output. Text gathers in one large
// buffer that goes to the caller's file in big blocks.
//
//   OutputBuffer out(file);
//   out.put("ROWS\n");
//   out.padded(name, 8);
//   out.general(2.5, 12);
//   out.flush();  // or let the destructor write what is left
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "writers/NumberText.h"

namespace core {

class OutputBuffer {
 public:
  explicit OutputBuffer(std::FILE* file, size_t capacity = size_t{1} << 20);
  // Writes what is left without raising, so a file cut short by an error
  // still holds every line made before it.
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void put(char c) {
    if (used_ == buffer_.size()) drain();
    buffer_[used_++] = c;
  }
  void put(std::string_view text) {
    if (text.size() > buffer_.size() - used_) return putLong(text);
    text.copy(buffer_.data() + used_, text.size());
    used_ += text.size();
  }
  // The text left-aligned in `width` columns ("%-*s"); a longer text whole.
  void padded(std::string_view text, size_t width) {
    put(text);
    if (text.size() < width) blanks(width - text.size());
  }
  void blanks(size_t count);
  // "%.{precision}g", "%+.{precision}g", "%.{precision}e".
  void general(double x, int precision) { number(formatGeneral, x, precision); }
  void signedGeneral(double x, int precision) { number(formatSignedGeneral, x, precision); }
  void scientific(double x, int precision) { number(formatScientific, x, precision); }
  void integer(int64_t value);

  // Room for `size` bytes at the end of the buffer, to be filled directly and
  // then handed back with `commit(end of what was written)`.
  char* reserve(size_t size) {
    if (buffer_.size() - used_ < size) makeRoom(size);
    return buffer_.data() + used_;
  }
  void commit(const char* end) { used_ = static_cast<size_t>(end - buffer_.data()); }
  // The integer right-aligned in `width` columns ("%*d").
  void integerRight(int64_t value, size_t width);

  // Writes the buffer to the file; IOWriteError when the file refuses it.
  void flush();

 private:
  template <typename Format>
  void number(Format format, double x, int precision) {
    if (buffer_.size() - used_ < kNumberTextRoom) drain();
    char* start = buffer_.data() + used_;
    used_ += static_cast<size_t>(format(start, x, precision) - start);
  }
  void putLong(std::string_view text);
  // Drains the buffer and, when it is still too small, grows it.
  void makeRoom(size_t size);
  // Empties the buffer into the file.
  void drain();

  std::FILE* file_;
  std::vector<char> buffer_;
  size_t used_ = 0;
};

}  // namespace core
