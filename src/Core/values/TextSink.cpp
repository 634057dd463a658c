#include "values/TextSink.h"

#include "values/InterruptScope.h"

namespace core {

void TextSink::flush() {
  if (!out_ || text_.empty()) return;
  // Long output stops between chunks on a Ctrl-C.
  checkStatementInterrupt();
  out_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
}

}  // namespace core
