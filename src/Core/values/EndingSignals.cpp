// Catching the signals that end the process while a solver runs or a file is
// written, and taking the caught one once the catching is undone; or, for a
// program, catching them for the whole run.
#include "values/EndingSignals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <vector>

#include "values/Immortal.h"
#include "values/InterruptScope.h"
#include "values/SignalActions.h"

namespace core {

namespace {

struct EndingSignal {
  int number;
  bool caughtOverHandlers;  // caught whatever the process's handling, unless ignored
};

// Built once: the real-time signals' numbers are known only at run time.
const std::vector<EndingSignal>& endingSignals() {
  static const Immortal<std::vector<EndingSignal>> signals([] {
    std::vector<EndingSignal> list = {{SIGHUP, true}, {SIGQUIT, true}, {SIGTERM, true}};
    for (const int number :
         {SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO})
      list.push_back({number, false});
#ifdef SIGPWR
    list.push_back({SIGPWR, false});
#endif
#ifdef SIGSTKFLT
    list.push_back({SIGSTKFLT, false});
#endif
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) list.push_back({number, false});
    return list;
  }());
  return *signals;
}

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler touches a lock-free atomic");
std::atomic<int> gCaught{0};
std::atomic<int> gOpenEndingScopes{0};
std::atomic<bool> gWholeRun{false};

constexpr int kMaxEndingActions = 4;
std::atomic<EndingSignals::EndingAction> gEndingActions[kMaxEndingActions] = {};

// The rest changes only under the mutex, as scopes open and close.
std::mutex gEndingScopeMutex;
struct sigaction gHostActions[NSIG] {};
bool gInstalled[NSIG] = {};

void noteEndingSignal(int signal) {
  gCaught.store(signal);
  InterruptScope::stopRunningStatements();
}

bool isIgnored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

bool isDefault(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

// A signal the process ignores stays ignored; one it handles itself is its
// own unless it is one of the three caught over handlers.
void installCatching() {
  struct sigaction catching {};
  catching.sa_handler = noteEndingSignal;
  sigemptyset(&catching.sa_mask);
  catching.sa_flags = SA_RESTART;
  for (const EndingSignal& signal : endingSignals()) {
    struct sigaction& host = gHostActions[signal.number];
    gInstalled[signal.number] = ::sigaction(signal.number, nullptr, &host) == 0 &&
                                (signal.caughtOverHandlers ? !isIgnored(host) : isDefault(host)) &&
                                ::sigaction(signal.number, &catching, nullptr) == 0;
  }
}

// A host that set an action of its own while the scopes were open keeps it.
void restoreHostActions() {
  for (const EndingSignal& signal : endingSignals())
    if (gInstalled[signal.number])
      restoreUnlessReplaced(signal.number, gHostActions[signal.number], noteEndingSignal);
}

// The program's last actions, then the signal's default action. The signal
// stays blocked until its handling is the default one.
void endProcess(int signal) {
  for (std::atomic<EndingSignals::EndingAction>& slot : gEndingActions)
    if (const EndingSignals::EndingAction action = slot.load()) action();
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(signal, &byDefault, nullptr);
  ::raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

// The ending signals and SIGINT.
const sigset_t& heldSignals() {
  static const sigset_t held = [] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    for (const EndingSignal& signal : endingSignals()) sigaddset(&set, signal.number);
    return set;
  }();
  return held;
}

void onSignalForWholeRun(int signal) {
  const int savedErrno = errno;
  if (gOpenEndingScopes.load() > 0)
    noteEndingSignal(signal);
  else
    endProcess(signal);
  errno = savedErrno;
}

}  // namespace

EndingSignals::EndingSignals() {
  std::lock_guard<std::mutex> lock(gEndingScopeMutex);
  if (gOpenEndingScopes.fetch_add(1) == 0 && !gWholeRun.load()) installCatching();
}

EndingSignals::~EndingSignals() {
  int signal = 0;
  {
    std::lock_guard<std::mutex> lock(gEndingScopeMutex);
    if (gOpenEndingScopes.fetch_sub(1) > 1) return;
    if (!gWholeRun.load()) restoreHostActions();
    signal = gCaught.exchange(0);
  }
  // Outside the lock: the process's own handling runs here, on this thread.
  if (signal != 0) std::raise(signal);
}

int EndingSignals::caught() { return gCaught.load(); }

void EndingSignals::catchForWholeRun() {
  std::lock_guard<std::mutex> lock(gEndingScopeMutex);
  if (gWholeRun.load()) return;
  struct sigaction catching {};
  catching.sa_handler = onSignalForWholeRun;
  // One ending at a time: the first signal's actions are not cut short by another.
  catching.sa_mask = heldSignals();
  catching.sa_flags = SA_RESTART;
  const auto catchUnlessIgnored = [&](int number) {
    struct sigaction current {};
    if (::sigaction(number, nullptr, &current) == 0 && !isIgnored(current))
      ::sigaction(number, &catching, nullptr);
  };
  catchUnlessIgnored(SIGINT);
  for (const EndingSignal& signal : endingSignals()) catchUnlessIgnored(signal.number);
  gWholeRun.store(true);
}

bool EndingSignals::caughtForWholeRun() { return gWholeRun.load(); }

void EndingSignals::atEnding(EndingAction action) {
  for (std::atomic<EndingAction>& slot : gEndingActions) {
    EndingAction empty = nullptr;
    if (slot.compare_exchange_strong(empty, action) || empty == action) return;
  }
}

EndingSignals::Held::Held() { ::pthread_sigmask(SIG_BLOCK, &heldSignals(), &saved_); }

EndingSignals::Held::~Held() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace core
