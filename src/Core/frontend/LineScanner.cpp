// Reading one line with the language's scanner, without a model.
#include "frontend/LineScanner.h"

#include <array>

#include "frontend/Scanner.h"
#include "values/InterruptScope.h"

namespace core {

namespace {

// A run passed over within a line costs a restart of the scanner there, so
// shorter runs are scanned; at the start of a line it costs nothing.
constexpr size_t kShortestRunWithinLine = 64;

size_t offsetOf(const Position& position) { return static_cast<size_t>(position.column - 1); }

// The bytes of a run of numbers and operators. Read from the scanner's first
// state, a run cut after its last blank, tab or comma, or at the end of the
// line, holds whole tokens, and numbers, operators, commas and blanks alone:
// none of these bytes begins a name, a keyword, a string or a comment, and no
// other token goes on past a blank, tab or comma but a run of blanks.
constexpr std::array<bool, 256> kRunBytes = [] {
  std::array<bool, 256> bytes{};
  for (const unsigned char c : std::string_view("0123456789 \t,.:+-*/=<>!%|^")) bytes[c] = true;
  return bytes;
}();

bool isRunByte(char c) { return kRunBytes[static_cast<unsigned char>(c)]; }

bool endsTokens(char c) { return c == ' ' || c == '\t' || c == ','; }

}  // namespace

LineScanner::LineScanner() : scanner_(std::make_unique<Scanner>(input_)) {}

LineScanner::~LineScanner() = default;

void LineScanner::start(std::string_view line) {
  line_ = line;
  position_ = 0;
  noRunBefore_ = 0;
  scanning_ = false;
}

bool LineScanner::next(LineToken& token) {
  if (!scanning_) {
    if (!insideEmbeddedCode_ && passRun(0) && position_ == line_.size()) return false;
    scanFrom(position_, insideEmbeddedCode_);
  } else if (scanner_->inInitialState() && passRun(kShortestRunWithinLine)) {
    scanFrom(position_, false);
  }
  try {
    const Parser::symbol_type symbol = scanner_->lex();
    const Parser::symbol_kind_type kind = symbol.kind();
    if (kind == Parser::symbol_kind::S_YYEOF) {
      insideEmbeddedCode_ = scanner_->insideEmbeddedCode();
      input_.rdbuf(nullptr);
      return false;
    }
    token = {kind, base_ + offsetOf(symbol.location.begin), base_ + offsetOf(symbol.location.end)};
  } catch (const Parser::syntax_error& error) {
    // A byte or a number the language refuses: the parser reports it.
    token = {Parser::symbol_kind::S_YYUNDEF, base_ + offsetOf(error.location.begin),
             base_ + offsetOf(error.location.end)};
  }
  position_ = token.end;
  return true;
}

bool LineScanner::passRun(size_t shortest) {
  // A run is looked at once: a later position inside it begins a shorter one.
  if (position_ < noRunBefore_) return false;
  const char* const first = line_.data();
  const char* const stop = first + line_.size();
  const char* at = first + position_;
  while (stop - at >= 4 && isRunByte(at[0]) && isRunByte(at[1]) && isRunByte(at[2]) &&
         isRunByte(at[3]))
    at += 4;
  while (at < stop && isRunByte(*at)) ++at;
  const auto end = static_cast<size_t>(at - first);
  noRunBefore_ = end;
  // The line's end ends every token of the run as a blank would.
  size_t cut = end;
  if (end < line_.size())
    while (cut > position_ && !endsTokens(line_[cut - 1])) --cut;
  if (cut == position_ || cut - position_ < shortest) return false;
  // The scanner would have looked at the interrupt on the way.
  checkStatementInterrupt();
  position_ = cut;
  return true;
}

void LineScanner::scanFrom(size_t offset, bool insideEmbeddedCode) {
  base_ = offset;
  text_.reset(line_.substr(offset));
  input_.rdbuf(&text_);
  scanner_->restart(input_, insideEmbeddedCode);
  scanning_ = true;
}

}  // namespace core
