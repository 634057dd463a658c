// One run of the command line: options, start-up, the interactive loop and
// the batch solve the -m option asks for.
#include "cli/CommandLine.h"

#include <getopt.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "cli/CommandLoop.h"
#include "cli/Completion.h"
#include "cli/LineEditor.h"
#include "instance/Console.h"
#include "instance/HelpText.h"
#include "instance/KnownSolvers.h"
#include "instance/ModelInstance.h"
#include "instance/PathFunctions.h"
#include "values/Exception.h"

namespace core {

namespace {

constexpr int kStatusFailed = 1;  // a batch run in which a statement failed or input was dropped
constexpr int kStatusFileNotOpened = 18;
constexpr int kStatusBadOptionValue = 19;  // -o or -p
constexpr int kStatusInterrupted = 130;    // a shell's status for a run ended by SIGINT

constexpr const char* kProductName = "Palvion Evra";
constexpr const char* kVersion = "2.6.0";
constexpr const char* kBuildId = "1219d166";
constexpr const char* kBuildDate = "Apr  1 2025";
constexpr const char* kBuildTime = "21:16:30";
constexpr const char* kPlatformSystem = "Darwin";
constexpr const char* kPlatformMachine = "x86_64";

constexpr const char* kHistoryFileName = ".qarn.history";

constexpr const char* kShortOptions = "f:m:o:s:x:p:hv";
const option kLongOptions[] = {
    {"file", required_argument, nullptr, 'f'},
    {"model", required_argument, nullptr, 'm'},
    {"output", required_argument, nullptr, 'o'},
    {"solver", required_argument, nullptr, 's'},
    {"solver_options", required_argument, nullptr, 'x'},
    {"presolve", required_argument, nullptr, 'p'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'v'},
    {nullptr, 0, nullptr, 0},
};

void printBannerLine() { std::cout << buildBanner() << '\n' << std::flush; }

void printCommandError(const std::string& message) {
  writeToStderr("CommandError: " + message + "\n");
}

// Whether output of the run failed to arrive; says why on standard error.
bool outputLost(StandardOutputWatch& output) {
  const std::string failure = output.failure();
  if (failure.empty()) return false;
  const Exception error(ErrorKind::IOWriteError, "File write error: standard output: " + failure);
  writeToStderr(std::string(error.what()) + "\n");
  return true;
}

// Applies the options in order. A status when the run ends here.
std::optional<int> applyOptions(int argc, char** argv, CommandLineState& state) {
  if (argc <= 0 || !argv) return std::nullopt;
  // getopt_long reorders the vector it parses; the caller's stays as it is.
  std::vector<char*> arguments(argv, argv + argc);
  arguments.push_back(nullptr);
  optind = 0;
  for (;;) {
    const int option = getopt_long(argc, arguments.data(), kShortOptions, kLongOptions, nullptr);
    if (option == -1) return std::nullopt;
    switch (option) {
      case 'f':
        try {
          state.script.addFile(optarg);
        } catch (const Exception&) {
          printCommandError(std::string("failed to open ") + optarg);
          return kStatusFileNotOpened;
        }
        state.scriptMode = true;
        break;
      case 'm':
        splitPath(optarg, state.baseDir, state.modelFileName);
        state.scriptMode = true;
        break;
      case 'o':
        if (std::string(optarg) == "nl") {
          state.exitAfterWrite = true;
        } else if (std::string(optarg) != "sol") {
          printCommandError("unsupported output file format");
          return kStatusBadOptionValue;
        }
        break;
      case 's':
        splitPath(optarg, state.solverSearchPath, state.selectedSolver);
        // "./cbc" names the working directory, which is not searched unasked.
        if (state.solverSearchPath.empty() && std::strpbrk(optarg, "/\\"))
          state.solverSearchPath = "./";
        break;
      case 'x':
        state.solverOptionText = optarg;
        break;
      case 'p':
        // The value is not used, but it is checked as the option command checks it.
        try {
          wholeNumberOption("presolve", optarg);
        } catch (const std::logic_error& e) {
          printCommandError(e.what());
          return kStatusBadOptionValue;
        }
        break;
      case 'h':
        printBannerLine();
        writeToStderr("\n");
        printHelp();
        return 0;
      case 'v':
        printBannerLine();
        return 0;
      default:  // options getopt_long has already reported
        break;
    }
  }
}

// The history file in the home directory: HOME, else the password database
// entry of the user. Empty when neither names one.
std::string historyFilePath() {
  if (const char* home = std::getenv("HOME")) return std::string(home) + "/" + kHistoryFileName;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
    return std::string(entry->pw_dir) + "/" + kHistoryFileName;
  return {};
}

// The -x value as an option command's value: a value in single quotes as it
// is (both quotes required), any other value quoted.
std::string quotedSolverOptions(const std::string& text) {
  if (text.front() == '\'') return text;
  return "'" + text + "'";
}

// The model of the -m option: set up, solved and displayed through the
// routines of the loop's commands, each step as one statement.
void runBatchModel(CommandLoop& loop, CommandLineState& state) {
  LoopCommands& commands = loop.commands();
  const std::string modelFile = state.modelFileName;
  bool solved = false;
  const std::vector<std::function<void()>> steps = {
      [&] { commands.setOption("filepath", state.baseDir); },
      [&] { commands.loadModel(modelFile); },
      [&] { commands.setOption("solver_path", state.solverSearchPath); },
      [&] { commands.setOption("solver", state.selectedSolver); },
      [&] {
        if (state.solverOptionText.empty()) return;
        commands.setOption(state.selectedSolver + "_options",
                           quotedSolverOptions(state.solverOptionText));
      },
      [&] {
        commands.solve();
        solved = true;
      },
      [&] {
        // A solve that ended on a verdict without values has nothing to list.
        if (solved && !state.solutionAvailable) return;
        commands.display("");
      },
  };
  for (const auto& step : steps) {
    const bool ended = loop.runStatement([&] {
      step();
      return LoopCommands::Outcome::Continue;
    });
    if (ended) return;
  }
}

}  // namespace

std::string buildBanner() {
  char text[1024];
  std::snprintf(text, sizeof text, "%s %s | (%s, %s, %s) built on %s (%s)", kProductName, kVersion,
                kBuildId, kBuildDate, kBuildTime, kPlatformSystem, kPlatformMachine);
  return text;
}

void splitPath(std::string path, std::string& dir, std::string& file) {
  if (path.empty()) return;
  std::replace(path.begin(), path.end(), '\\', '/');
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    file = path;
    return;
  }
  dir = normalizeDirPath(path.substr(0, slash + 1));
  file = path.substr(slash + 1);
}

