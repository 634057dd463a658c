// Reading one line with the language's scanner, without a model.
#include "frontend/LineScanner.h"

#include "frontend/Scanner.h"
#include "frontend/TextStreamBuf.h"

namespace core {

namespace {

size_t offsetOf(const Position& position) { return static_cast<size_t>(position.column - 1); }

}  // namespace

LineScanner::LineScanner() : scanner_(std::make_unique<Scanner>(input_)) {}

LineScanner::~LineScanner() = default;

const std::vector<LineToken>& LineScanner::scan(std::string_view line) {
  tokens_.clear();
  TextStreamBuf text(line);
  input_.rdbuf(&text);
  scanner_->restart(input_, insideEmbeddedCode_);
  for (;;) {
    try {
      const Parser::symbol_type token = scanner_->lex();
      const Parser::symbol_kind_type kind = token.kind();
      if (kind == Parser::symbol_kind::S_YYEOF) break;
      tokens_.push_back({kind, offsetOf(token.location.begin), offsetOf(token.location.end)});
    } catch (const Parser::syntax_error& error) {
      // A byte or a number the language refuses: the parser reports it.
      tokens_.push_back({Parser::symbol_kind::S_YYUNDEF, offsetOf(error.location.begin),
                         offsetOf(error.location.end)});
    }
  }
  insideEmbeddedCode_ = scanner_->insideEmbeddedCode();
  input_.rdbuf(nullptr);
  return tokens_;
}

}  // namespace core
