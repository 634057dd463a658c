// The statement the interactive loop is gathering, and the routines that read
// its lines: strings, comments, open brackets, tokens.
//
//   PendingStatement pending;
//   pending.scan(line);     // the comment cut, brackets tracked
//   pending.append(line);
//   if (pending.complete()) run(pending);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class LineScanner;

// Open brackets of the statement being gathered, innermost last; '@' stands
// for an embedded code block.
using NestingStack = std::vector<char>;

// Removes a '#' comment from the line of a loop command and tracks the
// brackets it opens and closes. A command's strings are read as its tokens
// are: between double or between single quotes, ending with the line at the
// latest; inside one a '#', a bracket and the other kind of quote are text.
void scanCommandLine(std::string& line, NestingStack& stack);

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
  PendingStatement();
  ~PendingStatement();
  PendingStatement(const PendingStatement&) = delete;
  PendingStatement& operator=(const PendingStatement&) = delete;

  bool empty() const { return lines_ == 0; }
  // Cuts the comment from `line` and tracks the brackets it opens and
  // closes, continuing from the lines appended before it. Language text is
  // read by the language's own scanner, so strings, comments and transpose
  // quotes are what the parser will find; the line of a loop command is read
  // as the command's tokens are (scanCommandLine).
  void scan(std::string& line);
  const NestingStack& nesting() const { return nesting_; }
  // Whether an `if` statement in the text may still go on with an `elif` or
  // an `else` on the next line: it holds more `if`s than the `end`s that
  // close `if` expressions.
  bool mayContinueIf() const { return openIfs_ > 0; }
  // The bytes of the text once `line` is appended.
  size_t bytesWith(std::string_view line) const;
  // Appends `line`. The first line of a statement is taken over, leaving
  // `line` empty, so that a long line is not copied; a later line is copied
  // and `line` keeps its room for the next line read into it.
  void append(std::string& line);
  // Removes the blanks, tabs and carriage returns that end the last line and
  // tells whether the statement has ended: nothing is left open and the last
  // line ends in ';' or in the '}' that closes a block.
  bool complete();
  // Removes every ';' that ends the last line.
  void dropFinalSemicolons();
  // The text for the evaluator, leaving the statement without it: ended by
  // exactly one ';' where semicolons were dropped, and by a newline.
  std::string takeLanguageText();
  // The first token of the statement, empty when it has none: enough to
  // tell a loop command from language text without cutting a long statement
  // up.
  std::string firstToken(const std::string& separators) const;
  // The tokens of every line.
  std::vector<std::string> tokens(const std::string& separators) const;
  const std::string& text() const { return text_; }
  void clear();

 private:
  // Reads a line of language text: see scan.
  void scanLanguageLine(std::string& line);

  std::string text_;
  size_t lines_ = 0;
  size_t lastLineStart_ = 0;
  NestingStack nesting_;
  bool holdsBlock_ = false;  // a ';' stood inside braces
  bool droppedSemicolons_ = false;
  bool command_ = false;  // the statement is a loop command
  int64_t openIfs_ = 0;   // `if`s less `end`s
  std::unique_ptr<LineScanner> scanner_;
};

}  // namespace core
