// core::TextStreamBuf: a stream buffer that reads text held elsewhere, in
// place, so that scanning a statement source needs no copy of its text. The
// text must outlive the buffer.
//
//   TextStreamBuf buffer(source->text());
//   std::istream input(&buffer);
#pragma once

#include <streambuf>
#include <string_view>

namespace core {

class TextStreamBuf : public std::streambuf {
 public:
  TextStreamBuf() = default;
  explicit TextStreamBuf(std::string_view text) { reset(text); }

  // Reads `text` from its start.
  void reset(std::string_view text) {
    // The get area is only read from: the stream offers no way to write to it.
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

}  // namespace core
