// Character classes, UTF-8 decoding and width measurement of the line editor.
#include "cli/CharacterWidth.h"

#include <algorithm>
#include <cstring>

#include "values/Utf8Boundary.h"

namespace core {

namespace {

// The runs must stay ascending and disjoint, because isWideChar gives up at the first run that
// starts past the code.
constexpr CodePointRun kWideRanges[] = {
    {0x1100, 0x115F},   {0x2329, 0x232A},   {0x2E80, 0x2E99},   {0x2E9B, 0x2EF3},
    {0x2F00, 0x2FD5},   {0x2FF0, 0x2FFB},   {0x3000, 0x303E},   {0x3041, 0x3096},
    {0x3099, 0x30FF},   {0x3105, 0x312D},   {0x3131, 0x318E},   {0x3190, 0x31BA},
    {0x31C0, 0x31E3},   {0x31F0, 0x321E},   {0x3220, 0x3247},   {0x3250, 0x4DBF},
    {0x4E00, 0xA48C},   {0xA490, 0xA4C6},   {0xA960, 0xA97C},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE52},   {0xFE54, 0xFE66},
    {0xFE68, 0xFE6B},   {0xFF01, 0xFFE6},   {0x1B000, 0x1B001}, {0x1F200, 0x1F202},
    {0x1F210, 0x1F23A}, {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x20000, 0x3FFFD},
};

constexpr char32_t kReplacementChar = 0xFFFD;
constexpr char kEscape = '\x1b';
// Final bytes of the escape sequences a prompt may hold (colours, cursor moves, clearing).
constexpr const char* kSequenceEnds = "ABCDEFGHJKSTfm";

// Length of the escape sequence at `pos` ("\x1b[" up to its final byte), or 0.
size_t escapeSequenceLength(const char* text, size_t n, size_t pos) {
  // The shortest sequence has three bytes: escape, bracket and final byte. The caller must keep
  // pos at or below n, or the unsigned subtraction wraps.
  if (n - pos < 3 || text[pos] != kEscape || text[pos + 1] != '[') return 0;
  // strchr also matches the terminator of kSequenceEnds, hence the separate test that keeps a NUL
  // byte from ending a sequence. For "\x1b[32m" at 0 the 'm' is found at i = 4, giving length 5.
  for (size_t i = pos + 2; i < n; ++i)
    if (std::strchr(kSequenceEnds, text[i]) && text[i] != '\0') return i - pos + 1;
  // An unfinished sequence is no sequence: displayWidth then measures its bytes as ordinary
  // characters.
  return 0;
}

}  // namespace

bool isCombiningMark(char32_t code) {
  const std::span<const CodePointRun> runs = combiningMarkRuns();
  // Finds the first run starting past the code; only the run before it can contain the code. This
  // relies on the runs being ascending, and begin() means that the code precedes them all.
  auto run =
      std::upper_bound(runs.begin(), runs.end(), code,
                       [](char32_t value, const CodePointRun& r) { return value < r.first; });
  return run != runs.begin() && code <= std::prev(run)->last;
}

bool isWideChar(char32_t code) {
  for (const CodePointRun& range : kWideRanges) {
    if (code < range.first) return false;
    if (code <= range.last) return true;
  }
  return false;
}

int codePointWidth(char32_t code) {
  // Tested before the wide runs because the two tables can overlap: U+3099, a combining mark, lies
  // inside a wide run and would otherwise take two columns.
  if (isCombiningMark(code)) return 0;
  return isWideChar(code) ? 2 : 1;
}

int utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

int wellFormedUtf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // ASCII has already returned, so this catches the continuation bytes 0x80 to 0xBF together with
  // C0 and C1. The tests depend on their ascending order.
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

bool fitsWellFormedUtf8(unsigned char lead, int position, unsigned char byte) {
  // Only the second byte has lead-specific limits. For example, E0 9F 80 would spell U+07C0, which
  // fits in two bytes, so 9F is refused after E0.
  if (position > 1) return isUtf8Continuation(byte);
  switch (lead) {
    case 0xE0:
      return byte >= 0xA0 && byte <= 0xBF;  // below: overlong
    case 0xED:
      return byte >= 0x80 && byte <= 0x9F;  // above: surrogates
    case 0xF0:
      return byte >= 0x90 && byte <= 0xBF;  // below: overlong
    case 0xF4:
      return byte >= 0x80 && byte <= 0x8F;  // above: past U+10FFFF
    default:
      return isUtf8Continuation(byte);
  }
}

