// core::LineScanner: the language's own scanner run over one line of text
// without a model, for code that must read lines exactly as the parser will
// (strings, comments, transpose quotes, keywords, brackets) before the
// statement they belong to is complete. Tokens are handed out one at a time,
// so a line costs no memory for its tokens however long it is, and the runs
// of numbers and operators that make up most of a data line are passed over
// unscanned.
//
//   LineScanner scanner;
//   scanner.start("print (A')';");
//   for (LineToken token; scanner.next(token);) use(token.kind);
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string_view>

#include "frontend/TextStreamBuf.h"
#include "grammar/Parser.hh"

namespace core {

class Scanner;

// A token of the line: its kind and the bytes [begin, end) it covers. A byte
// the language refuses is a token of the kind S_YYUNDEF.
struct LineToken {
  Parser::symbol_kind_type kind;
  size_t begin;
  size_t end;
};

class LineScanner {
 public:
  LineScanner();
  ~LineScanner();
  LineScanner(const LineScanner&) = delete;
  LineScanner& operator=(const LineScanner&) = delete;

  // Begins reading `line`, which holds no line end and stays in place until
  // next() has handed out its last token. A line read after one that ended
  // inside an embedded code block goes on with that block.
  void start(std::string_view line);
  // The next token of the line; false after its last. Tokens the scanner
  // would cut from a run of digits, blanks and the characters ,.:+-*/=<>!%|^
  // up to its last blank, tab or comma, or up to the end of the line, may be
  // left out: wherever the scanner reads such a run as the first of a text,
  // its tokens are numbers, operators, commas and blanks alone, which open,
  // close and end nothing.
  bool next(LineToken& token);
  // Whether the lines read to their end so far end inside an embedded code
  // block.
  bool insideEmbeddedCode() const { return insideEmbeddedCode_; }
  // Starts afresh: the next line is read as the first of a statement.
  void reset() { insideEmbeddedCode_ = false; }

 private:
  // Moves past the run of numbers and operators at the reading position (see
  // next) when it reaches `shortest` bytes; whether it moved.
  bool passRun(size_t shortest);
  // Restarts the scanner at `offset` of the line.
  void scanFrom(size_t offset, bool insideEmbeddedCode);

  std::string_view line_;
  size_t position_ = 0;     // where the reading stands in the line
  size_t base_ = 0;         // the offset in the line of the scanner's text
  size_t noRunBefore_ = 0;  // runs before this offset were looked at
  bool scanning_ = false;   // the scanner has been started on the line
  TextStreamBuf text_;
  std::istream input_{nullptr};
  std::unique_ptr<Scanner> scanner_;
  bool insideEmbeddedCode_ = false;
};

}  // namespace core
