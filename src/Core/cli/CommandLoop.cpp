// Reading, gathering and running the statements of the interactive loop.
#include "cli/CommandLoop.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <iostream>
#include <new>
#include <optional>
#include <string_view>
#include <variant>

#include "cli/LineEditor.h"
#include "instance/Console.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/Utf8Boundary.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

constexpr const char* kStatementSeparators = " \t";

void printError(const std::string& text) { writeToStderr(text + "\n"); }

int32_t asLineNumber(int64_t line) {
  return static_cast<int32_t>(std::min<int64_t>(line, INT32_MAX));
}

// A line with nothing on it but blanks.
bool isBlankLine(const std::string& line) {
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

// A line with nothing on it but a comment.
bool isCommentLine(const std::string& line) {
  const size_t start = line.find_first_not_of(" \t\r");
  return start != std::string::npos && line[start] == '#';
}

// Adds the part of `line` that the editor can recall to the history: the
// text before a NUL byte, and of a long line of data only what fits the
// editor's buffer.
void addToHistory(const std::string& line) {
  std::string_view head(line.data(), std::min(line.size(), kLineBufferSize));
  head = head.substr(0, head.find('\0'));
  appendHistoryEntry(utf8Prefix(head, kLineBufferSize - 1));
}

// A line that goes on with the `if` statement before it.
bool continuesIf(const std::string& line) {
  return beginsWithWord(line, "else") || beginsWithWord(line, "elif");
}

}  // namespace

bool CommandLoop::run() {
  // One catching of Ctrl-C serves all of a script's statements instead of
  // signal calls around each one; a Ctrl-C while the script is read ends it
  // too, and stops the statement whose lines are read, if any.
  if (state_.scriptMode) scriptInterrupts_.emplace(InterruptScope::Use::StopStatements);
  const bool ended = runLines();
  endPendingStop();
  scriptInterrupts_.reset();
  return ended;
}

bool CommandLoop::runLines() {
  for (std::string line; readLine(line);) {
    addToHistory(line);
    try {
      if (takeLine(line)) return true;
    } catch (const Exception& e) {
      // A statement past the cap: where it would have ended cannot be told.
      dropInput(e);
      return false;
    }
  }
  if (inputCutShort_) return false;
  // The end of a script ends the run, as an `exit` after it would.
  return finishInput() || state_.script.hasFile();
}

bool CommandLoop::readLine(std::string& line) {
  try {
    if (state_.scriptMode) return state_.script.readLine(line);
    const char* prompt = state_.pending.empty() ? kPrimaryPrompt : kContinuationPrompt;
    errno = 0;
    if (!readLineWithPrompt(prompt, line, linesRead_ + 1)) {
      ++linesRead_;
      return true;
    }
  } catch (const Exception& e) {
    // A line that cannot be read ends the input; the statement it belonged to is dropped.
    dropInput(e);
    return false;
  }
  inputCutShort_ = errno == EAGAIN;  // the editor's mark of Ctrl-C
  return false;
}

void CommandLoop::dropInput(const Exception& error) {
  // A Ctrl-C while no statement's lines are read stops none: it ends the
  // script, and nothing is reported.
  if (error.kind() != static_cast<int32_t>(ErrorKind::InterruptedError) ||
      !state_.pending.text().empty())
    printError(reported(error));
  inputCutShort_ = true;
  anyFailed_ = true;
  // A Ctrl-C while a script was read ends it as one while a statement ran.
  if (state_.scriptMode && error.kind() == static_cast<int32_t>(ErrorKind::InterruptedError))
    interruptedScript_ = true;
  state_.pending.clear();
  held_ = false;
}

bool CommandLoop::takeLine(std::string& line) {
  PendingStatement& pending = state_.pending;
  // Blank and comment lines may stand between an `if` and its `else`; at a
  // terminal a blank line runs the `if` without more typing.
  if (held_ && !isCommentLine(line) && !(batch() && isBlankLine(line))) {
    held_ = false;
    if (!continuesIf(line) && runPending()) return true;
  }
  pending.scan(line);
  if (pending.empty()) {
    if (line.empty()) return false;
    statementOrigin_ = lineOrigin();
  }
  checkStatementBytes(pending.bytesWith(line), statementOrigin_.name, statementOrigin_.line);
  pending.append(line);
  if (held_ || !pending.complete()) return false;
  if (pending.mayContinueIf()) {
    held_ = true;
    return false;
  }
  return runPending();
}

bool CommandLoop::batch() const { return state_.scriptMode || !standardInputIsTerminal(); }

bool CommandLoop::runPending() {
  PendingStatement& pending = state_.pending;
  held_ = false;
  pending.dropFinalSemicolons();
  std::string word = pending.firstToken(kStatementSeparators);
  if (word.empty()) {
    pending.clear();
    return false;
  }
  // Only a command needs all its tokens; language text goes on as lines.
  const std::vector<std::string> tokens = LoopCommands::isCommand(word)
                                              ? pending.tokens(kStatementSeparators)
                                              : std::vector<std::string>{std::move(word)};
  const bool ended = runStatement([&] { return execute(tokens); });
  pending.clear();
  return ended;
}

