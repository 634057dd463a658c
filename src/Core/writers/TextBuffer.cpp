// Growth of the text buffer and its one write to a file.
#include "writers/TextBuffer.h"

#include <cerrno>
#include <cstring>

#include "values/Exception.h"

namespace core {

// The storage is left uninitialised: only what is appended is ever read.
TextBuffer::TextBuffer(size_t capacity) : data_(new char[capacity]), capacity_(capacity) {}

void TextBuffer::grow(size_t bytes) {
  size_t capacity = capacity_ < 64 ? 64 : capacity_;
  while (capacity - size_ < bytes) capacity *= 2;
  std::unique_ptr<char[]> data(new char[capacity]);
  std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

namespace {

[[noreturn]] void writeFailed(std::string_view what, int error) {
  raise(ErrorKind::IOWriteError, "File write error: {}: {}", what, error ? std::strerror(error) : "short write");
}

}  // namespace

void TextBuffer::writeTo(std::FILE* file, std::string_view what) const {
  errno = 0;
  if (size_ > 0 && std::fwrite(data_.get(), 1, size_, file) != size_) writeFailed(what, errno);
}

void TextBuffer::flush(std::FILE* file, std::string_view what) {
  errno = 0;
  if (std::fflush(file) != 0) writeFailed(what, errno);
}

}  // namespace core
