// core::TextBuffer: a growing in-memory text that writers fill token by
// token and hand to the file in one write.
//
//   TextBuffer out;
//   out.append("k");  out.appendInt(n - 1);  out.append('\n');
//   out.writeTo(file, "NL file");  // IOWriteError when the write fails
//   TextBuffer::flush(file, "NL file");
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "writers/NlNumberText.h"

namespace core {

class TextBuffer {
 public:
  explicit TextBuffer(size_t capacity = 1 << 16);
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  void append(char c) { *room(1) = c, ++size_; }
  void append(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    size_ += text.size();
  }
  void appendInt(int64_t value) { size_ = static_cast<size_t>(writeInt(room(kMaxNumberText), value) - data_.get()); }
  // The NL number form: "%d" for integral values below 2^31 - 1 in size, else "%.15g".
  void appendNlNumber(double value) {
    size_ = static_cast<size_t>(writeNlNumber(room(kMaxNumberText), value) - data_.get());
  }

  // Direct writing: a pointer to `bytes` free bytes, then the end of what
  // was written there.
  char* reserve(size_t bytes) { return room(bytes); }
  void commit(char* end) { size_ = static_cast<size_t>(end - data_.get()); }

  std::string_view view() const { return {data_.get(), size_}; }
  size_t size() const { return size_; }
  void clear() { size_ = 0; }

  // Writes the whole text to `file`; IOWriteError naming `what` on failure.
  void writeTo(std::FILE* file, std::string_view what) const;
  // Flushes `file`; IOWriteError naming `what` on failure.
  static void flush(std::FILE* file, std::string_view what);

 private:
  // A pointer to at least `bytes` writable bytes at the end of the text.
  char* room(size_t bytes) {
    if (capacity_ - size_ < bytes) grow(bytes);
    return data_.get() + size_;
  }
  void grow(size_t bytes);

  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace core
