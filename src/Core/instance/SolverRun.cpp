// Solver launch words, program search, process start and the wait for the
// program, which a Ctrl-C cuts short.
#include "instance/SolverRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "algebra/WriteFormat.h"
#include "instance/KnownSolvers.h"
#include "instance/PathFunctions.h"
#include "instance/TextSplit.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"

namespace core {

namespace {

using Clock = std::chrono::steady_clock;

// How long an interrupted program has to end after SIGINT, and then after
// SIGTERM, before the next, harder signal.
constexpr Clock::duration kInterruptGrace = std::chrono::seconds(3);
constexpr Clock::duration kTerminateGrace = std::chrono::seconds(2);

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

// Pauses between polls of a running program: short at first, for the
// programs that end at once, then long enough to cost nothing.
class PollPause {
 public:
  void sleep() {
    std::this_thread::sleep_for(next_);
    next_ = std::min(next_ * 2, std::chrono::milliseconds(20));
  }

 private:
  std::chrono::milliseconds next_{1};
};

// True once the child has ended and is reaped, with its wait status in
// `status`. A child reaped elsewhere (a host that ignores SIGCHLD) has ended
// with the status -1.
bool childEnded(pid_t child, int& status) {
  const pid_t done = ::waitpid(child, &status, WNOHANG);
  if (done == child) return true;
  if (done < 0 && errno != EINTR) {
    status = -1;
    return true;
  }
  return false;
}

bool endsWithin(pid_t child, Clock::duration limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  int status = 0;
  for (PollPause pause; !childEnded(child, status); pause.sleep())
    if (Clock::now() >= deadline) return false;
  return true;
}

// Passes the interrupt on; a child that has not ended after a grace period
// is terminated, then killed. It is reaped in every case.
void stopChild(pid_t child) {
  if (::kill(child, SIGINT) == 0 && endsWithin(child, kInterruptGrace)) return;
  if (::kill(child, SIGTERM) == 0 && endsWithin(child, kTerminateGrace)) return;
  ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// Polls rather than blocks in waitpid: the signal may land on another thread
// of the process, and then no wait of this one is cut short.
ProgramEnd waitForChild(pid_t child, const InterruptScope& interrupts) {
  int status = 0;
  for (PollPause pause; !childEnded(child, status); pause.sleep()) {
    if (interrupts.interrupted()) {
      stopChild(child);
      return ProgramEnd::Interrupted;
    }
  }
  // A Ctrl-C on the terminal reaches the program too, which may end first.
  if (interrupts.interrupted()) return ProgramEnd::Interrupted;
  const bool exitedWithZero = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return exitedWithZero ? ProgramEnd::Succeeded : ProgramEnd::Failed;
}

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

ProgramEnd runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      bool quiet) {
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
  // Open before the start, so that no SIGINT from here on ends the process.
  // A statement that is already being stopped starts nothing.
  const InterruptScope interrupts(InterruptScope::Use::PollAndPassOn);
  if (interrupts.interrupted()) return ProgramEnd::Interrupted;
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), actions.get(), nullptr, argv.data(), environ) != 0)
    return ProgramEnd::Failed;
  return waitForChild(child, interrupts);
}

}  // namespace core
