// Gathering a statement from lines: comments, quotes and brackets, its end
// and its tokens.
#include "cli/PendingStatement.h"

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

// Whether the single quote at `at` opens a string. After ')' or ']' (blanks
// between) it is the transpose operator. After a name it is the transpose as
// well, unless another single quote closes it on the line: a keyword such as
// `print` takes a string there, and which names are keywords is the
// scanner's to know.
bool opensSingleQuotedString(std::string_view line, size_t at) {
  const size_t before = at == 0 ? std::string_view::npos : line.find_last_not_of(" \t", at - 1);
  if (before == std::string_view::npos) return true;
  const char c = line[before];
  if (c == ')' || c == ']') return false;
  return !isWordCharacter(c) || line.find('\'', at + 1) != std::string_view::npos;
}

// Appends the tokens of one line (see tokenizeStatement).
void appendLineTokens(std::string_view line, std::vector<std::string>& tokens,
                      const std::string& separators) {
  std::vector<char> quotes;
  size_t start = std::string_view::npos;
  size_t i = 0;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '#' && quotes.empty()) break;
    if (separators.find(c) != std::string::npos) {
      if (quotes.empty() && start != std::string_view::npos) {
        tokens.emplace_back(line.substr(start, i - start));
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
  if (start != std::string_view::npos) tokens.emplace_back(line.substr(start, i - start));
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

bool scanStatementLine(std::string& line, NestingStack& stack) {
  bool semicolonInBraces = false;
  char quote = 0;  // the quote of the string being read; a string ends with its line
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '#') {
      line.resize(i);
      break;
    } else if (c == '"' || (c == '\'' && opensSingleQuotedString(line, i))) {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{') {
      stack.push_back(c);
    } else if (c == ')' || c == ']' || c == '}') {
      if (!stack.empty() && stack.back() == openingBracketOf(c)) stack.pop_back();
    } else if (c == ';' && !stack.empty() && stack.back() == '{') {
      semicolonInBraces = true;
    }
  }
  return semicolonInBraces;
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

void PendingStatement::scan(std::string& line) {
  if (scanStatementLine(line, nesting_)) holdsBlock_ = true;
}

size_t PendingStatement::bytesWith(std::string_view line) const {
  return text_.size() + (empty() ? 0 : 1) + line.size();
}

void PendingStatement::append(std::string_view line) {
  if (!empty()) text_ += '\n';
  lastLineStart_ = text_.size();
  text_ += line;
  ++lines_;
}

bool PendingStatement::complete() {
  while (text_.size() > lastLineStart_ &&
         std::string_view(" \t\r").find(text_.back()) != std::string_view::npos)
    text_.pop_back();
  if (text_.size() == lastLineStart_ || !nesting_.empty()) return false;
  return text_.back() == ';' || (text_.back() == '}' && holdsBlock_);
}

void PendingStatement::dropFinalSemicolons() {
  while (text_.size() > lastLineStart_ && text_.back() == ';') {
    text_.pop_back();
    droppedSemicolons_ = true;
  }
}

std::vector<std::string> PendingStatement::leadingTokens(const std::string& separators) const {
  std::vector<std::string> tokens;
  visitLines(text_, [&](std::string_view line) {
    appendLineTokens(line, tokens, separators);
    return !tokens.empty();
  });
  return tokens;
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
}

}  // namespace core
