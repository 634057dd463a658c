// The interactive loop's own commands: cd, model, option, write, solve,
// display, clear/reset, help, version and exit.
#include "cli/LoopCommands.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <string_view>

#include "algebra/WriteFormat.h"
#include "cli/CommandLine.h"
#include "cli/CommandLoop.h"
#include "instance/HelpText.h"
#include "instance/KnownSolvers.h"
#include "instance/PathFunctions.h"
#include "values/Exception.h"

namespace core {

namespace {

constexpr const char* kMissingQuote = "missing \"'\". eg: option palvion_options 'num_iters=10'";

// A leading double quote is removed, then a trailing one.
std::string withoutDoubleQuotes(std::string value) {
  // Each end is tested by itself, so a value quoted on one side only loses that quote too. A lone
  // double quote becomes empty at the first step, which is why the second tests for empty again.
  if (!value.empty() && value.front() == '"') value.erase(0, 1);
  if (!value.empty() && value.back() == '"') value.pop_back();
  return value;
}

// A value in double or single quotes loses them, as a quoted string of model
// text does; any other value stays as written.
std::string withoutQuotePair(const std::string& value) {
  // The length test keeps a single quote character from counting as both ends of a pair. Mixed
  // ends such as "10' are left alone.
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                      value.back() == value.front();
  return quoted ? value.substr(1, value.size() - 2) : value;
}

// A directory value ending in a separator, with '/' for every backslash.
std::string asDirectory(std::string value) {
  // The value must not be empty, since back() needs a character; callers check that first. For
  // example, out\run becomes out\run/ and then out/run/.
  if (value.back() != '/' && value.back() != '\\') value += '/';
  std::replace(value.begin(), value.end(), '\\', '/');
  return value;
}

const char* modelExtension(int32_t solveFormat) {
  return solveFormat == kWriteMps ? ".mps" : ".nl";
}

}  // namespace

// Clearing comes before the raise because nothing after it runs; otherwise the lines of the failed
// statement would still be there when the next one is gathered.
void LoopCommands::fail(const std::string& message) {
  state_.pending.clear();
  raise(ErrorKind::CommandError, message);
}

// PendingStatement also asks this to choose how a statement's lines are scanned. A new command
// needs an entry here and a branch in dispatch: with the entry alone it would do nothing and
// return Continue. The array size must match the list, as spare entries would be empty and match
// an empty word.
bool LoopCommands::isCommand(const std::string& word) {
  static constexpr std::array<std::string_view, 11> kCommands = {
      "cd",    "model", "option", "write",   "solve", "display",
      "clear", "reset", "help",   "version", "exit"};
  return std::find(kCommands.begin(), kCommands.end(), word) != kCommands.end();
}

// Needs at least one token, as front() is read before any check. Wrong arguments leave through
// fail, so a returned Continue means that the command raised nothing.
LoopCommands::Outcome LoopCommands::dispatch(const std::vector<std::string>& tokens) {
  const std::string& command = tokens.front();
  if (!isCommand(command)) return Outcome::NotACommand;
  const size_t count = tokens.size();
  if (command == "cd") {
    if (count != 2) fail("must be: cd <path>");
    changeDirectory(tokens[1]);
  } else if (command == "model") {
    if (count != 2) fail("must specify a model file");
    loadModel(tokens[1]);
  } else if (command == "option") {
    if (count != 3 || tokens[1].empty() || tokens[2].empty())
      fail("must be: option <arg1> <arg2>. args cant be empty");
    setOption(tokens[1], tokens[2]);
  } else if (command == "write") {
    return write(count > 1 ? tokens[1] : "nl");
  } else if (command == "solve") {
    solve();
  } else if (command == "display") {
    if (count > 2) fail("must be: display [symbol]");
    display(count == 2 ? tokens[1] : "");
  } else if (command == "clear" || command == "reset") {
    // Without arguments both parts are cleared; with arguments, just those named. "reset model"
    // gives model true and options false. An unknown word fails inside the loop, before clear has
    // touched anything.
    bool model = count == 1;
    bool options = count == 1;
    for (size_t i = 1; i < count; ++i) {
      if (tokens[i] == "model")
        model = true;
      else if (tokens[i] == "options")
        options = true;
      else
        fail("must be: clean/reset [model|options]");
    }
    clear(model, options);
  } else if (command == "help") {
    printHelp();
  } else if (command == "version") {
    std::cout << buildBanner() << '\n' << std::flush;
  } else if (command == "exit") {
    return Outcome::EndRun;
  }
  return Outcome::Continue;
}

void LoopCommands::changeDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) fail("cannot change working directory to '" + path);
}

// The path is taken relative to the loop's base directory. Its directory part stays in subDir,
// where a later solve puts its files.
void LoopCommands::loadModel(const std::string& path) {
  std::string file = path;
  std::replace(file.begin(), file.end(), '\\', '/');
  splitPath(file, state_.subDir, state_.modelFileName);
  model().read(joinPath(state_.baseDir, state_.subDir) + state_.modelFileName);
  state_.solutionAvailable = false;
  state_.modelFileName = model().modelName();
}

