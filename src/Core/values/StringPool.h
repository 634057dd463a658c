// The process-wide string pool: one copy of each distinct text, kept at the
// same address until the process exits, so names can be passed around as
// views and equal names share their text. Pooling a text seen before takes
// no memory.
#pragma once

#include <cstddef>
#include <string_view>

namespace core {

// The pooled copy of the text, NUL-terminated: the same copy for equal texts.
std::string_view poolString(std::string_view text);
inline const char* poolString(const char* text) { return poolString(std::string_view(text)).data(); }
// Number of distinct texts in the pool (for tests and diagnostics).
size_t pooledStringCount();

}  // namespace core
