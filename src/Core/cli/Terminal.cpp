// The editor's terminal side: raw mode, reading a whole line (edited or
// plain), UTF-8 input and the terminal width.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "builtins/ByteOrderMark.h"
#include "cli/CharacterWidth.h"
#include "cli/LineEditor.h"
#include "cli/TerminalIo.h"
#include "instance/Console.h"
#include "instance/ModelInstance.h"
#include "values/Ascii.h"
#include "values/EndingSignals.h"
#include "values/Exception.h"
#include "values/LineEnds.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

constexpr int kDefaultColumns = 80;
// The widest window a terminal's window size can describe.
constexpr int kMaxColumns = 65535;

bool exitHookRegistered = false;
// Set before raw mode is entered and cleared once the saved modes are back,
// so that a signal that ends the process in between puts them back.
std::atomic<bool> rawModeActive{false};
termios savedTerminalMode{};

// Puts the saved modes back from the handler of a signal that ends the run.
void restoreTerminalAtEnding() noexcept {
  if (rawModeActive.load()) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminalMode);
}

// Terminal types whose line editing the editor leaves alone.
bool isUnsupportedTerminal() {
  const char* term = std::getenv("TERM");
  if (!term) return false;
  for (const char* name : {"dumb", "cons25", "emacs"})
    if (equalsIgnoringAsciiCase(term, name)) return true;
  return false;
}

// A carriage return ended the last line read from standard input: a line
// feed that comes next is part of its line end.
bool lineFeedEndsLastLine = false;

// After standard input gave no more bytes: an IOReadError when a read failed
// (standard input is a folder, a device that fails) rather than ended.
void checkStandardInputRead(int64_t number) {
  if (!std::ferror(stdin)) return;
  const int error = errno;
  std::clearerr(stdin);
  // A signal that broke the wait ends the input, as it always has.
  if (error == EINTR) return;
  raise(ErrorKind::IOReadError, "{}: standard input line {}", std::strerror(error), number);
}

// How many bytes of a line are read between looks at the cap on line bytes.
constexpr size_t kBytesBetweenCapChecks = 4096;

void appendInputBytes(std::string& line, std::string_view bytes, int64_t number) {
  line.append(bytes);
  if (line.size() % kBytesBetweenCapChecks == 0)
    checkLineBytes(line.size(), ModelInstance::kTextSourceName, number);
}

// Moves to `line` the bytes before the next line end that standard input's
// buffer holds already, in pieces that end where the cap is looked at, as
// reading them one by one would: a line of data then costs a few calls, not
// one for each byte. Only with the C library's buffer in view (glibc).
void takeBufferedBytes(std::string& line, int64_t number) {
#ifdef __GLIBC__
  FILE* const in = stdin;
  while (in->_IO_read_ptr < in->_IO_read_end) {
    const std::string_view held(in->_IO_read_ptr,
                                static_cast<size_t>(in->_IO_read_end - in->_IO_read_ptr));
    const size_t room = kBytesBetweenCapChecks - line.size() % kBytesBetweenCapChecks;
    const size_t lineEnd = nextLineEnd(held, 0);
    const size_t taken = std::min(lineEnd, room);
    appendInputBytes(line, held.substr(0, taken), number);
    in->_IO_read_ptr += taken;
    if (taken == lineEnd) return;
  }
#else
  (void)line;
  (void)number;
#endif
}

// Standard input that is no terminal is read 64 KiB at a time rather than
// the 4 KiB the C library takes for a file or a pipe, which cost a system
// call for every few lines of a long script piped in. Only while the stream
// has no buffer yet: nothing has been read from it.
void enlargeStandardInputBuffer() {
#ifdef __GLIBC__
  static bool looked = false;
  if (std::exchange(looked, true) || standardInputIsTerminal() || stdin->_IO_buf_base) return;
  static char buffer[1 << 16];
  std::setvbuf(stdin, buffer, _IOFBF, sizeof buffer);
#endif
}

// Whether the C library holds no more bytes of standard input, so that the
// next one is read from the descriptor; always, without its buffer in view.
bool standardInputBufferEmpty() {
#ifdef __GLIBC__
  return stdin->_IO_read_ptr >= stdin->_IO_read_end;
#else
  return true;
#endif
}

// The next byte of standard input. What was printed reaches its reader
// before a wait for input, which may be long: a pipe whose writer waits for
// that output before it sends the rest of a line. Only when the C library
// holds no more input and none is there to be read, so that a script piped
// in costs no write for each line.
int nextInputByte() {
  if (standardInputBufferEmpty()) flushStandardOutputBeforeWaiting(STDIN_FILENO);
  return getc_unlocked(stdin);
}

