// core::WarningSink: where the value model and the sets report a numbered
// warning, without the model instance behind it, which counts the warnings
// and decides which of them are printed.
//
//   if (warnings && warnings->shouldReport(164)) writeToStderr(text);
#pragma once

#include <cstdint>

namespace core {

class WarningSink {
 public:
  // Counts an occurrence of warning `number` and answers whether to print it.
  virtual bool shouldReport(int32_t number) = 0;

 protected:
  ~WarningSink() = default;
};

}  // namespace core
