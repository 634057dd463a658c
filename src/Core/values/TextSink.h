// core::TextSink: text built piece by piece that either stays in memory
// (a value's toString) or goes to a stream in chunks as it is produced
// (print), so that writing a large value needs memory for one chunk only.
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
  // stream only at flush(), in one piece. A Ctrl-C stops the writing before
  // the next chunk (checkStatementInterrupt).
  explicit TextSink(std::ostream& out) : out_(&out) {}
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  TextSink& operator+=(std::string_view piece) {
    text_ += piece;
    if (out_ && text_.size() >= kChunkBytes) flush();
    return *this;
  }
  TextSink& operator+=(char c) { return *this += std::string_view(&c, 1); }

  // Writes what is held to the stream (nothing without a stream).
  void flush();
  std::string take() { return std::move(text_); }

 private:
  static constexpr size_t kChunkBytes = size_t{1} << 16;
  std::ostream* out_ = nullptr;
  std::string text_;
};

}  // namespace core
