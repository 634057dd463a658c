// The writers' buffered text output.
#include "writers/OutputBuffer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "values/Exception.h"

namespace core {

OutputBuffer::OutputBuffer(std::FILE* file, size_t capacity)
    : file_(file), buffer_(capacity < kNumberTextRoom * 2 ? kNumberTextRoom * 2 : capacity) {
  if (!file_) raise(ErrorKind::IOWriteError, "no file to write to");
}

OutputBuffer::~OutputBuffer() {
  if (used_ > 0) std::fwrite(buffer_.data(), 1, used_, file_);
  std::fflush(file_);
}

void OutputBuffer::blanks(size_t count) {
  while (count > 0) {
    if (used_ == buffer_.size()) drain();
    const size_t n = std::min(count, buffer_.size() - used_);
    std::memset(buffer_.data() + used_, ' ', n);
    used_ += n;
    count -= n;
  }
}

void OutputBuffer::integer(int64_t value) {
  if (buffer_.size() - used_ < kNumberTextRoom) drain();
  char* start = buffer_.data() + used_;
  used_ += static_cast<size_t>(std::to_chars(start, start + kNumberTextRoom, value).ptr - start);
}

void OutputBuffer::integerRight(int64_t value, size_t width) {
  char text[kNumberTextRoom];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  const auto length = static_cast<size_t>(end - text);
  if (length < width) blanks(width - length);
  put(std::string_view(text, length));
}

void OutputBuffer::putLong(std::string_view text) {
  drain();
  if (text.size() <= buffer_.size()) {
    put(text);
    return;
  }
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
    raise(ErrorKind::IOWriteError, "cannot write to the model file");
}

void OutputBuffer::makeRoom(size_t size) {
  drain();
  if (buffer_.size() < size) buffer_.resize(size);
}

void OutputBuffer::drain() {
  if (used_ == 0) return;
  const size_t written = std::fwrite(buffer_.data(), 1, used_, file_);
  const size_t wanted = used_;
  used_ = 0;
  if (written != wanted) raise(ErrorKind::IOWriteError, "cannot write to the model file");
}

void OutputBuffer::flush() {
  drain();
  if (std::fflush(file_) != 0) raise(ErrorKind::IOWriteError, "cannot write to the model file");
}

}  // namespace core
