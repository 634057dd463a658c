// The interactive loop: reads lines from the script or the terminal, gathers
// them into statements, runs its own commands and hands every other
// statement to the model instance as language text.
//
//   CommandLoop loop(state);
//   bool ended = loop.run();   // true after `exit`
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLineState.h"
#include "cli/LoopCommands.h"
#include "cli/PendingStatement.h"
#include "values/InterruptScope.h"

namespace core {

class Exception;

inline constexpr const char* kPrimaryPrompt = "\x1b[32mQARN\x1b[0m: ";
inline constexpr const char* kContinuationPrompt = "\x1b[32m    \x1b[0m: ";

class CommandLoop {
 public:
  explicit CommandLoop(CommandLineState& state) : state_(state), commands_(state) {}

  // Runs statements until the input ends or the user quits the editor
  // (false), or the run ends: at a script's end or by a statement, `exit` or
  // a write after -o nl (true).
  bool run();
  // Runs one step as a statement: an error is printed on standard error and
  // the loop goes on. True when the step ends the run, also when a Ctrl-C
  // stopped a script's statement. A Ctrl-C that finds the statement done is
  // the next statement's, on batch input: that one is reported stopped
  // without running (a script ends there), and with none left a script ends
  // with its status of an interrupt and any other batch run by the signal,
  // nothing reported. At a terminal such a Ctrl-C ends the session by the
  // signal, as one at the prompt ends it.
  bool runStatement(const std::function<LoopCommands::Outcome()>& step);
  LoopCommands& commands() { return commands_; }
  // A Ctrl-C ended the script.
  bool interruptedScript() const { return interruptedScript_; }
  // A statement failed, or input was dropped: a line or a statement past the
  // cap, a read that failed.
  bool anyFailed() const { return anyFailed_; }
  // Lines come from a script or a pipe, not from a user at a terminal: blank
  // lines do not end an `if` that may go on with an `else`, and the run's
  // status tells whether anything failed.
  bool batch() const;

 private:
  // Where the text of a statement lies: a script file or "<stdin>", and the
  // line of it on which the statement begins.
  struct TextOrigin {
    std::string name;
    int32_t line = 0;
  };

  CommandLineState& state_;
  LoopCommands commands_;
  // A script's statements are stopped by a Ctrl-C that comes while the
  // script is read too; a Ctrl-C between two of them is the next one's.
  std::optional<InterruptScope> scriptInterrupts_;
  bool stopCarried_ = false;  // batch input: a Ctrl-C came after the last statement's last look
  bool interruptedScript_ = false;
  bool anyFailed_ = false;
  // The pending statement is complete, but the next line may still go on
  // with it: an `if` followed by an `else`.
  bool held_ = false;
  int64_t linesRead_ = 0;  // lines of standard input read so far
  TextOrigin statementOrigin_;
  bool inputCutShort_ = false;  // the input ended early: the user quit, a line was refused

  // Runs the step and prints its error, if any; `stopped`, if given, tells
  // whether the error was a stop by a Ctrl-C.
  bool runGuarded(const std::function<LoopCommands::Outcome()>& step, bool* stopped = nullptr);
  // runStatement's step inside a scope that stops statements at a Ctrl-C;
  // `ended` as runStatement answers. True when a Ctrl-C came that no
  // statement reported as stopping it: it came after their last look.
  bool runInterruptibly(const std::function<LoopCommands::Outcome()>& step, bool& ended);

  // run's loop over the lines, without the script's scope.
  bool runLines();
  // A Ctrl-C came that no statement has acted on yet.
  bool stopPending() const;
  // At the end of the input, with a Ctrl-C that no statement was left to take.
  void endPendingStop();
  // The pending statement reported stopped, as if it had stopped at its first
  // look, without running.
  void reportPendingStopped();
  // `error` as reported: a stop found where nothing placed it is placed at
  // the pending statement, which it stopped.
  std::string reported(const Exception& error) const;
  // False at the end of the input or when the user quit.
  bool readLine(std::string& line);
  // Ends the input after an error that leaves no sound place to go on from.
  void dropInput(const Exception& error);
  // Gathers the line into the pending statement (see PendingStatement::append)
  // and runs the statement once it is complete; true when it ends the run.
  bool takeLine(std::string& line);
  bool runPending();
  LoopCommands::Outcome execute(const std::vector<std::string>& tokens);
  // The `model` command: the file it names is read as an include statement's
  // is, and an error reading it is placed at the command.
  LoopCommands::Outcome loadModelAtStatement(const std::vector<std::string>& tokens);
  // At the end of the input: runs a statement held for its next line, or
  // hands an unfinished one to the evaluator as it stands, so that what it
  // lacks is reported.
  bool finishInput();
  void evaluate(std::string text);
  TextOrigin lineOrigin() const;
};

}  // namespace core
