// Solver launch words, program search and process start.
#include "instance/SolverRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "algebra/WriteFormat.h"
#include "instance/KnownSolvers.h"
#include "instance/PathFunctions.h"
#include "instance/TextSplit.h"
#include "values/Exception.h"

namespace core {

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// Closes the spawn file actions however the start ends.
class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

std::vector<std::string> splitOptionWords(std::string_view text) {
  std::optional<std::vector<std::string>> words = splitQuotedWords(text, " \t\n\r\f\v");
  // The option text itself stays out of the message: it may hold a licence key.
  if (!words) raise(ErrorKind::ValueError, "unclosed quote in a solver option");
  return std::move(*words);
}

SolverLaunch solverLaunch(const std::string& solver, int32_t writeFormat,
                          const std::string& modelFile, const std::vector<std::string>& optionWords) {
  const SolverSpec* found = findKnownSolver(solver);
  const SolverSpec spec = found ? *found : SolverSpec{};
  SolverLaunch launch;
  launch.executable = solver;
  std::string solverArguments = spec.otherArgs;
  if (writeFormat == kWriteNl) {
    launch.executable += spec.nlSuffix;
    solverArguments = spec.nlArgs;
  }
  launch.arguments.push_back(launch.executable == "scip" ? stripExtension(modelFile) : modelFile);
  for (std::string& word : splitString(solverArguments, ' ', true))
    launch.arguments.push_back(std::move(word));
  launch.arguments.insert(launch.arguments.end(), optionWords.begin(), optionWords.end());
  return launch;
}

std::string findSolverProgram(const std::vector<std::string>& directories,
                              const std::string& executable) {
  std::string tried;
  for (const std::string& directory : directories) {
    std::string candidate = directory + executable;
    if (isExecutableFile(candidate)) return candidate;
    tried += fmt::format("{}: solver {}\n", "Warning", candidate);
  }
  raise(ErrorKind::RuntimeError, "solver cannot be found in any of the following paths: \n{}",
        tried);
}

bool runProgram(const std::string& program, const std::vector<std::string>& arguments, bool quiet) {
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  SpawnActions actions;
  if (quiet) {
    posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), STDOUT_FILENO, STDERR_FILENO);
  }
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), actions.get(), nullptr, argv.data(), environ) != 0)
    return false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace core
