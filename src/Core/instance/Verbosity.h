// The process-wide verbosity level that governs numbered warnings. It is 0
// when the library is loaded and nothing in the system changes it.
#pragma once

#include <cstdint>

namespace core {

int32_t verbosityLevel();

namespace test_support {
// For tests only: sets the process-wide verbosity level.
void setVerbosityLevel(int32_t level);
}  // namespace test_support

}  // namespace core
