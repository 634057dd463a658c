// Editing one line in raw mode: keys, escape sequences, insertion, deletion
// and Tab completion.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "cli/CharacterWidth.h"
#include "cli/LineEditor.h"
#include "cli/TerminalIo.h"
#include "instance/Console.h"

namespace core {

namespace {

// Negative, so that it cannot be taken for a line length, where 0 is an empty line.
constexpr int kQuit = -1;

// Ctrl with a letter arrives as the letter's place in the alphabet, so Ctrl-K is 11; Tab and Enter
// share their codes with Ctrl-I and Ctrl-M.
enum Key : int {
  kCtrlA = 1,
  kCtrlB = 2,
  kCtrlC = 3,
  kCtrlD = 4,
  kCtrlE = 5,
  kCtrlF = 6,
  kCtrlH = 8,
  kTab = 9,
  kCtrlK = 11,
  kCtrlL = 12,
  kEnter = 13,
  kCtrlN = 14,
  kCtrlP = 16,
  kCtrlT = 20,
  kCtrlU = 21,
  kCtrlW = 23,
  kEscapeKey = 27,
  kBackspace = 127,
};

enum HistoryDirection { kNewer = 0, kOlder = 1 };

// Reads one byte; false at the end of the input or on an error.
bool readByte(int fd, char& byte) { return readFully(fd, &byte, 1) == 1; }

// Removes bytes [from, to) of the line.
void eraseBytes(LineEditState& state, int from, int to) {
  // The extra byte carries the closing NUL along: erasing [1, 3) of a 5-byte line moves 3 bytes,
  // two of text and the NUL.
  std::memmove(state.buffer + from, state.buffer + to, static_cast<size_t>(state.length - to) + 1);
  state.length -= to - from;
  // A cursor behind the range keeps its place in the text, one inside it or at its end lands on
  // `from`, and one before it stays.
  if (state.cursor > to)
    state.cursor -= to - from;
  else if (state.cursor > from)
    state.cursor = from;
}

// Start of the character before the cursor, combining marks before it included.
int previousCharacterStart(const LineEditState& state) {
  return static_cast<int>(previousClusterStart(state.buffer, static_cast<size_t>(state.length),
                                               static_cast<size_t>(state.cursor)));
}

void moveCursorTo(LineEditState& state, int position) {
  if (position == state.cursor) return;
  state.cursor = position;
  refreshLine(state);
}

void moveCursorRight(LineEditState& state) {
  if (state.cursor >= state.length) return;
  state.cursor += static_cast<int>(utf8CharLength(state.buffer, static_cast<size_t>(state.length),
                                                  static_cast<size_t>(state.cursor)));
  refreshLine(state);
}

void deleteBackward(LineEditState& state) {
  if (state.cursor == 0) return;
  eraseBytes(state, previousCharacterStart(state), state.cursor);
  refreshLine(state);
}

void deleteForward(LineEditState& state) {
  if (state.length == 0 || state.cursor >= state.length) return;
  const int size = static_cast<int>(utf8CharLength(state.buffer, static_cast<size_t>(state.length),
                                                   static_cast<size_t>(state.cursor)));
  eraseBytes(state, state.cursor, state.cursor + size);
  refreshLine(state);
}

void transposeBytes(LineEditState& state) {
  if (state.cursor <= 0 || state.cursor >= state.length) return;
  std::swap(state.buffer[state.cursor - 1], state.buffer[state.cursor]);
  // With "abc" and the cursor at 1 the line becomes "bac" and the cursor 2. There it stops, one
  // before the end, so a further Ctrl-T swaps the last two again.
  if (state.cursor != state.length - 1) ++state.cursor;
  refreshLine(state);
}

void deletePreviousWord(LineEditState& state) {
  // Blanks before the cursor go first, then the word: in "set abc  " with the cursor at 9, `start`
  // falls to 7 and then to 4, which leaves "set ". Text after the cursor is kept.
  int start = state.cursor;
  while (start > 0 && state.buffer[start - 1] == ' ') --start;
  while (start > 0 && state.buffer[start - 1] != ' ') --start;
  eraseBytes(state, start, state.cursor);
  refreshLine(state);
}

void clearScreen(LineEditState& state) {
  // The first sequence sends the cursor to the top left corner, the second clears the screen;
  // sizeof counts the NUL, which must not be sent.
  static constexpr char kClear[] = "\x1b[H\x1b[2J";
  writeFully(state.outputFd, kClear, sizeof kClear - 1);
  refreshLine(state);
}

// The two bytes after Escape (and a third after '[' and a digit).
void handleEscapeSequence(LineEditState& state) {
  char first = 0;
  char second = 0;
  if (!readByte(state.inputFd, first) || !readByte(state.inputFd, second)) return;
  // Keys sent as '[', a digit and '~' need their third byte read even when nothing is done with
  // them, or the '~' would be typed into the line. Only Delete, digit 3, acts.
  if (first == '[' && second >= '0' && second <= '9') {
    char third = 0;
    if (!readByte(state.inputFd, third)) return;
    if (second == '3' && third == '~') deleteForward(state);
    return;
  }
  if (first != '[' && first != 'O') return;
  // After 'O' only H and F (Home and End) act; the arrow letters count only after '['.
  switch (second) {
    case 'A':
      if (first == '[') recallHistory(state, kOlder);
      break;
    case 'B':
      if (first == '[') recallHistory(state, kNewer);
      break;
    case 'C':
      if (first == '[') moveCursorRight(state);
      break;
    case 'D':
      if (first == '[') moveCursorLeft(state);
      break;
    case 'H':
      moveCursorTo(state, 0);
      break;
    case 'F':
      moveCursorTo(state, state.length);
      break;
    default:
      break;
  }
}

// Drops the history placeholder added when editing began.
void removeNewestHistoryEntry() {
  LineHistory& history = lineEditor().history;
  if (!history.empty()) history.pop_back();
}

int acceptLine(LineEditState& state) {
  removeNewestHistoryEntry();
  // The cursor may stand in an upper row of a wrapped line. Redrawing with it at the end keeps
  // later output from starting in the middle of the text.
  if (lineEditor().multiLineMode && state.cursor != state.length) {
    state.cursor = state.length;
    redrawMultiRow(state);
  }
  return state.length;
}

// Shows `text` in place of the line without changing the line.
void showInPlace(LineEditState& state, std::string text) {
  char* const buffer = state.buffer;
  const int length = state.length;
  const int cursor = state.cursor;
  state.buffer = text.data();
  state.length = state.cursor = static_cast<int>(text.size());
  refreshLine(state);
  state.buffer = buffer;
  state.length = length;
  state.cursor = cursor;
}

}  // namespace

void moveCursorLeft(LineEditState& state) {
  if (state.cursor == 0) return;
  state.cursor = previousCharacterStart(state);
  refreshLine(state);
}

// Inserts all `count` bytes or none, so a character is never cut at the end of the buffer. A full
// line also gives 0; -1 means only that the terminal could not be written.
int insertText(LineEditState& state, const char* bytes, int count) {
  if (state.length >= state.capacity || state.length + count > state.capacity) return 0;
  if (state.cursor == state.length) {
    std::memcpy(state.buffer + state.length, bytes, static_cast<size_t>(count));
    state.cursor = state.length += count;
    state.buffer[state.length] = '\0';
    if (lineEditor().multiLineMode) {
      redrawMultiRow(state);
    } else if (displayWidth(state.prompt.data(), state.prompt.size()) +
                   displayWidth(state.buffer, static_cast<size_t>(state.length)) <
               state.columns) {
      if (!writeFully(state.outputFd, bytes, static_cast<size_t>(count))) return -1;
    } else {
      redrawSingleRow(state);
    }
    return 0;
  }
  // Source and target overlap, hence memmove. The NUL is not moved with the tail, so it is set
  // again below.
  std::memmove(state.buffer + state.cursor + count, state.buffer + state.cursor,
               static_cast<size_t>(state.length - state.cursor));
  std::memcpy(state.buffer + state.cursor, bytes, static_cast<size_t>(count));
  state.cursor += count;
  state.length += count;
  state.buffer[state.length] = '\0';
  refreshLine(state);
  return 0;
}

// Cycles through the candidates until a key other than Tab comes. That key is handed back in
// `bytes` and `code`, with its size as the result, for editLine to act on. A `code` of 0 means
// there was nothing to complete, -1 that the input ended.
int completeLine(LineEditState& state, char bytes[4], int& code) {
  std::vector<std::string> candidates;
  lineEditor().completionCallback(state.buffer, candidates);
  if (candidates.empty()) {
    ringBell();
    code = 0;
    return 0;
  }
  const size_t count = candidates.size();
  // Runs from 0 to `count`, where `count` stands for the user's own text. With two candidates, Tab
  // goes 0, 1, 2 with a bell, then 0 again.
  size_t shown = 0;
  for (;;) {
    if (shown < count)
      showInPlace(state, candidates[shown]);
    else
      refreshLine(state);
    char32_t typed = 0;
    int read = readUtf8Char(state.inputFd, bytes, typed);
    while (read < 0 && errno == EINTR) read = readUtf8Char(state.inputFd, bytes, typed);
    // The buffer still holds what was typed, since candidates are only shown until one is
    // accepted.
    if (read <= 0) {
      code = -1;
      return 0;
    }
    code = static_cast<int>(typed);
    if (code == kTab) {
      shown = (shown + 1) % (count + 1);
      if (shown == count) ringBell();
      continue;
    }
    // Escape brings the typed text back. Arrow keys begin with the same byte, so they also drop
    // the candidate and then act on the typed text.
    if (code == kEscapeKey) {
      if (shown < count) refreshLine(state);
      return read;
    }
    // Any other key accepts the candidate shown and is then handled itself, so Enter both accepts
    // and runs it. snprintf returns the length the full text would have, so that is capped to what
    // the buffer took.
    if (shown < count) {
      const int size = std::snprintf(state.buffer, static_cast<size_t>(state.capacity) + 1, "%s",
                                     candidates[shown].c_str());
      state.length = state.cursor = std::min(size, state.capacity);
    }
    return read;
  }
}

namespace {

// Acts on one key; the result when it ends editing.
std::optional<int> handleKey(LineEditState& state, int code, const char* bytes, int count) {
  switch (code) {
    case kCtrlA:
      moveCursorTo(state, 0);
      break;
    case kCtrlB:
      moveCursorLeft(state);
      break;
    case kCtrlC:
      // CommandLoop::readLine looks for this value to tell Ctrl-C from the plain end of the input;
      // after it, an unfinished statement is not run.
      errno = EAGAIN;
      return kQuit;
    case kCtrlD:
      // On an empty line Ctrl-D ends the input; otherwise it deletes the character under the
      // cursor.
      if (state.length == 0) {
        removeNewestHistoryEntry();
        return kQuit;
      }
      deleteForward(state);
      break;
    case kCtrlE:
      moveCursorTo(state, state.length);
      break;
    case kCtrlF:
      moveCursorRight(state);
      break;
    case kCtrlH:
    case kBackspace:
      deleteBackward(state);
      break;
    case kCtrlK:
      // Keeps the text before the cursor, while Ctrl-U empties the whole line on both sides of it.
      state.length = state.cursor;
      state.buffer[state.length] = '\0';
      refreshLine(state);
      break;
    case kCtrlL:
      clearScreen(state);
      break;
    case kEnter:
      return acceptLine(state);
    case kCtrlN:
      recallHistory(state, kNewer);
      break;
    case kCtrlP:
      recallHistory(state, kOlder);
      break;
    case kCtrlT:
      transposeBytes(state);
      break;
    case kCtrlU:
      state.length = state.cursor = 0;
      state.buffer[0] = '\0';
      refreshLine(state);
      break;
    case kCtrlW:
      deletePreviousWord(state);
      break;
    case kEscapeKey:
      handleEscapeSequence(state);
      break;
    default:
      // Only a failed write ends editing here; a character that no longer fits is ignored.
      if (insertText(state, bytes, count) < 0) return kQuit;
      break;
  }
  return std::nullopt;
}

// The text typed so far as the line.
int typedLine(const LineEditState& state) {
  removeNewestHistoryEntry();
  return state.length;
}

}  // namespace

// Returns the line's length in bytes, or kQuit when no line was obtained. Each turn reads one
// character, lets Tab completion swap it for the key that ended the cycling, and passes it to
// handleKey until that gives a result.
int editLine(int inputFd, int outputFd, char* buffer, size_t size, const char* prompt) {
  // What the rest of the program printed must reach the terminal first.
  flushStandardOutput();
  LineEditState state;
  state.inputFd = inputFd;
  state.outputFd = outputFd;
  state.buffer = buffer;
  // Leaves room for the closing NUL: a buffer of 100 bytes holds 99 of text. `size` must be at
  // least 1.
  state.capacity = static_cast<int>(size) - 1;
  state.prompt = prompt;
  state.columns = terminalColumns(inputFd, outputFd);
  buffer[0] = '\0';
  // The newest history entry stands for the line being edited.
  appendHistoryEntry("");
  if (!writeFully(outputFd, state.prompt.data(), state.prompt.size())) {
    removeNewestHistoryEntry();
    return kQuit;
  }
  for (;;) {
    char bytes[4];
    char32_t decoded = 0;
    const int read = readUtf8Char(inputFd, bytes, decoded);
    // A signal that interrupts the read is no end of the input, so the read is tried again.
    if (read < 0 && errno == EINTR) continue;
    if (read == 0 && state.length == 0) return kQuit;
    // A terminal that fails to read has gone away: nothing more will come.
    if (read < 0) return kQuit;
    // Input that ends without Enter still yields the text before it as a line.
    if (read == 0) return typedLine(state);
    int code = static_cast<int>(decoded);
    int count = read;
    // With no callback set, Tab is inserted like any other character.
    if (code == kTab && lineEditor().completionCallback) {
      count = completeLine(state, bytes, code);
      if (code < 0) return typedLine(state);
      if (code == 0) continue;
    }
    if (const std::optional<int> result = handleKey(state, code, bytes, count)) return *result;
  }
}

}  // namespace core
