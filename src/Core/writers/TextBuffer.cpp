// Growth of the text buffer and its one write to a file.
#include "writers/TextBuffer.h"

#include <cerrno>
#include <cstring>

#include "values/Exception.h"

namespace core {

TextBuffer::TextBuffer(size_t capacity)
    : data_(std::make_unique<char[]>(capacity)), capacity_(capacity) {}

void TextBuffer::grow(size_t bytes) {
  size_t capacity = capacity_ < 64 ? 64 : capacity_;
  while (capacity - size_ < bytes) capacity *= 2;
  auto data = std::make_unique<char[]>(capacity);
  std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void TextBuffer::writeTo(std::FILE* file, std::string_view what) const {
  errno = 0;
  const bool written = std::fwrite(data_.get(), 1, size_, file) == size_;
  if (!written || std::fflush(file) != 0) {
    const int error = errno;
    raise(ErrorKind::IOWriteError, "File write error: {}: {}", what,
          error ? std::strerror(error) : "short write");
  }
}

}  // namespace core
