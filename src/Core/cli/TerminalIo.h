// Whole reads and writes on terminal descriptors, retried when a signal
// interrupts them.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace core {

// Writes all `size` bytes; false when a write fails.
inline bool writeFully(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Reads exactly `count` bytes: `count`, or the failing read's result (0 at the end).
inline ssize_t readFully(int fd, char* bytes, size_t count) {
  size_t got = 0;
  while (got < count) {
    const ssize_t result = ::read(fd, bytes + got, count - got);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) return result;
    got += static_cast<size_t>(result);
  }
  return static_cast<ssize_t>(got);
}

}  // namespace core
