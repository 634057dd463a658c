// The writers' text output: draining, growth and the writes to the file.
#include "writers/OutputBuffer.h"

#include <cstdio>
#include <utility>

#include "values/InterruptScope.h"

namespace core {

OutputBuffer::OutputBuffer(AtomicFile& file, size_t capacity)
    : data_(new char[capacity]), capacity_(capacity), file_(&file) {}

OutputBuffer::OutputBuffer(size_t capacity) : data_(new char[capacity]), capacity_(capacity) {}

OutputBuffer::~OutputBuffer() {
  // An error here stays on the stream, for the file's commit to report.
  if (file_ && file_->stream() && used_ > 0) std::fwrite(data_.get(), 1, used_, file_->stream());
}

void OutputBuffer::integerRight(int64_t value, size_t width) {
  char text[kNumberTextRoom];
  const char* end = formatInteger(text, value);
  const auto length = static_cast<size_t>(end - text);
  if (length < width) blanks(width - length);
  put(std::string_view(text, length));
}

void OutputBuffer::makeRoom(size_t size) {
  // A streaming writer comes here once a block: a Ctrl-C stops the write.
  checkStatementInterrupt();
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
  file_->write(text);
}

void OutputBuffer::flush() {
  drain();
  file_->flush();
}

void OutputBuffer::writeTo(AtomicFile& file) const {
  file.write(view());
  file.flush();
}

}  // namespace core