LoopCommands::Outcome CommandLoop::execute(const std::vector<std::string>& tokens) {
  if (tokens.size() == 2 && tokens.front() == "model") return loadModelAtStatement(tokens);
  const LoopCommands::Outcome outcome = commands_.dispatch(tokens);
  if (outcome != LoopCommands::Outcome::NotACommand) return outcome;
  evaluate(state_.pending.takeLanguageText());
  return LoopCommands::Outcome::Continue;
}

LoopCommands::Outcome CommandLoop::loadModelAtStatement(const std::vector<std::string>& tokens) {
  try {
    return commands_.dispatch(tokens);
  } catch (const ParserException&) {
    throw;  // placed in the model file already
  } catch (const Exception& error) {
    const std::string& text = state_.pending.text();
    raiseAtLine(static_cast<ErrorKind>(error.kind()), error.message(), statementOrigin_.name, text,
                statementOrigin_.line, 0, std::min(text.find('\n'), text.size()));
  }
}

bool CommandLoop::finishInput() {
  if (held_) return runPending();
  if (!state_.pending.firstToken(kStatementSeparators).empty())
    runStatement([&] {
      evaluate(state_.pending.text());
      return LoopCommands::Outcome::Continue;
    });
  state_.pending.clear();
  return false;
}

void CommandLoop::evaluate(std::string text) {
  commands_.model().eval(std::move(text), statementOrigin_.name, statementOrigin_.line);
}

// Script lines are counted in their own file; lines typed or piped are
// counted from the start of the session.
CommandLoop::TextOrigin CommandLoop::lineOrigin() const {
  if (state_.scriptMode)
    return {state_.script.fileName(), asLineNumber(state_.script.lineNumber())};
  return {ModelInstance::kTextSourceName, asLineNumber(linesRead_)};
}

bool CommandLoop::runStatement(const std::function<LoopCommands::Outcome()>& step) {
  if (stopPending()) {
    reportPendingStopped();
    return interruptedScript_;
  }
  bool ended = false;
  const bool cameAfter = runInterruptibly(step, ended);
  // A Ctrl-C after the statement's last look at it found it done: on batch
  // input it is the next statement's, as one between two statements of a
  // call is; at a terminal it ends the session, as one at the prompt does.
  if (cameAfter && batch())
    stopCarried_ = true;
  else if (cameAfter)
    std::raise(SIGINT);
  return ended || interruptedScript_;
}

bool CommandLoop::stopPending() const {
  return stopCarried_ || (scriptInterrupts_ && scriptInterrupts_->interrupted());
}

void CommandLoop::endPendingStop() {
  if (!stopPending() || interruptedScript_) return;
  stopCarried_ = false;
  if (state_.scriptMode)
    interruptedScript_ = true;
  else
    std::raise(SIGINT);
}

void CommandLoop::reportPendingStopped() {
  stopCarried_ = false;
  printError(reported(Exception(ErrorKind::InterruptedError, "statement interrupted")));
  anyFailed_ = true;
  if (state_.scriptMode) interruptedScript_ = true;
}

std::string CommandLoop::reported(const Exception& error) const {
  const std::string& text = state_.pending.text();
  if (error.kind() != static_cast<int32_t>(ErrorKind::InterruptedError) ||
      dynamic_cast<const ParserException*>(&error) || text.empty())
    return error.what();
  const size_t lineEnd = std::min(text.find('\n'), text.size());
  const size_t begin = std::min(text.find_first_not_of(" \t\r"), lineEnd);
  return errorAtLine(ErrorKind::InterruptedError, error.message(), statementOrigin_.name,
                     text.substr(0, lineEnd), statementOrigin_.line, begin, lineEnd)
      .what();
}

bool CommandLoop::runInterruptibly(const std::function<LoopCommands::Outcome()>& step,
                                   bool& ended) {
  const uint64_t interruptsBefore = InterruptScope::interruptCount();
  bool stopped = false;
  {
    // A Ctrl-C stops the statement, not the loop; a script ends with it.
    const InterruptScope interrupts(InterruptScope::Use::StopStatements);
    ended = runGuarded(
        [&] {
          // A script's own file counts as open to the includes its statements make.
          if (state_.scriptMode) commands_.model().setScriptFile(state_.script.canonicalFileName());
          return step();
        },
        &stopped);
    if (stopped && state_.scriptMode) interruptedScript_ = true;
    // Between statements as between a statement's steps: the program's
    // deferred work (its output written out) is done when asked for.
    doDeferredWork();
  }
  // Counted up to the moment the scope closed: a later one met the run's own handling.
  return !stopped && InterruptScope::interruptCount() != interruptsBefore;
}

bool CommandLoop::runGuarded(const std::function<LoopCommands::Outcome()>& step, bool* stopped) {
  try {
    return step() == LoopCommands::Outcome::EndRun;
  } catch (const Exception& e) {
    if (stopped) *stopped = e.kind() == static_cast<int32_t>(ErrorKind::InterruptedError);
    printError(reported(e));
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
