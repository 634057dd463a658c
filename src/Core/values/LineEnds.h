// Line ends of model text: a line feed, a carriage return followed by a line
// feed, or a carriage return alone, in any mix. The scanner counts lines by
// this rule, and an error report finds the line it shows by it.
//
//   size_t end = nextLineEnd(text, start);         // where this line ends
//   size_t next = end + lineEndLength(text, end);  // where the next one starts
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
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
// no line end follows. Looks through windows of the text, so that finding
// the end of a short line costs little however long the text after it is.
inline size_t nextLineEnd(std::string_view text, size_t from) {
  constexpr size_t kWindow = 256;
  for (size_t at = from; at < text.size(); at += kWindow) {
    const char* const start = text.data() + at;
    const size_t window = std::min(text.size() - at, kWindow);
    const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', window));
    const size_t beforeLineFeed = lineFeed ? static_cast<size_t>(lineFeed - start) : window;
    if (const auto* carriageReturn =
            static_cast<const char*>(std::memchr(start, '\r', beforeLineFeed)))
      return at + static_cast<size_t>(carriageReturn - start);
    if (lineFeed) return at + beforeLineFeed;
  }
  return text.size();
}

}  // namespace core
