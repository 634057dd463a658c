// The process-wide string pool: texts appended here stay at the same address
// until the process exits, so names can be passed around as views.
#pragma once

#include <cstddef>
#include <string>

namespace core {

// Appends a copy of the NUL-terminated text and returns the copy's characters.
const char* poolString(const char* text);
// Appends an empty string with at least `capacity` reserved and returns it for
// the caller to fill; it lives until exit.
std::string& newPooledString(size_t capacity);
// Number of strings in the pool (for tests and diagnostics).
size_t pooledStringCount();

}  // namespace core
