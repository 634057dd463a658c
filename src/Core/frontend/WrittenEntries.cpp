// Reading written-out entries from the text, token by token as the scanner
// cuts them, without the scanner and the parser.
#include "frontend/WrittenEntries.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "frontend/EntryTable.h"
#include "values/CellTable.h"
#include "values/InterruptScope.h"
#include "values/LineEnds.h"

namespace core {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A key component or a value: a number, or the text between quotes.
struct Literal {
  bool isText = false;
  double number = 0;
  std::string_view text;
};

// One entry's text from `at` on. Each read moves over what it read, or
// returns false where the text holds anything else; a false read leaves
// the entry unread.
class EntryText {
 public:
  EntryText(std::string_view text, size_t at) : text_(text), at_(at), lineStart_(at) {}

  size_t at() const { return at_; }

  // Moves the end of `location` from the entry's start to where it is read.
  void moveOver(Location& location) const {
    location.lines(lines_);
    location.columns(static_cast<int32_t>(at_ - lineStart_));
  }

  // Passes over blanks and line ends, counting lines as the scanner does.
  void skipSpace() {
    while (at_ < text_.size()) {
      if (const size_t lineEnd = lineEndLength(text_, at_)) {
        at_ += lineEnd;
        ++lines_;
        lineStart_ = at_;
      } else if (text_[at_] == ' ' || text_[at_] == '\t') {
        ++at_;
      } else {
        return;
      }
    }
  }

  // The punctuation `mark`; a colon only where it does not start ":=".
  bool readMark(char mark) {
    if (at_ >= text_.size() || text_[at_] != mark) return false;
    if (mark == ':' && (at_ + 1 >= text_.size() || text_[at_ + 1] == '=')) return false;
    ++at_;
    return true;
  }

  bool readLiteral(Literal& literal) {
    if (at_ >= text_.size()) return false;
    const char first = text_[at_];
    if (first == '"' || first == '\'') return readText(literal);
    return readNumber(literal);
  }

 private:
  size_t digitsFrom(size_t at) const {
    size_t end = at;
    while (end < text_.size() && isDigit(text_[end])) ++end;
    return end - at;
  }

  // The scanner's longest number: digits, a fraction, an exponent. A minus
  // sign right before the digits negates it, as the grammar's minus does.
  // An exponent marked D, or a number the quick conversion refuses, is left
  // to the scanner.
  bool readNumber(Literal& literal) {
    const bool negative = text_[at_] == '-';
    const size_t start = at_ + (negative ? 1 : 0);
    size_t end = start + digitsFrom(start);
    if (end == start) return false;
    if (end < text_.size() && text_[end] == '.' && digitsFrom(end + 1) > 0)
      end += 1 + digitsFrom(end + 1);
    if (end < text_.size()) {
      const char marker = text_[end];
      size_t exponent = end + 1;
      if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-')) ++exponent;
      const size_t digits = digitsFrom(exponent);
      if (digits > 0 && (marker == 'D' || marker == 'd')) return false;
      if (digits > 0 && (marker == 'E' || marker == 'e')) end = exponent + digits;
    }
    double value = 0;
    const char* const stop = text_.data() + end;
    const auto [converted, error] = std::from_chars(text_.data() + start, stop, value);
    if (error != std::errc() || converted != stop) return false;
    literal = Literal{false, negative ? -value : value, {}};
    at_ = end;
    return true;
  }

  // A quoted text ends with its quote on the same line.
  bool readText(Literal& literal) {
    const char quote = text_[at_];
    const size_t close = text_.find_first_of(quote == '"' ? "\"\r\n" : "'\r\n", at_ + 1);
    if (close == std::string_view::npos || text_[close] != quote) return false;
    literal = Literal{true, 0, text_.substr(at_ + 1, close - at_ - 1)};
    at_ = close + 1;
    return true;
  }

  std::string_view text_;
  size_t at_;
  int32_t lines_ = 0;
  size_t lineStart_;
};

// An entry written out in full and its comma: the key's components, each
// but the last followed by a comma, a colon, and the value.
bool readEntry(EntryText& entry, Literal (&literals)[kMaxRowKeySize + 1], size_t& count) {
  for (;;) {
    entry.skipSpace();
    if (count == kMaxRowKeySize || !entry.readLiteral(literals[count++])) return false;
    entry.skipSpace();
    if (entry.readMark(':')) break;
    if (!entry.readMark(',')) return false;
  }
  entry.skipSpace();
  if (!entry.readLiteral(literals[count++])) return false;
  entry.skipSpace();
  return entry.readMark(',');
}

}  // namespace

size_t readWrittenEntries(std::string_view text, CellTable& rows, Location& location) {
  size_t read = 0;
  Literal literals[kMaxRowKeySize + 1];
  for (;;) {
    checkStatementInterrupt();
    EntryText entry(text, read);
    size_t count = 0;
    if (!readEntry(entry, literals, count)) return read;
    rows.startRow();
    for (size_t i = 0; i < count; ++i) {
      if (literals[i].isText)
        rows.addText(std::string(literals[i].text));
      else
        rows.addNumber(literals[i].number);
    }
    entry.moveOver(location);
    read = entry.at();
  }
}

}  // namespace core
