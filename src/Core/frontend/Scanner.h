// core::Scanner: cuts one statement source into tokens. It types each name by
// what the model already knows (builtin functions, name kinds, symbols,
// defines) and keeps the current statement's location up to date. Without a
// model it cuts text alone, as LineScanner does for the command loop.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#ifndef yyFlexLexerOnce
#undef yyFlexLexer
#define yyFlexLexer core_FlexLexer
#include <FlexLexer.h>
#endif

#include "grammar/Parser.hh"

namespace core {

class BaseParser;
class CellTable;

class Scanner : public core_FlexLexer {
 public:
  // Reads `input`; `driver` supplies the location, name kinds and modes.
  Scanner(BaseParser& driver, std::istream& input);
  // Reads `input` without a model: every name is a plain name with an empty
  // text, nothing is declared and the location is the scanner's own.
  explicit Scanner(std::istream& input);
  ~Scanner() override;

  // Reads `input` from its start, in the scanner's first state, as a new
  // scanner would; with `insideEmbeddedCode`, as the rest of a code block
  // that the text before it opened.
  void restart(std::istream& input, bool insideEmbeddedCode = false);
  // Whether the text read so far ends inside an embedded code block.
  bool insideEmbeddedCode() const;
  // Whether the scanner is in its first state, reading the next token as the
  // first of a text: no embedded code block is open and no operand was just
  // read that a quote would transpose.
  bool inInitialState() const;

  // The next token; "end of file" at the end of the text.
  Parser::symbol_type lex();

  // Right after a comma token inside an entry list: moves over the entries
  // written out in full that follow in the text at hand, adding their rows
  // to `rows` (WrittenEntries.h). The next token is the first one after
  // them. Does nothing where the comma was not the last token read, or
  // inside a data section, whose line ends are tokens.
  void readWrittenEntriesAhead(CellTable& rows);
  // Right after a line end inside a data section: moves over the rows
  // written out in full that follow in the text at hand, adding them to
  // `rows` (WrittenRows.h). The next token is the first one after them.
  // Does nothing where the line end was not the last token read.
  void readWrittenRowsAhead(CellTable& rows);

  // Buffer failures of the generated matcher: raised as a core::Exception
  // instead of ending the process.
  void LexerError(const char* message) override;

 private:
  // The generated matcher behind lex().
  Parser::symbol_type scan();
  Location& location();
  // Hands `read` the text after the last token read, as far as the buffer
  // holds it, and goes on after the bytes it read.
  using ReadAhead = size_t (*)(std::string_view text, CellTable& rows, Location& location);
  void readAhead(ReadAhead read, CellTable& rows);
  // The token of an identifier (builtin function, typed name, symbol, define
  // or plain name); name errors are raised as Parser::syntax_error.
  Parser::symbol_type nameToken(const char* text, const Location& loc);
  Parser::symbol_type keyword(Parser::symbol_type token, int32_t kind);
  // `text` kept for the rest of the run; empty without a model.
  std::string_view pooled(std::string_view text) const;
  // The number a number token's text denotes, D and d marking the exponent
  // like E and e; a text that does not convert whole is a syntax error.
  static Parser::symbol_type numberToken(const char* text, size_t length, const Location& loc);
  // The token of a line end: "newline" inside a data section, else none.
  bool lineEndIsToken() const;
  // Moves the location over embedded text that may hold line ends.
  void advanceOverLines(const char* text, size_t length);
  [[noreturn]] void invalidCharacter(unsigned char byte, const Location& loc);

  BaseParser* driver_;  // null when scanning without a model
  Location ownLocation_;
  std::string embedText_;
};

}  // namespace core
