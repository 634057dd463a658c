// How the parser reports errors: name errors and syntax errors become
// ParserExceptions located in the current statement source.
#include <string>
#include <string_view>

#include "frontend/BaseParser.h"
#include "grammar/Parser.hh"
#include "values/Exception.h"

namespace core {

namespace {

constexpr std::string_view kNameErrorPrefix = "NameError: ";
// A syntax error lists the tokens that could have come instead, when at most this many.
constexpr int kMaxExpectedTokens = 10;

}  // namespace

void Parser::error(const location_type& location, const std::string& message) {
  if (message.compare(0, kNameErrorPrefix.size(), kNameErrorPrefix) == 0)
    driver.failAt(ErrorKind::NameError, message.substr(kNameErrorPrefix.size()), location);
  driver.failAt(ErrorKind::SyntaxError, message, location);
}

void Parser::report_syntax_error(const context& ctx) const {
  std::string message;
  if (!ctx.lookahead().empty())
    message.append("unexpected `").append(symbol_name(ctx.token())).append("`");
  symbol_kind_type expected[kMaxExpectedTokens];
  const int count = ctx.expected_tokens(expected, kMaxExpectedTokens);
  for (int i = 0; i < count; ++i)
    message.append(i == 0 ? ", expected `" : " or `").append(symbol_name(expected[i])).append("`");
  driver.failAt(ErrorKind::SyntaxError, std::move(message), ctx.location());
}

}  // namespace core
