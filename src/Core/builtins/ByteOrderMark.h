// The UTF-8 byte order mark that some editors and spreadsheet exports put at
// the start of a text file. Readers of text pass over it.
//
//   if (startsWithByteOrderMark(firstLine)) firstLine.erase(0, kUtf8ByteOrderMark.size());
#pragma once

#include <string_view>

namespace core {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

inline bool startsWithByteOrderMark(std::string_view text) {
  return text.starts_with(kUtf8ByteOrderMark);
}

}  // namespace core
