// Reading, gathering and running the statements of the interactive loop.
#include "cli/CommandLoop.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iostream>
#include <new>
#include <optional>
#include <variant>

#include "cli/LineEditor.h"
#include "instance/Console.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"

namespace core {

namespace {

constexpr const char* kStatementSeparators = " \t";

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

void printError(const std::string& text) { writeToStderr(text + "\n"); }

std::string joinedLines(const std::vector<std::string>& lines) {
  size_t bytes = lines.size();
  for (const std::string& line : lines) bytes += line.size();
  std::string text;
  text.reserve(bytes + 2);  // room for the ";\n" languageText adds
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

// The statement text for the evaluator: the lines joined by newlines, ended
// by exactly one ';' (the gathered lines have lost theirs) and a newline.
std::string languageText(const std::vector<std::string>& lines) {
  return joinedLines(lines) + ";\n";
}

int32_t asLineNumber(int64_t line) {
  return static_cast<int32_t>(std::min<int64_t>(line, INT32_MAX));
}

}  // namespace

void scanStatementLine(std::string& line, NestingStack& stack) {
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool inDoubleQuotes = !stack.empty() && stack.back() == '"';
    if (c == '#' && stack.empty()) {
      line.resize(i);
      return;
    }
    if (c == '"') {
      if (inDoubleQuotes)
        stack.pop_back();
      else
        stack.push_back('"');
    } else if (inDoubleQuotes) {
      continue;
    } else if (c == '(' || c == '[' || c == '{') {
      if (i == 0 || line[i - 1] != '"') stack.push_back(c);
    } else if (c == ')' || c == ']' || c == '}') {
      if (!stack.empty() && stack.back() == openingBracketOf(c)) stack.pop_back();
    }
  }
}

namespace {

// Appends the tokens of one line (see tokenizeStatement).
void appendLineTokens(const std::string& line, std::vector<std::string>& tokens,
                      const std::string& separators) {
  std::vector<char> quotes;
  size_t start = std::string::npos;
  size_t i = 0;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '#' && quotes.empty()) break;
    if (separators.find(c) != std::string::npos) {
      if (quotes.empty() && start != std::string::npos) {
        tokens.push_back(line.substr(start, i - start));
        start = std::string::npos;
      }
      continue;
    }
    if (start == std::string::npos) start = i;
    if (c == '\'' || c == '"') {
      if (!quotes.empty() && quotes.back() == c)
        quotes.pop_back();
      else
        quotes.push_back(c);
    }
  }
  if (start != std::string::npos) tokens.push_back(line.substr(start, i - start));
}

// The tokens of the first line of `lines` that has any: enough to tell a
// loop command from language text without cutting a long statement up.
std::vector<std::string> leadingTokens(const std::vector<std::string>& lines,
                                       const std::string& separators) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < lines.size() && tokens.empty(); ++i)
    appendLineTokens(lines[i], tokens, separators);
  return tokens;
}

}  // namespace

void tokenizeStatement(const std::vector<std::string>& lines, std::vector<std::string>& tokens,
                       const std::string& separators) {
  if (lines.empty()) return;
  tokens.clear();
  for (const std::string& line : lines) appendLineTokens(line, tokens, separators);
}

bool CommandLoop::run() {
  // A script's lines come from memory, so one catching of Ctrl-C can serve all
  // its statements instead of signal calls around each one.
  std::optional<InterruptScope> scriptInterrupts;
  if (state_.scriptMode) scriptInterrupts.emplace(InterruptScope::Use::StopStatements);
  for (std::string line; readLine(line);) {
    ++linesRead_;
    appendHistoryEntry(line.c_str());
    if (gatherLine(std::move(line))) return true;
  }
  if (!inputCutShort_) runUnfinishedStatement();
  return false;
}