// Line `number` of standard input without its line end: a line feed, a
// carriage return and a line feed, or a carriage return alone. True at the
// end of input. A line past the cap on input lines, or one that cannot be
// read, is an IOReadError. A byte order mark before the first line is passed
// over.
bool readPlainLine(std::string& line, int64_t number) {
  // Standard input is read through the C library (std::cin is synchronised
  // with it), whose error flag tells a failed read from the end; one thread
  // reads it, so the stream is not locked for every byte. The cap is looked
  // at every few kilobytes and at the end of the line.
  enlargeStandardInputBuffer();
  line.clear();
  int next = nextInputByte();
  // The line feed is not waited for after a carriage return, but passed over here.
  if (std::exchange(lineFeedEndsLastLine, false) && next == '\n') next = nextInputByte();
  for (; next != EOF && next != '\n' && next != '\r'; next = nextInputByte()) {
    const char byte = static_cast<char>(next);
    appendInputBytes(line, std::string_view(&byte, 1), number);
    if (number == 1 && line == kUtf8ByteOrderMark) line.clear();
    if (number != 1) takeBufferedBytes(line, number);
  }
  bool inputEnded = false;
  if (next == EOF) {
    checkStandardInputRead(number);
    inputEnded = line.empty();
  } else {
    lineFeedEndsLastLine = next == '\r';
  }
  checkLineBytes(line.size(), ModelInstance::kTextSourceName, number);
  return inputEnded;
}

bool enterRawMode() {
  if (!exitHookRegistered) {
    std::atexit(restoreTerminalAtExit);
    EndingSignals::atEnding(restoreTerminalAtEnding);
    exitHookRegistered = true;
  }
  if (::tcgetattr(STDIN_FILENO, &savedTerminalMode) != 0) return false;
  termios raw = savedTerminalMode;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  rawModeActive = true;
  if (::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) == 0) return true;
  rawModeActive = false;
  return false;
}

void leaveRawMode() {
  if (rawModeActive && ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedTerminalMode) == 0)
    rawModeActive = false;
}

// The cursor column the terminal reports, or -1.
int queryCursorColumn(int inputFd, int outputFd) {
  if (!writeFully(outputFd, "\x1b[6n", 4)) return -1;
  char answer[32];
  size_t size = 0;
  while (size < sizeof answer - 1) {
    if (::read(inputFd, answer + size, 1) != 1) break;
    if (answer[size] == 'R') break;
    ++size;
  }
  // The answer is ESC [ row ; column; a column no window can have is no answer.
  const char* const end = answer + size;
  if (size < 2 || answer[0] != '\x1b' || answer[1] != '[') return -1;
  int row = 0;
  int column = 0;
  const auto [rowEnd, rowError] = std::from_chars(answer + 2, end, row);
  if (rowError != std::errc() || rowEnd == end || *rowEnd != ';') return -1;
  const auto [columnEnd, columnError] = std::from_chars(rowEnd + 1, end, column);
  if (columnError != std::errc() || column < 1 || column > kMaxColumns) return -1;
  return column;
}

}  // namespace

// Standard input is asked once: a pipe or a file read line by line would
// otherwise cost a system call for every line.
bool standardInputIsTerminal() {
  static const bool terminal = ::isatty(STDIN_FILENO) != 0;
  return terminal;
}

bool readLineWithPrompt(const char* prompt, std::string& line, int64_t number) {
  if (!isUnsupportedTerminal()) return readRawLine(prompt, line, number);
  flushStandardOutput();
  std::printf("%s", prompt);
  flushStandardOutput();
  return readPlainLine(line, number);
}

bool readRawLine(const char* prompt, std::string& line, int64_t number) {
  // Without a terminal whose modes can be set there is nothing to edit.
  if (!standardInputIsTerminal() || !enterRawMode()) return readPlainLine(line, number);
  char buffer[kLineBufferSize];
  const int length = editLine(STDIN_FILENO, STDOUT_FILENO, buffer, sizeof buffer, prompt);
  if (length >= 0) line.assign(buffer, static_cast<size_t>(length));
  leaveRawMode();
  std::putchar('\n');
  return length < 0;
}

void restoreTerminalAtExit() { leaveRawMode(); }

int terminalColumns(int inputFd, int outputFd) {
  winsize size{};
  if (::ioctl(outputFd, TIOCGWINSZ, &size) == 0 && size.ws_col != 0) return size.ws_col;
  const int start = queryCursorColumn(inputFd, outputFd);
  if (start < 0) return kDefaultColumns;
  if (!writeFully(outputFd, "\x1b[999C", 6)) return kDefaultColumns;
  const int columns = queryCursorColumn(inputFd, outputFd);
  if (columns < 0) return kDefaultColumns;
  if (columns > start) {
    char back[32];
    std::snprintf(back, sizeof back, "\x1b[%dD", columns - start);
    writeFully(outputFd, back, std::strlen(back));
  }
  return columns;
}

void ringBell() { writeToStderr("\a"); }

int readUtf8Char(int fd, char bytes[4], char32_t& code) {
  bool refused = false;
  ssize_t got = ::read(fd, bytes, 1);
  while (got > 0) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const int length = wellFormedUtf8Length(lead);
    int have = 1;
    while (have < length && (got = readFully(fd, bytes + have, 1)) > 0 &&
           fitsWellFormedUtf8(lead, have, static_cast<unsigned char>(bytes[have])))
      ++have;
    if (have == length) {
      if (refused) ringBell();
      code = decodeUtf8At(bytes, static_cast<size_t>(length), 0).code;
      return length;
    }
    refused = true;
    if (got <= 0) break;
    // A byte that cut the sequence short starts the next character.
    if (have < length)
      bytes[0] = bytes[have];
    else
      got = ::read(fd, bytes, 1);
  }
  if (refused) {
    const int error = errno;
    ringBell();
    errno = error;
  }
  return static_cast<int>(got);
}

}  // namespace core
