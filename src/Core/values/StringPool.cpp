// Pointer-stable storage for name texts. A deque of strings never moves its
// elements, and each string owns a heap buffer that never moves either once
// the string is no longer changed.
#include "values/StringPool.h"

#include <deque>

namespace core {

namespace {

std::deque<std::string>& pool() {
  // Destroyed by the ordinary exit-time destructor of function-local statics.
  static std::deque<std::string> strings;
  return strings;
}

}  // namespace

const char* poolString(const char* text) {
  std::string& stored = pool().emplace_back(text);
  // Small strings live inside the std::string object; the deque never moves
  // its elements, so their characters stay in place as well.
  return stored.c_str();
}

std::string& newPooledString(size_t capacity) {
  std::string& stored = pool().emplace_back();
  stored.reserve(capacity);
  return stored;
}

size_t pooledStringCount() { return pool().size(); }

}  // namespace core
