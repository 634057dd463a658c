// core::TextSink: text built piece by piece that either stays in memory
// (a value's toString) or goes to a stream in chunks as it is produced
// (print), so that writing a large value needs memory for one chunk only.
// Either way a Ctrl-C stops a long text as each chunk fills
// (checkStatementInterrupt).
//   TextSink sink(std::cout);
//   set.writeText(sink, 1);
//   sink += '\n';
//   sink.flush();
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace core {

class TextSink {
 public:
  // Collects the whole text; take() hands it over.
  TextSink() = default;
  // Writes through to `out` whenever a chunk is full; small texts reach the
  // stream only at flush(), in one piece.
  explicit TextSink(std::ostream& out) : out_(&out) {}
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  TextSink& operator+=(std::string_view piece) {
    text_ += piece;
    if (text_.size() >= chunkEnd_) chunkFilled();
    return *this;
  }
  TextSink& operator+=(char c) { return *this += std::string_view(&c, 1); }

  // Writes what is held to the stream (nothing without a stream).
  void flush();
  std::string take() {
    chunkEnd_ = kChunkBytes;
    return std::move(text_);
  }

 private:
  static constexpr size_t kChunkBytes = size_t{1} << 16;
  void chunkFilled();

  std::ostream* out_ = nullptr;
  std::string text_;
  size_t chunkEnd_ = kChunkBytes;  // the size of text at which a chunk is full
};

// Room for at least `capacity` bytes in `text`. What it holds moves into the
// larger room a megabyte at a time, with a look at Ctrl-C between, where a
// string that grows by itself would copy megabytes without one; a stop
// leaves `text` as it was.
void reserveText(std::string& text, size_t capacity);

}  // namespace core
