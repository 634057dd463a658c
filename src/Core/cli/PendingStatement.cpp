// Gathering a statement from lines: comments, quotes and brackets, its end
// and its tokens.
#include "cli/PendingStatement.h"

#include <algorithm>

#include "cli/LoopCommands.h"
#include "frontend/LineScanner.h"

namespace core {

namespace {

char openingBracketOf(char closing) {
  switch (closing) {
    case ')':
      return '(';
    case ']':
      return '[';
    default:
      return '{';
  }
}

bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isOpeningBracket(char c) { return c == '(' || c == '[' || c == '{'; }
bool isClosingBracket(char c) { return c == ')' || c == ']' || c == '}'; }

// Pops the bracket that `closing` closes; a closing bracket that does not
// match the innermost open one closes nothing.
void closeBracket(char closing, NestingStack& stack) {
  if (!stack.empty() && stack.back() == openingBracketOf(closing)) stack.pop_back();
}

// Calls `visit` on each token of one line (see tokenizeStatement) until it
// returns true; true when it did.
template <typename Visit>
bool visitLineTokens(std::string_view line, const std::string& separators, Visit visit) {
  std::vector<char> quotes;
  size_t start = std::string_view::npos;
  size_t i = 0;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '#' && quotes.empty()) break;
    if (separators.find(c) != std::string::npos) {
      if (quotes.empty() && start != std::string_view::npos) {
        if (visit(line.substr(start, i - start))) return true;
        start = std::string_view::npos;
      }
      continue;
    }
    if (start == std::string_view::npos) start = i;
    if (c == '\'' || c == '"') {
      if (!quotes.empty() && quotes.back() == c)
        quotes.pop_back();
      else
        quotes.push_back(c);
    }
  }
  return start != std::string_view::npos && visit(line.substr(start, i - start));
}

void appendLineTokens(std::string_view line, std::vector<std::string>& tokens,
                      const std::string& separators) {
  visitLineTokens(line, separators, [&](std::string_view token) {
    tokens.emplace_back(token);
    return false;
  });
}

// The first token of a statement's first line as the loop dispatches on it,
// a lone token without its final semicolons. It ends at the first blank: a
// token that a quote carries on past it names no command either way.
std::string commandWordOf(std::string_view line) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] == '#') return {};
  const size_t end = std::min(line.find_first_of(" \t#", start), line.size());
  std::string_view word = line.substr(start, end - start);
  const size_t next = line.find_first_not_of(" \t", end);
  if (next == std::string_view::npos || line[next] == '#')
    word = word.substr(0, word.find_last_not_of(';') + 1);
  return std::string(word);
}

// Calls `visit` on each line of `text` until it returns true.
template <typename Visit>
void visitLines(std::string_view text, Visit visit) {
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    if (visit(text.substr(start, end - start)) || end == std::string_view::npos) return;
    start = end + 1;
  }
}

}  // namespace

void scanCommandLine(std::string& line, NestingStack& stack) {
  char quote = 0;  // the quote of the string being read; a string ends with its line
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '#') {
      line.resize(i);
      break;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (isOpeningBracket(c)) {
      stack.push_back(c);
    } else if (isClosingBracket(c)) {
      closeBracket(c, stack);
    }
  }
}

void tokenizeStatement(const std::vector<std::string>& lines, std::vector<std::string>& tokens,
                       const std::string& separators) {
  if (lines.empty()) return;
  tokens.clear();
  for (const std::string& line : lines) appendLineTokens(line, tokens, separators);
}

bool beginsWithWord(std::string_view text, std::string_view word) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || text.substr(start, word.size()) != word) return false;
  const size_t after = start + word.size();
  return after == text.size() || !isWordCharacter(text[after]);
}

PendingStatement::PendingStatement() : scanner_(std::make_unique<LineScanner>()) {}

PendingStatement::~PendingStatement() = default;

void PendingStatement::scan(std::string& line) {
  if (empty()) command_ = LoopCommands::isCommand(commandWordOf(line));
  if (command_)
    scanCommandLine(line, nesting_);
  else
    scanLanguageLine(line);
}

void PendingStatement::scanLanguageLine(std::string& line) {
  using Kind = Parser::symbol_kind;
  size_t afterTokens = 0;
  scanner_->start(line);
  for (LineToken token; scanner_->next(token);) {
    afterTokens = token.end;
    switch (token.kind) {
      case Kind::S_LPAREN:
      case Kind::S_LBRACKET:
      case Kind::S_LBRACE:
      case Kind::S_RPAREN:
      case Kind::S_RBRACKET:
      case Kind::S_RBRACE: {
        const char bracket = line[token.begin];
        if (isOpeningBracket(bracket))
          nesting_.push_back(bracket);
        else
          closeBracket(bracket, nesting_);
        break;
      }
      case Kind::S_AT_NAME:
        nesting_.push_back('@');
        break;
      case Kind::S_EMBED_CODE_BLOCK:
        if (!nesting_.empty() && nesting_.back() == '@') nesting_.pop_back();
        break;
      case Kind::S_SEMICOLON:
        if (!nesting_.empty() && nesting_.back() == '{') holdsBlock_ = true;
        break;
      case Kind::S_IF:
        ++openIfs_;
        break;
      case Kind::S_END:
        --openIfs_;
        break;
      default:
        break;
    }
  }
  // After its last token a line holds only blanks and maybe a comment,
  // unless it ends inside embedded code.
  if (scanner_->insideEmbeddedCode()) return;
  const size_t comment = line.find('#', afterTokens);
  if (comment != std::string::npos) line.resize(comment);
}

size_t PendingStatement::bytesWith(std::string_view line) const {
  return text_.size() + (empty() ? 0 : 1) + line.size();
}

void PendingStatement::append(std::string& line) {
  if (empty()) {
    text_ = std::move(line);
    line.clear();
  } else {
    text_ += '\n';
    lastLineStart_ = text_.size();
    text_ += line;
  }
  ++lines_;
}

bool PendingStatement::complete() {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (text_.size() > lastLineStart_ && isBlank(text_.back())) text_.pop_back();
  if (text_.size() == lastLineStart_ || !nesting_.empty()) return false;
  return text_.back() == ';' || (text_.back() == '}' && holdsBlock_);
}

void PendingStatement::dropFinalSemicolons() {
  while (text_.size() > lastLineStart_ && text_.back() == ';') {
    text_.pop_back();
    droppedSemicolons_ = true;
  }
}

std::string PendingStatement::firstToken(const std::string& separators) const {
  std::string first;
  visitLines(text_, [&](std::string_view line) {
    return visitLineTokens(line, separators, [&](std::string_view token) {
      first = token;
      return true;
    });
  });
  return first;
}

std::vector<std::string> PendingStatement::tokens(const std::string& separators) const {
  std::vector<std::string> tokens;
  visitLines(text_, [&](std::string_view line) {
    appendLineTokens(line, tokens, separators);
    return false;
  });
  return tokens;
}

std::string PendingStatement::takeLanguageText() {
  std::string text = std::move(text_);
  text += droppedSemicolons_ ? ";\n" : "\n";
  clear();
  return text;
}

void PendingStatement::clear() {
  text_ = std::string();  // a long statement's room goes with it
  lines_ = 0;
  lastLineStart_ = 0;
  nesting_.clear();
  holdsBlock_ = false;
  droppedSemicolons_ = false;
  command_ = false;
  openIfs_ = 0;
  scanner_->reset();
}

}  // namespace core
