// The interactive loop's own commands, each a routine that takes its values
// as arguments, so that the command-line options apply settings through the
// same routines as typed commands.
//
//   LoopCommands commands(state);
//   commands.setOption("solver", "cbc");
//   if (commands.dispatch(tokens) == LoopCommands::Outcome::EndRun) ...
#pragma once

#include <string>
#include <vector>

#include "cli/CommandLineState.h"

namespace core {

class LoopCommands {
 public:
  enum class Outcome { Continue, EndRun, NotACommand };

  explicit LoopCommands(CommandLineState& state) : state_(state) {}

  // Whether `word`, as a statement's first token, names a command.
  static bool isCommand(const std::string& word);
  // Runs the command named by the first token; NotACommand when it names none.
  Outcome dispatch(const std::vector<std::string>& tokens);

  void changeDirectory(const std::string& path);
  void loadModel(const std::string& path);
  void setOption(const std::string& name, const std::string& value);
  // Ends the run when a write ends it (after the -o nl option).
  Outcome write(const std::string& format);
  void solve();
  // The solution with an empty name, else the symbol `name`.
  void display(const std::string& name);
  void clear(bool model, bool options);
  // The model statements run in. A reset that ran out of memory making the
  // new one leaves none: the next statement makes it.
  ModelInstance& model();

 private:
  CommandLineState& state_;

  void setSolverOptions(const std::string& name, const std::string& value);
  // Gives `instance` the model name and the solver settings of the loop.
  void applyLoopSettings(ModelInstance& instance) const;
  // Raises a CommandError after dropping the statement being gathered.
  [[noreturn]] void fail(const std::string& message);
};

}  // namespace core
