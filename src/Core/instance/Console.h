// Writing to the standard streams in order (values/OrderedOutput.h), and
// watching whether standard output arrived.
#pragma once

#include <memory>
#include <string>

#include "values/OrderedOutput.h"

namespace core {

// Watches standard output for as long as it lives, so that a run can tell
// whether its output arrived:
//
//   StandardOutputWatch watch;
//   std::cout << text;
//   if (std::string failure = watch.failure(); !failure.empty()) ...
class StandardOutputWatch {
 public:
  // Forgets failures of standard output from before.
  StandardOutputWatch();
  ~StandardOutputWatch();
  StandardOutputWatch(const StandardOutputWatch&) = delete;
  StandardOutputWatch& operator=(const StandardOutputWatch&) = delete;

  // Flushes standard output and tells why a write to it failed since the
  // watch began ("No space left on device"); empty when every write went through.
  std::string failure();

 private:
  class NotingBuffer;
  std::unique_ptr<NotingBuffer> buffer_;
};

}  // namespace core
