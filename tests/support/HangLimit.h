// A limit on how long a test waits only catches a hang: a sanitized build,
// several times slower, multiplies each by QARN_TIMEOUT_FACTOR, which the
// build defines.
#pragma once

#include <chrono>

namespace qarn_test {

// `limit`, which only catches a hang, as this build needs it.
inline std::chrono::duration<double> hangLimit(std::chrono::duration<double> limit) {
  return limit * QARN_TIMEOUT_FACTOR;
}

}  // namespace qarn_test