void LoopCommands::setOption(const std::string& name, const std::string& value) {
  ModelInstance& instance = model();
  if (name == "localpath" || name == "local_path") {
    const std::string path = withoutDoubleQuotes(value);
    // Checked after the quotes are gone: a value of "" passes the check in dispatch, yet is empty
    // here and would break asDirectory.
    if (path.empty()) fail("local_path is empty");
    instance.setOption("local_path", asDirectory(path));
  } else if (name == "filepath") {
    const std::string path = withoutDoubleQuotes(value);
    if (path.empty()) fail("filepath is empty");
    state_.baseDir = asDirectory(path);
  } else if (name == "modelname" || name == "model_name") {
    splitPath(value, state_.subDir, state_.modelFileName);
    instance.setOption("model_name", value);
  } else if (name == "solverpath" || name == "solver_path") {
    std::string paths = withoutDoubleQuotes(value);
    // Both separators are accepted, so /a:/b becomes /a;/b. Just a single path is checked to be a
    // directory; a list goes through unchecked.
    std::replace(paths.begin(), paths.end(), ':', ';');
    if (paths.empty()) fail("solver_path is empty");
    if (paths.find(';') == std::string::npos && !isDirectory(paths))
      fail("solver_path must be an existing directory");
    instance.setOption("solver_path", paths);
    // The model in use gets the new paths alone, while the loop's own list puts them in front of
    // the earlier ones. Setting /a and then /b leaves /b;/a; ahead of the list before them, and a
    // model made later receives all of it.
    state_.solverSearchPath = paths + ";" + state_.solverSearchPath;
  } else if (name == "solver") {
    state_.selectedSolver = value;
    instance.setOption("solver", value);
  } else if (name == "solver_output" || name == "debug_level" || name == "presolve" ||
             name == "pygen" || name == "output") {
    instance.setOption(name, withoutQuotePair(value));
  } else {
    setSolverOptions(name, value);
  }
}

// `name` is "<solver>_options"; `value` is the option text in single quotes.
void LoopCommands::setSolverOptions(const std::string& name, const std::string& value) {
  if (name.find('_') == std::string::npos) fail("invalid command '" + name);
  std::vector<std::string> parts;
  // Splitting at underscores turns cbc_options into cbc and options. A name with a further
  // underscore gives three parts and is refused.
  tokenizeStatement({name}, parts, "_");
  if (parts.size() != 2 || parts[1] != "options") fail("invalid command '" + name);
  const std::string& solver = parts[0];
  if (!findKnownSolver(solver)) fail("solver " + solver + " is not supported");
  if (value.size() < 2 || value.front() != '\'' || value.back() != '\'') fail(kMissingQuote);
  const std::string text = value.substr(1, value.size() - 2);
  state_.optionsBySolver[solver] = text;
  // An empty text, written as '', replaces the solver's stored options but is not passed on to the
  // model.
  if (!text.empty()) model().setOption("solver_options", text);
}

// Writes into the base directory itself, without subDir, unlike solve.
LoopCommands::Outcome LoopCommands::write(const std::string& format) {
  model().write(state_.baseDir, format);
  return state_.exitAfterWrite ? Outcome::EndRun : Outcome::Continue;
}

void LoopCommands::solve() {
  // The files are named as the model's write names them: after the model's
  // name, whatever dots it holds (plan.v2, or small.qrn from small.qrn.gz).
  const std::string name = model().modelName();
  const std::string extension = modelExtension(model().solveFormat());
  const std::string directory = joinPath(state_.baseDir, state_.subDir);
  const std::string modelPath = directory + name + extension;
  // Reset before the run, so that a solve that raises leaves display refusing instead of showing
  // an earlier solution.
  state_.solutionAvailable = false;
  // Writing the model is part of the solve: a failed write fails it as any other failure does.
  model().solveWrittenBy(directory, [&] {
    // The old files go while no other run works in the folder.
    removeOldFiles({modelPath, directory + name + ".sol"});
    model().write(directory, extension);
    state_.modelFileName = name + extension;
    // Catches a write that returned normally but left no file, before the solve goes on without
    // its input.
    if (!pathExists(modelPath)) raise(ErrorKind::IOWriteError, modelPath + " write failed");
  });
  // A verdict without values, such as infeasible, leaves nothing to display.
  state_.solutionAvailable = model().model().solutionLoaded() != 0;
}

void LoopCommands::display(const std::string& name) {
  if (!name.empty()) {
    model().display(name);
    return;
  }
  if (!state_.solutionAvailable) fail("solution is not available");
  model().displaySolution();
}

// Clearing the model alone keeps the loop's settings, and the new model starts with them. Clearing
// the options alone keeps the model and gives it the defaults.
void LoopCommands::clear(bool clearModel, bool clearOptions) {
  // The old model goes first: after running out of memory the new one needs its room.
  if (clearModel) state_.instance.reset();
  if (clearOptions) {
    state_.pending.clear();
    state_.modelFileName = kDefaultModelName;
    state_.baseDir.clear();
    state_.subDir.clear();
    state_.solutionAvailable = false;
    state_.selectedSolver = kDefaultSolver;
    defaultSolverPath(state_.solverSearchPath);
    // Just the texts are emptied; the solvers' entries stay in the map.
    for (auto& [solver, text] : state_.optionsBySolver) text.clear();
  }
  if (state_.instance)
    applyLoopSettings(*state_.instance);
  else
    model();
}

// Makes the model on first use. The settings are applied before the move into state_, so if one of
// them raises, no half-configured model is kept and the next call starts afresh. The reference
// holds until clear drops the model.
ModelInstance& LoopCommands::model() {
  if (!state_.instance) {
    auto fresh = std::make_unique<ModelInstance>(kDefaultModelName);
    applyLoopSettings(*fresh);
    state_.instance = std::move(fresh);
  }
  return *state_.instance;
}

void LoopCommands::applyLoopSettings(ModelInstance& instance) const {
  instance.setOption("model_name", state_.modelFileName);
  instance.setOption("solver", state_.selectedSolver);
  instance.setOption("solver_path", state_.solverSearchPath);
}

}  // namespace core
