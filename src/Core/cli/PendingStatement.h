// The statement the interactive loop is gathering, and the routines that read
// its lines: strings, comments, open brackets, tokens.
//
//   PendingStatement pending;
//   pending.scan(line);     // the comment cut, brackets tracked
//   pending.append(line);
//   if (pending.complete()) run(pending);
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Open brackets of the statement being gathered, innermost last.
using NestingStack = std::vector<char>;

// Removes a '#' comment from `line` and tracks the brackets it opens and
// closes, reading strings as the language does: between double or between
// single quotes, ending with the line at the latest. Inside a string a '#', a
// bracket and the other kind of quote are text. True when a ';' stood inside
// braces, which makes them a block of statements rather than a set or an index.
bool scanStatementLine(std::string& line, NestingStack& stack);

// Replaces `tokens` by the tokens of `lines`, cut at the characters of
// `separators` outside quotes; quotes stay in their tokens. An empty `lines`
// leaves `tokens` as it is.
void tokenizeStatement(const std::vector<std::string>& lines, std::vector<std::string>& tokens,
                       const std::string& separators);

// Whether `text`, after blanks, tabs and line ends, begins with the keyword
// or name `word` (not merely a longer name that starts with it).
bool beginsWithWord(std::string_view text, std::string_view word);

// The lines of a statement, joined by newlines in one text: the statement
// costs its bytes whatever its number of lines.
class PendingStatement {
 public:
  bool empty() const { return lines_ == 0; }
  // Cuts the comment from `line` and tracks the brackets it opens and
  // closes, continuing from the lines appended before it.
  void scan(std::string& line);
  // The bytes of the text once `line` is appended.
  size_t bytesWith(std::string_view line) const;
  void append(std::string_view line);
  // Removes the blanks, tabs and carriage returns that end the last line and
  // tells whether the statement has ended: nothing is left open and the last
  // line ends in ';' or in the '}' that closes a block.
  bool complete();
  // Removes every ';' that ends the last line.
  void dropFinalSemicolons();
  // The text for the evaluator, leaving the statement without it: ended by
  // exactly one ';' where semicolons were dropped, and by a newline.
  std::string takeLanguageText();
  // The tokens of the first line that has any: enough to tell a loop command
  // from language text without cutting a long statement up.
  std::vector<std::string> leadingTokens(const std::string& separators) const;
  // The tokens of every line.
  std::vector<std::string> tokens(const std::string& separators) const;
  const std::string& text() const { return text_; }
  void clear();

 private:
  std::string text_;
  size_t lines_ = 0;
  size_t lastLineStart_ = 0;
  NestingStack nesting_;
  bool holdsBlock_ = false;  // a ';' stood inside braces
  bool droppedSemicolons_ = false;
};

}  // namespace core
