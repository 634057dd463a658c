/*
 * Keeps one integer for the whole process, read and overwritten through two plain functions.
 */
#include "instance/Verbosity.h"

namespace core {

namespace {
int32_t gVerbosityLevel = 0;
}

int32_t verbosityLevel() { return gVerbosityLevel; }

namespace test_support {
void setVerbosityLevel(int32_t level) { gVerbosityLevel = level; }
}  // namespace test_support

}  // namespace core