void defaultSolverPath(std::string& out) {
  // Never the working directory, as a shell's PATH holds no '.': a program
  // left beside a model must not run as its solver. A user names it.
  out.clear();
  if (const char* path = std::getenv("PATH")) out = path;
  std::replace(out.begin(), out.end(), ':', ';');
  std::replace(out.begin(), out.end(), '\\', '/');
}

void initLinenoise(const std::string& historyFilePath) {
  LineEditorGlobals& editor = lineEditor();
  editor.multiLineMode = true;
  editor.largeHistory = true;
  if (editor.history.size() > 65535) editor.history.resize(65535);
  editor.completionCallback = completeCommand;
  editor.historyFilePath = historyFilePath;
  if (!historyFilePath.empty()) readHistoryFile(historyFilePath.c_str());
}

int runCommandLine(int argc, char** argv) {
  StandardOutputWatch output;
  CommandLineState state;
  if (const std::optional<int> status = applyOptions(argc, argv, state))
    return *status == 0 && outputLost(output) ? kStatusFailed : *status;

  if (state.solverSearchPath.empty()) defaultSolverPath(state.solverSearchPath);
  if (state.selectedSolver.empty()) state.selectedSolver = kDefaultSolver;
  if (state.baseDir.empty()) state.baseDir = ".";
  const bool batchModel = !state.modelFileName.empty();
  if (!batchModel) state.modelFileName = kDefaultModelName;

  state.instance = std::make_unique<ModelInstance>(kDefaultModelName);
  for (const KnownSolver& solver : knownSolvers()) state.optionsBySolver[solver.first] = "";
  if (!state.scriptMode) {
    printBannerLine();
    std::cout << "Type \"help;\" for detailed instructions.\n" << std::flush;
  }
  initLinenoise(historyFilePath());

  CommandLoop loop(state);
  loop.runStatement([&] {
    state.instance->setOption("solver_path", state.solverSearchPath);
    return LoopCommands::Outcome::Continue;
  });
  if (!loop.run() && batchModel) runBatchModel(loop, state);
  flushStandardOutput();
  if (loop.interruptedScript()) return kStatusInterrupted;
  // A batch run tells its caller that something failed, its output too; a
  // session at a terminal has shown every error to the user.
  if (!loop.batch()) return 0;
  return outputLost(output) || loop.anyFailed() ? kStatusFailed : 0;
}

}  // namespace core
