// The writers' text output: draining, growth and the writes to the file.
#include "writers/OutputBuffer.h"

#include <cerrno>
#include <utility>

#include "values/Exception.h"

namespace core {

namespace {

[[noreturn]] void writeFailed(std::string_view what, int error) {
  raise(ErrorKind::IOWriteError, "File write error: {}: {}", what,
        error ? std::strerror(error) : "short write");
}

void writeText(std::FILE* file, std::string_view text, std::string_view what) {
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size())
    writeFailed(what, errno);
}

}  // namespace

OutputBuffer::OutputBuffer(std::FILE* file, std::string what, size_t capacity)
    : data_(new char[capacity]), capacity_(capacity), file_(file), what_(std::move(what)) {
  if (!file_) raise(ErrorKind::IOWriteError, "File write error: {}: no file to write to", what_);
}

OutputBuffer::OutputBuffer(size_t capacity) : data_(new char[capacity]), capacity_(capacity) {}

OutputBuffer::~OutputBuffer() {
  if (!file_) return;
  if (used_ > 0) std::fwrite(data_.get(), 1, used_, file_);
  std::fflush(file_);
}

void OutputBuffer::integerRight(int64_t value, size_t width) {
  char text[kNumberTextRoom];
  const char* end = formatInteger(text, value);
  const auto length = static_cast<size_t>(end - text);
  if (length < width) blanks(width - length);
  put(std::string_view(text, length));
}

void OutputBuffer::makeRoom(size_t size) {
  if (file_) drain();
  if (capacity_ - used_ >= size) return;
  size_t capacity = capacity_ < 64 ? 64 : capacity_;
  while (capacity - used_ < size) capacity *= 2;
  std::unique_ptr<char[]> data(new char[capacity]);
  std::memcpy(data.get(), data_.get(), used_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void OutputBuffer::drain() {
  const std::string_view text = view();
  used_ = 0;
  writeText(file_, text, what_);
}

void OutputBuffer::flush() {
  drain();
  errno = 0;
  if (std::fflush(file_) != 0) writeFailed(what_, errno);
}

void OutputBuffer::writeTo(std::FILE* file, std::string_view what) const {
  writeText(file, view(), what);
  errno = 0;
  if (std::fflush(file) != 0) writeFailed(what, errno);
}

}  // namespace core