DecodedChar decodeUtf8At(const char* text, size_t n, size_t pos) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text) + pos;
  const int length = utf8SequenceLength(bytes[0]);
  if (length == 1) return {bytes[0], 1};
  // A sequence cut off by the end of the text yields one replacement character for its lead byte;
  // the walk then meets the leftover continuation bytes one at a time. The first byte has been
  // read by now, so pos must be below n.
  if (length == 0 || static_cast<size_t>(length) > n - pos) return {kReplacementChar, 1};
  for (int i = 1; i < length; ++i)
    if (!isUtf8Continuation(bytes[i])) return {kReplacementChar, 1};
  // The shift leaves the payload bits of the lead byte, and each later byte adds six more. E4 B8
  // AD has length 3 and mask 0x0F: 0x4, then 0x138, then 0x4E2D.
  char32_t code = bytes[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) code = (code << 6) | (bytes[i] & 0x3F);
  return {code, length};
}

size_t previousCharStart(const char* text, size_t pos) {
  if (pos == 0) return 0;
  size_t start = pos - 1;
  while (start > 0 && isUtf8Continuation(static_cast<unsigned char>(text[start]))) --start;
  return start;
}

size_t previousClusterStart(const char* text, size_t n, size_t pos) {
  size_t start = previousCharStart(text, pos);
  // Steps back over marks until it reaches the base character or the start of the text. With "e"
  // followed by U+0301 (65 CC 81) and pos 3, start goes from 1 to 0.
  while (start > 0 && isCombiningMark(decodeUtf8At(text, n, start).code))
    start = previousCharStart(text, start);
  return start;
}

size_t utf8CharLength(const char* text, size_t n, size_t pos) {
  if (pos >= n) return 0;
  // The first character counts whatever it is, so a mark without a base still gives a length above
  // 0 and a cursor can move past it.
  size_t end = pos + static_cast<size_t>(decodeUtf8At(text, n, pos).bytes);
  while (end < n) {
    const DecodedChar next = decodeUtf8At(text, n, end);
    if (!isCombiningMark(next.code)) break;
    end += static_cast<size_t>(next.bytes);
  }
  return end - pos;
}

int displayWidth(const char* text, size_t n) {
  int width = 0;
  for (size_t pos = 0; pos < n;) {
    // Has to be tried before decoding, or the printable bytes after the escape would be counted as
    // columns.
    if (const size_t sequence = escapeSequenceLength(text, n, pos)) {
      pos += sequence;
      continue;
    }
    const DecodedChar c = decodeUtf8At(text, n, pos);
    width += codePointWidth(c.code);
    pos += static_cast<size_t>(c.bytes);
  }
  return width;
}

int wrappedColumns(const char* text, size_t n, size_t position, int columns, int startColumn) {
  int column = startColumn;
  int total = 0;
  for (size_t pos = 0; pos < n;) {
    const DecodedChar c = decodeUtf8At(text, n, pos);
    const int width = codePointWidth(c.code);
    const int next = column + width;
    const int overflow = next - columns;
    // A character that does not fit moves whole to the next row. With 10 columns, a wide character
    // at column 9 gives next 11 and overflow 1: one cell stays empty and column becomes 2. An
    // exact fit puts the next character at column 0.
    if (overflow > 0)
      column = width;
    else if (overflow == 0)
      column = 0;
    else
      column = next;
    // Leaves before adding the character's own width but includes the cells its wrap skips, so the
    // result points at where it is drawn. A position inside a multibyte character stops at the
    // character after it.
    if (pos >= position) return total + std::max(overflow, 0);
    total += std::max(overflow, 0) + width;
    pos += static_cast<size_t>(c.bytes);
  }
  // Reached when position is at or past the end of the text: the total then covers all of it.
  return total;
}

}  // namespace core
