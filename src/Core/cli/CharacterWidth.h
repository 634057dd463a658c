// UTF-8 decoding and terminal column widths of the line editor: combining
// marks take no column, East Asian wide characters two, colour and cursor
// escape sequences none.
//
//   displayWidth("\x1b[32mQARN\x1b[0m: ", 17);   // 6
//   codePointWidth(0x4E2D);                      // 2
//   codePointWidth(0x0301);                      // 0
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace core {

struct CodePointRun {
  char32_t first;
  char32_t last;
};

// The runs of nonspacing and enclosing combining marks, ascending.
std::span<const CodePointRun> combiningMarkRuns();

bool isCombiningMark(char32_t code);
bool isWideChar(char32_t code);
// 0 for a combining mark, 2 for a wide character, else 1.
int codePointWidth(char32_t code);

// Bytes of a UTF-8 sequence announced by its first byte: 1 for ASCII, 2 to 4
// for a lead byte, 0 for a continuation byte or 0xF8 and above.
int utf8SequenceLength(unsigned char lead);

// Bytes of a well-formed UTF-8 sequence led by `lead`: 1 for ASCII, 2 to 4,
// 0 for a byte that leads none (a continuation byte; C0 and C1, which lead
// only overlong forms; F5 and above, which lead only code points past U+10FFFF).
int wellFormedUtf8Length(unsigned char lead);
// Whether `byte` may stand at `position` (1 to 3) of a well-formed sequence
// led by `lead`: a continuation byte, in a narrower range as the second byte
// after E0, ED, F0 and F4, so that no overlong form, surrogate or code point
// past U+10FFFF gets through.
bool fitsWellFormedUtf8(unsigned char lead, int position, unsigned char byte);

struct DecodedChar {
  char32_t code;
  int bytes;  // at least 1
};

// The character at `pos` of the `n` bytes of `text`. A byte that starts no
// complete sequence decodes alone, as U+FFFD, so a walk always advances.
DecodedChar decodeUtf8At(const char* text, size_t n, size_t pos);

// Start of the character before `pos` (continuation bytes skipped).
size_t previousCharStart(const char* text, size_t pos);

// Start of the character before `pos` of the `n` bytes of `text`, the
// combining marks before `pos` included with it.
size_t previousClusterStart(const char* text, size_t n, size_t pos);

// Bytes of the character at `pos` and of the combining marks after it; 0 at the end.
size_t utf8CharLength(const char* text, size_t n, size_t pos);

// Display columns of the first `n` bytes of `text`.
int displayWidth(const char* text, size_t n);

// Columns from `startColumn` to the character at byte `position`, in rows of
// `columns`, counting the cells left empty where a character wraps.
int wrappedColumns(const char* text, size_t n, size_t position, int columns, int startColumn);

}  // namespace core
