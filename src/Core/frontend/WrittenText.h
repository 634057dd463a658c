// core::WrittenText: a reading position in model text that takes literals
// (numbers, a sign right before a number, quoted texts), blanks, line ends
// and punctuation as the scanner cuts them, without the scanner. The readers
// of entry lists and data rows written out in full (WrittenEntries.h,
// WrittenRows.h) go through it and leave whatever else they meet to the
// scanner and the grammar.
//
//   WrittenText text("-1.5, 'a'", 0);
//   Literal number, quoted;
//   text.readLiteral(number, WrittenText::kMinus);  // the number -1.5
//   text.readMark(',');
//   text.skipSpace();
//   text.readLiteral(quoted, WrittenText::kMinus);  // the text a
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "frontend/Location.h"

namespace core {

class CellTable;

// A number, or the text between quotes, a view of the text read.
struct Literal {
  bool isText = false;
  double number = 0;
  std::string_view text;
};

// A new row of `rows` holding the literals, in order.
void addLiteralRow(CellTable& rows, std::span<const Literal> literals);

// Each read moves over what it read and returns true, or returns false and
// leaves the position where it was. Nothing is read past the end of the
// text: a token that reaches it may go on after it.
class WrittenText {
 public:
  // The signs a number may carry: a minus sign alone, or either sign.
  enum Signs { kMinus, kMinusOrPlus };

  WrittenText(std::string_view text, size_t at) : text_(text), at_(at), lineStart_(at) {}

  size_t at() const { return at_; }

  // Moves the end of `location` from where the reading began to where it stands.
  void moveOver(Location& location) const {
    location.lines(lines_);
    location.columns(static_cast<int32_t>(at_ - lineStart_));
  }

  // Passes over blanks and tabs.
  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  // Passes over blanks, tabs and line ends.
  void skipSpace();
  // A line end known whole: a carriage return at the end of the text may be
  // the first half of one.
  bool readLineEnd();
  // A comment up to its line end, which must follow in the text.
  bool readComment();
  // The punctuation `mark`; a colon only where it does not start ":=".
  bool readMark(char mark);
  // A number, with one of `signs` right before its first digit, or a quoted
  // text ending on its line. A number the scanner would read otherwise (an
  // exponent marked D, a value out of range) is not read.
  bool readLiteral(Literal& literal, Signs signs);
  // Whether the token read last ends here: a blank, a line end, a comma or
  // a comment follows.
  bool atTokenEnd() const;

 private:
  bool readNumber(Literal& literal, Signs signs);
  bool readText(Literal& literal);
  // Moves over a line end of `length` bytes, counting the line.
  void passLineEnd(size_t length);

  std::string_view text_;
  size_t at_;
  int32_t lines_ = 0;
  size_t lineStart_;
};

}  // namespace core
