// Ordered writes to standard output and standard error.
#include "values/OrderedOutput.h"

#include <poll.h>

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

// A regular file always has input; a failed look flushes too.
void flushStandardOutputBeforeWaiting(int fd) {
  pollfd watched{fd, POLLIN, 0};
  if (::poll(&watched, 1, 0) != 1) flushStandardOutput();
}

}  // namespace core
