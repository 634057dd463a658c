#include "values/TextSink.h"

#include "values/InterruptScope.h"

namespace core {

void TextSink::chunkFilled() {
  if (out_) return flush();
  checkStatementInterrupt();
  chunkEnd_ = text_.size() + kChunkBytes;
}

void TextSink::flush() {
  if (!out_ || text_.empty()) return;
  checkStatementInterrupt();
  out_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
}

}  // namespace core
