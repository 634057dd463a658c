/*
 * Gathers text and, at each full chunk, either writes it out or, with no stream, enlarges the room
 * by hand, so that the interrupt check also runs between the pieces of a long copy.
 */
#include "values/TextSink.h"

#include <algorithm>

#include "values/InterruptScope.h"

namespace core {

void TextSink::chunkFilled() {
  // With a stream chunkEnd_ stays at one chunk, because flush empties the text.
  if (out_) return flush();
  checkStatementInterrupt();
  chunkEnd_ = text_.size() + kChunkBytes;
  // The next chunk finds room: the text never grows by itself.
  if (text_.capacity() < chunkEnd_ + kChunkBytes)
    reserveText(text_, std::max(2 * text_.capacity(), chunkEnd_ + kChunkBytes));
}

void TextSink::flush() {
  if (!out_ || text_.empty()) return;
  checkStatementInterrupt();
  out_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
}

void reserveText(std::string& text, size_t capacity) {
  constexpr size_t kBytesBetweenLooks = size_t{1} << 20;
  if (capacity <= text.capacity()) return;
  std::string larger;
  larger.reserve(capacity);
  for (size_t from = 0; from < text.size(); from += kBytesBetweenLooks) {
    checkStatementInterrupt();
    larger.append(text, from, kBytesBetweenLooks);
  }
  text.swap(larger);
}

}  // namespace core
