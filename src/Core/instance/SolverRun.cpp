// Solver launch words, program search, process start and the wait for the
// program, which a Ctrl-C cuts short. The program runs in a process group of
// its own, so that an interrupt reaches everything it started, and only once.
#include "instance/SolverRun.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include "algebra/WriteFormat.h"
#include "instance/Console.h"
#include "instance/KnownSolvers.h"
#include "instance/PathFunctions.h"
#include "instance/TextSplit.h"
#include "values/EndingSignals.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/PollPause.h"
#include "values/StandardStreams.h"

namespace core {

namespace {

using Clock = std::chrono::steady_clock;

// How long an interrupted program has to end after SIGINT, and then after
// SIGTERM, before the next, harder signal.
constexpr Clock::duration kInterruptGrace = std::chrono::seconds(3);
constexpr Clock::duration kTerminateGrace = std::chrono::seconds(2);
// How long killed processes may take to be gone: a large process takes a
// moment to give its memory back.
constexpr Clock::duration kKillGrace = std::chrono::seconds(1);

// Why the entry `path` cannot be run as a program: empty when it can;
// nullopt when no entry of that name can be seen.
std::optional<std::string> whyNotRunnable(const std::string& path) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0) return std::nullopt;
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) {
    if (errno == ENOENT) return "a broken link";
    return std::strerror(errno);
  }
  if (S_ISDIR(target.st_mode)) return "a directory";
  if (!S_ISREG(target.st_mode)) return "not a regular file";
  if (::access(path.c_str(), X_OK) != 0) {
    if (errno == EACCES) return "no execute permission";
    return std::strerror(errno);
  }
  return "";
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

// The program leads a new process group, outside the terminal's foreground
// group, and starts with SIGTTIN and SIGTTOU blocked: from there a read of the
// terminal fails and a write or a mode change goes ahead, where either would
// otherwise stop it and leave this process waiting for good.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    sigaddset(&mask, SIGTTIN);
    sigaddset(&mask, SIGTTOU);
    posix_spawnattr_setsigmask(&attributes_, &mask);
    posix_spawnattr_setpgroup(&attributes_, 0);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// The terminal stays with this process's group: when this process had it
// before the program ran and the program took it, it is taken back.
class TerminalKeeper {
 public:
  TerminalKeeper() : terminal_(heldTerminal()) {}
  ~TerminalKeeper() {
    if (terminal_ < 0 || ::tcgetpgrp(terminal_) == ::getpgrp()) return;
    // Taking it back from the background: SIGTTOU would stop this process.
    sigset_t ttou, saved;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &saved);
    ::tcsetpgrp(terminal_, ::getpgrp());
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  }
  TerminalKeeper(const TerminalKeeper&) = delete;
  TerminalKeeper& operator=(const TerminalKeeper&) = delete;

 private:
  // A standard descriptor on the terminal whose foreground group this
  // process's is; -1 for none.
  static int heldTerminal() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
      if (::isatty(fd) && ::tcgetpgrp(fd) == ::getpgrp()) return fd;
    return -1;
  }

  int terminal_;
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

// True once the group the program leads has no process left. The leader is
// reaped as soon as it ends (`leaderReaped`); the group may outlive it.
bool groupEndsWithin(pid_t leader, Clock::duration limit, bool& leaderReaped) {
  const Clock::time_point deadline = Clock::now() + limit;
  for (PollPause pause;; pause.sleep()) {
    int status = 0;
    if (!leaderReaped) leaderReaped = childEnded(leader, status);
    if (leaderReaped && ::kill(-leader, 0) != 0 && errno == ESRCH) return true;
    if (Clock::now() >= deadline) return false;
  }
}

// Passes `signal` on to the program's whole group; a group not ended after
// a grace period is terminated, then killed. The leader is reaped in every
// case.
void stopGroup(pid_t leader, bool leaderReaped, int signal) {
  for (const auto& [next, grace] : {std::pair{signal, kInterruptGrace},
                                    std::pair{SIGTERM, kTerminateGrace}}) {
    ::kill(-leader, next);
    if (groupEndsWithin(leader, grace, leaderReaped)) return;
  }
  ::kill(-leader, SIGKILL);
  if (groupEndsWithin(leader, kKillGrace, leaderReaped)) return;
  int status = 0;
  while (!leaderReaped && ::waitpid(leader, &status, 0) < 0 && errno == EINTR) {
  }
}

// The signal the program's group is to be stopped with: one of those that
// end this process, else SIGINT after an interrupt; 0 for none.
int stopSignal(const InterruptScope& interrupts) {
  if (const int ending = EndingSignals::caught()) return ending;
  return interrupts.interrupted() ? SIGINT : 0;
}

// How a program that did not exit with status 0 ended, from its wait status.
std::string failureOf(int status) {
  if (status == -1) return "ended with a status this process could not learn";
  if (WIFSIGNALED(status))
    return fmt::format("terminated by signal {} ({})", WTERMSIG(status),
                       ::strsignal(WTERMSIG(status)));
  return fmt::format("exited with status {}", WEXITSTATUS(status));
}

// Polls rather than blocks in waitpid: the signal may land on another thread
// of the process, and then no wait of this one is cut short.
ProgramRun waitForChild(pid_t child, const InterruptScope& interrupts) {
  int status = 0;
  bool ended = false;
  for (PollPause pause; !(ended = childEnded(child, status)); pause.sleep())
    if (stopSignal(interrupts) != 0) break;
  // Also when the program ended as the signal came: what it started goes too.
  if (const int signal = stopSignal(interrupts)) {
    stopGroup(child, ended, signal);
    return {ProgramEnd::Interrupted, {}};
  }
  const bool exitedWithZero = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (exitedWithZero) return {ProgramEnd::Succeeded, {}};
  return {ProgramEnd::Failed, failureOf(status)};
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
    const std::optional<std::string> problem = whyNotRunnable(candidate);
    if (problem && problem->empty()) return candidate;
    // A program the user can see there, passed over: say why.
    if (problem)
      writeToStderr(fmt::format("Warning: {} is not executable ({})\n", candidate, *problem));
    tried += fmt::format("{}: solver {}\n", "Warning", candidate);
  }
  raise(ErrorKind::RuntimeError, "solver cannot be found in any of the following paths: \n{}",
        tried);
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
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
  // The terminal belongs to this process's group: the program reads nothing
  // from it, nor from the input this process reads its statements from.
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (quiet) {
    posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), STDOUT_FILENO, STDERR_FILENO);
  } else {
    // A file the program opens must not take the number of a stream this process has closed.
    addNullForClosedStandardStreams(*actions.get(), {STDOUT_FILENO, STDERR_FILENO});
  }
  // Open before the start, so that no SIGINT from here on ends the process.
  // A statement that is already being stopped starts nothing.
  const InterruptScope interrupts(InterruptScope::Use::PollAndPassOn);
  if (interrupts.interrupted()) return {ProgramEnd::Interrupted, {}};
  const EndingSignals ending;
  const SpawnAttributes attributes;
  const TerminalKeeper terminal;
  pid_t child = 0;
  // A program that cannot be executed (a script whose interpreter is
  // missing) is reported here, with the reason.
  if (const int error = posix_spawn(&child, program.c_str(), actions.get(), attributes.get(),
                                    argv.data(), environ))
    return {ProgramEnd::Failed, "could not be started: " + std::generic_category().message(error)};
  return waitForChild(child, interrupts);
}

}  // namespace core