bool CommandLoop::readLine(std::string& line) {
  if (state_.scriptMode) return static_cast<bool>(std::getline(state_.script, line));
  const char* prompt = state_.pendingLines.empty() ? kPrimaryPrompt : kContinuationPrompt;
  errno = 0;
  try {
    if (!readLineWithPrompt(prompt, line, linesRead_ + 1)) return true;
  } catch (const Exception& e) {
    // A line that cannot be read ends the input; the statement it belonged to is dropped.
    printError(e.what());
    inputCutShort_ = true;
    anyFailed_ = true;
    return false;
  }
  inputCutShort_ = errno == EAGAIN;  // the editor's mark of Ctrl-C
  return false;
}

bool CommandLoop::gatherLine(std::string line) {
  std::vector<std::string>& pending = state_.pendingLines;
  scanStatementLine(line, state_.nestingStack);
  if (pending.empty() && !line.empty()) statementLine_ = linesRead_;
  if (!pending.empty() || !line.empty()) pending.push_back(std::move(line));
  if (pending.empty()) return false;
  std::string& last = pending.back();
  while (!last.empty() && last.back() == ' ') last.pop_back();
  if (last.empty() || !state_.nestingStack.empty() || last.back() != ';') return false;
  while (!last.empty() && last.back() == ';') last.pop_back();
  std::vector<std::string> tokens = leadingTokens(pending, kStatementSeparators);
  if (tokens.empty()) {
    pending.clear();
    return false;
  }
  // Only a command needs all its tokens; language text goes on as lines.
  if (LoopCommands::isCommand(tokens.front()))
    tokenizeStatement(pending, tokens, kStatementSeparators);
  const bool ended = runStatement([&] { return execute(tokens); });
  pending.clear();
  return ended;
}

LoopCommands::Outcome CommandLoop::execute(const std::vector<std::string>& tokens) {
  const LoopCommands::Outcome outcome = commands_.dispatch(tokens);
  if (outcome != LoopCommands::Outcome::NotACommand) return outcome;
  evaluate(languageText(state_.pendingLines));
  return LoopCommands::Outcome::Continue;
}

void CommandLoop::runUnfinishedStatement() {
  if (!leadingTokens(state_.pendingLines, kStatementSeparators).empty())
    runStatement([&] {
      evaluate(joinedLines(state_.pendingLines));
      return LoopCommands::Outcome::Continue;
    });
  state_.pendingLines.clear();
  state_.nestingStack.clear();
}

void CommandLoop::evaluate(const std::string& text) {
  const TextOrigin origin = statementOrigin();
  commands_.model().eval(text, origin.name, origin.line);
}

// Script lines are counted across the -f files in order; lines typed or piped
// are counted from the start of the session.
CommandLoop::TextOrigin CommandLoop::statementOrigin() const {
  int64_t line = statementLine_;
  if (state_.scriptMode) {
    for (const ScriptFile& file : state_.scriptFiles) {
      if (line <= file.lines) return {file.name, asLineNumber(line)};
      line -= file.lines;
    }
  }
  return {ModelInstance::kTextSourceName, asLineNumber(line)};
}

bool CommandLoop::runStatement(const std::function<LoopCommands::Outcome()>& step) {
  // A Ctrl-C stops the statement, not the loop; a script ends with it.
  const InterruptScope interrupts(InterruptScope::Use::StopStatements);
  const bool ended = runGuarded([&] {
    const LoopCommands::Outcome outcome = step();
    // A script ends at a Ctrl-C that came after the statement's last look
    // at it, and says so.
    if (state_.scriptMode) checkStatementInterrupt();
    return outcome;
  });
  if (interrupts.interrupted() && state_.scriptMode) interruptedScript_ = true;
  return ended || interruptedScript_;
}

bool CommandLoop::runGuarded(const std::function<LoopCommands::Outcome()>& step) {
  try {
    return step() == LoopCommands::Outcome::EndRun;
  } catch (const Exception& e) {
    printError(e.what());
  } catch (const std::bad_variant_access&) {
    printError(Exception(ErrorKind::TypeError, "type convert failed").what());
  } catch (const std::bad_alloc&) {
    printError(Exception(ErrorKind::MemoryError, "out of memory").what());
  } catch (const std::exception& e) {
    printError(e.what());
  } catch (...) {
    printError(Exception(ErrorKind::UnknownError, "unknown error occurred").what());
  }
  anyFailed_ = true;
  return false;
}

}  // namespace core
