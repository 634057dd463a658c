// Line ends of model text: a line feed, a carriage return followed by a line
// feed, or a carriage return alone, in any mix. The scanner counts lines by
// this rule, and an error report finds the line it shows by it.
//
//   size_t end = nextLineEnd(text, start);         // where this line ends
//   size_t next = end + lineEndLength(text, end);  // where the next one starts
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace core {

// The bytes of the line end that starts at `at`: 2 for a carriage return and
// line feed, 1 for either alone, 0 where no line end starts.
inline size_t lineEndLength(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '\n') return 1;
  if (text[at] != '\r') return 0;
  return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// Where the first line end at or after `from` starts; the text's size when
// no line end follows.
inline size_t nextLineEnd(std::string_view text, size_t from) {
  return std::min(text.find_first_of("\r\n", from), text.size());
}

}  // namespace core
