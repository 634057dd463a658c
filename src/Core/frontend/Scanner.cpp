// The hand-written half of the scanner: typing names, line ends inside data
// sections, location moves over embedded code and error reports.
#include "frontend/Scanner.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frontend/BaseParser.h"
#include "frontend/BuiltinLookup.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "interp/Define.h"
#include "interp/SymbolRegistry.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/LineEnds.h"
#include "values/Numbers.h"
#include "values/StringPool.h"
#include "values/Symbol.h"

namespace core {

namespace {

// Name kinds the scanner turns into typed name tokens.
Parser::symbol_type typedNameToken(int32_t kind, std::string_view name, const Location& loc) {
  // Callers pass only kinds that isTypedNameKind accepts. Kinds 8 and 9 share one token, so the
  // grammar cannot tell them apart.
  switch (kind) {
    case 1:
      return Parser::make_LOGICAL_SYMBOL_NAME(name, loc);
    case 2:
      return Parser::make_SET_SYMBOL_NAME(name, loc);
    case 3:
      return Parser::make_VAR_SYMBOL_NAME(name, loc);
    case 4:
      return Parser::make_CONST_SYMBOL_NAME(name, loc);
    case 7:
      return Parser::make_TENSOR_SYMBOL_NAME(name, loc);
    case 8:
    case 9:
      return Parser::make_STRUCT_SYMBOL(name, loc);
    case 10:
      return Parser::make_DUCK_SYMBOL(name, loc);
    default:
      return Parser::make_YYUNDEF(loc);
  }
}

// Declaration keywords after which a new name is expected.
bool declaresName(int32_t keyword) {
  return keyword == Parser::token::TOK_SET || keyword == Parser::token::TOK_PARAM ||
         keyword == Parser::token::TOK_VAR || keyword == Parser::token::TOK_SOS ||
         keyword == Parser::token::TOK_TREE || keyword == Parser::token::TOK_DEF;
}

// The prefix matters: Parser::error strips it and raises a NameError, while a message without it
// becomes a SyntaxError.
std::string notDefined(std::string_view name) {
  return fmt::format("NameError: name '{}' is not defined", name);
}

// The symbol's kind picks the token, so the grammar can accept or refuse a name by its place.
// Unsolved variables have separate tokens for Var and MatrixVar; once solved, both arrive as the
// same token. The token carries the symbol itself, and `name` serves only the error texts.
Parser::symbol_type symbolToken(const SymbolPtr& symbol, std::string_view name,
                                const Location& loc) {
  switch (static_cast<SymbolKind>(symbol->kind())) {
    case SymbolKind::None:
      throw Parser::syntax_error(loc, fmt::format("NameError: symbol {} not initialised", name));
    case SymbolKind::Numb:
    case SymbolKind::Strg:
    case SymbolKind::Tensor:
      return Parser::make_CONST_SYMBOL(symbol, loc);
    case SymbolKind::Set:
      return Parser::make_SET_SYMBOL(symbol, loc);
    case SymbolKind::Var:
      return Parser::make_VARIABLE_SYMBOL(symbol, loc);
    case SymbolKind::VarSolved:
    case SymbolKind::MatrixVarSolved:
      return Parser::make_SOLVED_VARIABLE_SYMBOL(symbol, loc);
    case SymbolKind::MatrixVar:
      return Parser::make_NDVARIABLE_SYMBOL(symbol, loc);
    case SymbolKind::Constraint:
      return Parser::make_CONSTRAINT_SYMBOL(symbol, loc);
    case SymbolKind::Objective:
      return Parser::make_OBJECTIVE_SYMBOL(symbol, loc);
    default:
      throw Parser::syntax_error(loc, notDefined(name));
  }
}

// A define still pending reads as a constant one.
Parser::symbol_type defineToken(const DefinePtr& define, std::string_view name,
                                const Location& loc) {
  switch (define->kind()) {
    case Define::kPending:
    case Define::kConstant:
      return Parser::make_CONSTDEF(define, loc);
    case Define::kLogical:
      return Parser::make_BOOLDEF(define, loc);
    case Define::kSet:
      return Parser::make_SETDEF(define, loc);
    case Define::kVariable:
      return Parser::make_VARDEF(define, loc);
    default:
      throw Parser::syntax_error(loc, notDefined(name));
  }
}

}  // namespace

// With a model, the end of the text returns before noteTokenRead, so the last token noted is a
// real one.
Parser::symbol_type Scanner::lex() {
  Parser::symbol_type token = scan();
  if (driver_) {
    if (token.kind() == Parser::symbol_kind::S_YYEOF) return token;
    driver_->noteTokenRead(token.location);
  }
  // A statement of many lines (a data section) stops at a Ctrl-C as it is
  // read, once a token of it has been read: the stop is located at it.
  checkStatementInterrupt();
  return token;
}

Scanner::Scanner(BaseParser& driver, std::istream& input) : driver_(&driver) {
  switch_streams(&input, nullptr);
}

Scanner::Scanner(std::istream& input) : driver_(nullptr) { switch_streams(&input, nullptr); }

Scanner::~Scanner() = default;

void Scanner::LexerError(const char* message) {
  raise(ErrorKind::RuntimeError, "scanner failure: {}", message);
}

// With a model this is looked up at each call, because the location belongs to whichever statement
// is current; a reference kept across a change of statement would move the wrong one.
Location& Scanner::location() {
  return driver_ ? driver_->currentStmt()->location() : ownLocation_;
}

// The kind stays set until nameToken uses it up, which is how a name learns that it follows a
// declaration keyword.
Parser::symbol_type Scanner::keyword(Parser::symbol_type token, int32_t kind) {
  if (driver_) driver_->setLastKeyword(kind);
  return token;
}

std::string_view Scanner::pooled(std::string_view text) const {
  return driver_ ? poolString(text) : std::string_view();
}

// Only the innermost mode counts: with 3 below another mode such as 1, line ends give no token.
// The empty check must come first, as back() needs an element.
bool Scanner::lineEndIsToken() const {
  if (!driver_) return false;
  const auto& modes = driver_->lexicalModes();
  return !modes.empty() && (modes.back() == 3 || modes.back() == 5);
}

void Scanner::advanceOverLines(const char* text, size_t length) {
  Location& loc = location();
  const std::string_view view(text, length);
  for (size_t at = 0; at < length;) {
    const size_t lineEnd = lineEndLength(view, at);
    if (lineEnd > 0) {
      loc.lines(1);
      at += lineEnd;
    } else {
      loc.columns(1);
      ++at;
    }
  }
}

// The character itself when it is printable ASCII, else its byte as \xNN.
Parser::symbol_type Scanner::numberToken(const char* text, size_t length, const Location& loc) {
  // Plain decimal text in range: std::from_chars gives strtod's value faster.
  double quick = 0;
  // Success needs the whole text to be used: for "1d3" from_chars stops at the d with the value 1,
  // which must not be taken. Such texts, and those out of range, go on to the slower conversion.
  const auto [stop, error] = std::from_chars(text, text + length, quick);
  if (error == std::errc() && stop == text + length) return Parser::make_NUMBER(quick, loc);
  // A copy, since the conversion needs a terminated string with e as exponent mark, "1d3" becoming
  // "1e3", while the error message still shows the text as written.
  std::string number(text, length);
  std::replace_if(
      number.begin(), number.end(), [](char c) { return c == 'D' || c == 'd'; }, 'e');
  char* end = nullptr;
  const double value = strtodInCLocale(number.c_str(), &end);
  if (end != number.c_str() + number.size())
    throw Parser::syntax_error(loc, "invalid number " + std::string(text, length));
  return Parser::make_NUMBER(value, loc);
}

void Scanner::invalidCharacter(unsigned char byte, const Location& loc) {
  std::string shown = byte >= 0x20 && byte < 0x7F ? std::string(1, static_cast<char>(byte))
                                                  : fmt::format("\\x{:02x}", byte);
  throw Parser::syntax_error(loc, "invalid character " + shown);
}

// Settles what a name is in a fixed order: builtin function, name after LET, typed name, new
// declaration, symbol, define, plain name. The first match wins, so moving a step changes what
// existing names mean.
Parser::symbol_type Scanner::nameToken(const char* text, const Location& loc) {
  if (!driver_) return Parser::make_NAME(std::string_view(), loc);
  BaseParser& driver = *driver_;
  const std::string name(text);
  // Tokens carry views, and `name` ends with this call, so their text must come from the pool. It
  // is a lambda so that symbols and defines, whose tokens carry the object, add nothing to the
  // pool.
  auto pooled = [&] { return poolString(std::string_view(name)); };

  // Comes before the keyword is looked at, so a builtin name after a declaration keyword is still
  // a function token and the keyword stays set.
  if (isBuiltinFunction(name)) return Parser::make_FUNC_NAME(pooled(), loc);

  // The name after LET is passed on plain even when a symbol or define has it. Clearing the
  // keyword limits this to one name.
  if (driver.lastKeyword() == Parser::token::TOK_LET) {
    driver.setLastKeyword(0);
    return Parser::make_NAME(pooled(), loc);
  }

  const int32_t kind = driver.nameKind(name);
  if (isTypedNameKind(kind)) {
    driver.setLastKeyword(0);
    return typedNameToken(kind, pooled(), loc);
  }

  // The keyword is copied before it is cleared, and cleared before the check below can throw, so a
  // refused name does not leave the next one looking like a declaration.
  if (declaresName(driver.lastKeyword())) {
    const int32_t keywordKind = driver.lastKeyword();
    driver.setLastKeyword(0);
    if (driver.instance()->symbols().find(name) || driver.DefineManager::find(name))
      throw Parser::syntax_error(loc, fmt::format("NameError: name `{}` already in use", name));
    // The define is registered while its name is being read, so a later use of the name finds it
    // through the lookup below.
    if (keywordKind == Parser::token::TOK_DEF) {
      std::string_view view = pooled();
      return Parser::make_DEFNAME(driver.declareDefine(view), loc);
    }
    return Parser::make_NAME(pooled(), loc);
  }

  if (SymbolPtr symbol = driver.instance()->symbols().find(name))
    return symbolToken(symbol, name, loc);
  if (DefinePtr define = driver.DefineManager::find(name)) return defineToken(define, name, loc);
  // An unknown name is no error here; it is left to the grammar.
  return Parser::make_NAME(pooled(), loc);
}

}  // namespace core
