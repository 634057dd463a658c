// The line editor of the interactive loop: raw-mode editing of one line with
// UTF-8 input, redraw over one or several terminal rows, an in-memory history
// and Tab completion. Without a terminal it reads plain lines.
//
//   lineEditor().multiLineMode = true;
//   std::string line;
//   while (!readLineWithPrompt("> ", line)) handle(line);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/LineHistory.h"

namespace core {

using CompletionCallback = void (*)(const char* text, std::vector<std::string>& candidates);

// Process-wide settings and history of the editor.
struct LineEditorGlobals {
  bool multiLineMode = false;  // redraw over several rows instead of one scrolled row
  bool largeHistory = false;   // history limit 65535 instead of 100
  LineHistory history;
  std::string historyFilePath = ".qarn.history";
  CompletionCallback completionCallback = nullptr;
};
LineEditorGlobals& lineEditor();

// The state of one edited line.
struct LineEditState {
  int inputFd = 0;
  int outputFd = 1;
  char* buffer = nullptr;         // supplied by the caller, always NUL-terminated
  int capacity = 0;               // usable bytes: the buffer size minus 1
  std::string prompt;             // may hold colour escape sequences
  int cursor = 0;                 // byte offset into buffer
  int previousCursorColumns = 0;  // prompt end to cursor at the last multi-row redraw
  int length = 0;
  int columns = 80;
  int maxRows = 0;       // most rows used during this edit
  int historyIndex = 0;  // 0 the line being edited, 1 the newest history entry, ...
};

inline constexpr size_t kLineBufferSize = 4096;

// --- whole lines ----------------------------------------------------------------
// Reads one line; true when the user quit (end of input, Ctrl-C, Ctrl-D on an
// empty line, a failed read). TERM "dumb", "cons25" or "emacs" (any case)
// prints the prompt as it is and reads without editing. A line read without
// editing that passes the cap on input lines is an IOReadError naming it as
// line `number` of "<stdin>".
bool readLineWithPrompt(const char* prompt, std::string& line, int64_t number = 1);
// As readLineWithPrompt, but edits whenever standard input is a terminal
// whose attributes can be read and set.
bool readRawLine(const char* prompt, std::string& line, int64_t number = 1);
// Edits one line in `buffer` on descriptors already in raw mode. The line
// length, or -1 for a quit or when the prompt cannot be written.
int editLine(int inputFd, int outputFd, char* buffer, size_t size, const char* prompt);

// --- history --------------------------------------------------------------------
// Appends a line unless it equals the newest entry; drops the oldest entry at the limit.
bool appendHistoryEntry(std::string_view line);
// Appends every line of the file, control characters other than tab removed;
// false when it cannot be opened. A file that cannot be a history (not a
// regular file, or larger than the history holds) is skipped with a warning.
bool readHistoryFile(const char* path);
// Replaces the edited line by an older (direction 1) or newer (0) history entry.
void recallHistory(LineEditState& state, int direction);

// --- terminal -------------------------------------------------------------------
// Whether standard input is a terminal, as it was when first asked.
bool standardInputIsTerminal();
void restoreTerminalAtExit();
// The terminal width: the window size of the output, else asked from the
// terminal by cursor-position queries; 80 when both fail.
int terminalColumns(int inputFd, int outputFd);
// Writes the bell character to standard error.
void ringBell();
// Reads one UTF-8 character: its byte count (1-4), 0 at the end of input, -1
// on a read error (errno from the read). Bytes that form no well-formed
// character (a stray continuation byte, a lead byte without its continuation
// bytes, an overlong form, a surrogate, a code point past U+10FFFF) are passed
// over with a bell, so that they never stand for a key; a byte that cuts a
// sequence short starts the next character.
int readUtf8Char(int fd, char bytes[4], char32_t& code);

// --- editing steps --------------------------------------------------------------
// Tab completion: shows the candidates one per Tab. The bytes of the
// character that ended it, with its code in `code`: 0 when there were no
// candidates, -1 when reading failed.
int completeLine(LineEditState& state, char bytes[4], int& code);
void moveCursorLeft(LineEditState& state);
// Inserts `count` bytes at the cursor; -1 when writing the echo failed.
int insertText(LineEditState& state, const char* bytes, int count);
void refreshLine(LineEditState& state);
void redrawMultiRow(LineEditState& state);
void redrawSingleRow(LineEditState& state);

}  // namespace core
