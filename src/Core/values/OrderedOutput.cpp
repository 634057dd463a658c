// Ordered writes to standard output and standard error.
#include "values/OrderedOutput.h"

#include <cstdio>
#include <iostream>

namespace core {

void flushStandardOutput() {
  std::cout.flush();
  std::fflush(stdout);
}

void writeToStderr(std::string_view text) {
  flushStandardOutput();
  std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cerr.flush();
}

}  // namespace core
