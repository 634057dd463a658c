// The interactive loop: reads lines from the script or the terminal, gathers
// them into statements ended by ';', runs its own commands and hands every
// other statement to the model instance as language text.
//
//   CommandLoop loop(state);
//   bool ended = loop.run();   // true after `exit`
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/CommandLineState.h"
#include "cli/LoopCommands.h"

namespace core {

inline constexpr const char* kPrimaryPrompt = "\x1b[32mQARN\x1b[0m: ";
inline constexpr const char* kContinuationPrompt = "\x1b[32m    \x1b[0m: ";

// Removes a '#' comment outside quotes and brackets from `line` and tracks
// the double quotes and brackets it opens and closes. Brackets inside double
// quotes are text.
void scanStatementLine(std::string& line, NestingStack& stack);

// Replaces `tokens` by the tokens of `lines`, cut at the characters of
// `separators` outside quotes; quotes stay in their tokens. An empty `lines`
// leaves `tokens` as it is.
void tokenizeStatement(const std::vector<std::string>& lines, std::vector<std::string>& tokens,
                       const std::string& separators);

class CommandLoop {
 public:
  explicit CommandLoop(CommandLineState& state) : state_(state), commands_(state) {}

  // Runs statements until the input ends or the user quits the editor
  // (false), or a statement ends the run: `exit`, a write after -o nl (true).
  bool run();
  // Runs one step as a statement: an error is printed on standard error and
  // the loop goes on. True when the step ends the run, also when a Ctrl-C
  // came while a script's statement ran.
  bool runStatement(const std::function<LoopCommands::Outcome()>& step);
  LoopCommands& commands() { return commands_; }
  // A Ctrl-C ended the script.
  bool interruptedScript() const { return interruptedScript_; }
  // A statement failed, or input was dropped: a line past the cap, a read
  // that failed.
  bool anyFailed() const { return anyFailed_; }

 private:
  // Where the text of a statement lies: a script file or "<stdin>", and the
  // line of it on which the statement begins.
  struct TextOrigin {
    std::string name;
    int32_t line;
  };

  CommandLineState& state_;
  LoopCommands commands_;
  bool interruptedScript_ = false;
  bool anyFailed_ = false;
  int64_t linesRead_ = 0;      // lines of the input read so far
  int64_t statementLine_ = 0;  // input line on which the pending statement begins
  bool inputCutShort_ = false;  // the input ended early: the user quit, a line was refused

  // Runs the step and prints its error, if any.
  bool runGuarded(const std::function<LoopCommands::Outcome()>& step);

  // False at the end of the input or when the user quit.
  bool readLine(std::string& line);
  // The statement is complete when it ends with ';' outside quotes and brackets.
  bool gatherLine(std::string line);
  LoopCommands::Outcome execute(const std::vector<std::string>& tokens);
  // Hands the statement still being gathered when the input ends to the
  // evaluator as it stands, so that what it lacks is reported.
  void runUnfinishedStatement();
  void evaluate(const std::string& text);
  TextOrigin statementOrigin() const;
};

}  // namespace core
