// Character boundaries in UTF-8 text, for cutting a text without splitting a
// character.
//
//   shown = utf8Prefix(line, 1015);   // at most 1015 bytes, whole characters
#pragma once

#include <cstddef>
#include <string_view>

namespace core {

// A byte that continues a UTF-8 character (10xxxxxx).
inline bool isUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The longest start of `text` of at most `bytes` bytes that does not end
// inside a character. Text that is not UTF-8 is cut at `bytes`.
inline std::string_view utf8Prefix(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // A character has at most three continuation bytes.
  size_t cut = bytes;
  while (cut > 0 && bytes - cut < 3 && isUtf8Continuation(static_cast<unsigned char>(text[cut])))
    --cut;
  return text.substr(0, isUtf8Continuation(static_cast<unsigned char>(text[cut])) ? bytes : cut);
}

}  // namespace core
