// core::LineScanner: the language's own scanner run over one line of text
// without a model, for code that must read lines exactly as the parser will
// (strings, comments, transpose quotes, keywords) before the statement they
// belong to is complete.
//
//   LineScanner scanner;
//   for (const LineToken& token : scanner.scan("print (A')';")) use(token.kind);
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string_view>
#include <vector>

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

  // The tokens of `line`, which holds no line end. A line read after one that
  // ended inside an embedded code block goes on with that block.
  const std::vector<LineToken>& scan(std::string_view line);
  // Whether the lines scanned so far end inside an embedded code block.
  bool insideEmbeddedCode() const { return insideEmbeddedCode_; }
  // Starts afresh: the next line is read as the first of a statement.
  void reset() { insideEmbeddedCode_ = false; }

 private:
  std::istream input_{nullptr};
  std::unique_ptr<Scanner> scanner_;
  std::vector<LineToken> tokens_;
  bool insideEmbeddedCode_ = false;
};

}  // namespace core
