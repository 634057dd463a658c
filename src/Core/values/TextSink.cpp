#include "values/TextSink.h"

namespace core {

void TextSink::flush() {
  if (!out_ || text_.empty()) return;
  out_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
}

}  // namespace core
