// Catching SIGINT for the open interrupt scopes: the signal handler only
// counts and flags, the scopes install and restore it.
#include "values/InterruptScope.h"

#include <csignal>
#include <mutex>

#include "values/Exception.h"

namespace core {

namespace interrupt_detail {

std::atomic<bool> stopStatements{false};

void statementInterrupted() { raise(ErrorKind::InterruptedError, "statement interrupted"); }

}  // namespace interrupt_detail

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<uint64_t>::is_always_lock_free,
              "the signal handler touches only lock-free atomics");

// Written by the signal handler, on whichever thread the signal lands.
std::atomic<uint64_t> gInterrupts{0};
std::atomic<int> gStatementScopes{0};

// The rest changes only under the mutex, as scopes open and close.
std::mutex gScopeMutex;
int gOpenScopes = 0;
bool gCatching = false;
InterruptScope::Use gInstallerUse = InterruptScope::Use::PollAndPassOn;
uint64_t gInterruptsAtInstall = 0;
struct sigaction gHostAction {};

void onInterrupt(int) {
  gInterrupts.fetch_add(1, std::memory_order_relaxed);
  if (gStatementScopes.load(std::memory_order_relaxed) > 0)
    interrupt_detail::stopStatements.store(true, std::memory_order_relaxed);
}

bool stopsStatements(InterruptScope::Use use) { return use != InterruptScope::Use::PollAndPassOn; }
bool passesOn(InterruptScope::Use use) { return use != InterruptScope::Use::StopStatements; }

bool ignoresInterrupts(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

bool isHandlerFunction(const struct sigaction& action) {
  if ((action.sa_flags & SA_SIGINFO) != 0) return action.sa_sigaction != nullptr;
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

// A process that ignores SIGINT keeps ignoring it: nothing is installed.
void installCatching(InterruptScope::Use use) {
  if (::sigaction(SIGINT, nullptr, &gHostAction) != 0 || ignoresInterrupts(gHostAction)) return;
  struct sigaction catching {};
  catching.sa_handler = onInterrupt;
  sigemptyset(&catching.sa_mask);
  catching.sa_flags = SA_RESTART;
  if (::sigaction(SIGINT, &catching, nullptr) != 0) return;
  gCatching = true;
  gInstallerUse = use;
  gInterruptsAtInstall = gInterrupts.load();
}

// True when the process's own handler is to get the interrupt caught meanwhile.
bool restoreHostAction() {
  if (!gCatching) return false;
  ::sigaction(SIGINT, &gHostAction, nullptr);
  gCatching = false;
  interrupt_detail::stopStatements.store(false);
  const bool caught = gInterrupts.load() != gInterruptsAtInstall;
  return caught && passesOn(gInstallerUse) && isHandlerFunction(gHostAction);
}

}  // namespace

InterruptScope::InterruptScope(Use use) : use_(use) {
  std::lock_guard<std::mutex> lock(gScopeMutex);
  if (gOpenScopes++ == 0) installCatching(use);
  // A flag left over from an interrupt that came as the last statement ended.
  if (stopsStatements(use) && gStatementScopes.fetch_add(1) == 0)
    interrupt_detail::stopStatements.store(false);
  interruptsAtOpen_ = gInterrupts.load();
}

InterruptScope::~InterruptScope() {
  bool passOn = false;
  {
    std::lock_guard<std::mutex> lock(gScopeMutex);
    if (stopsStatements(use_) && gStatementScopes.fetch_sub(1) == 1)
      interrupt_detail::stopStatements.store(false);
    if (--gOpenScopes == 0) passOn = restoreHostAction();
  }
  // Outside the lock: the host's handler runs here, on this thread.
  if (passOn) std::raise(SIGINT);
}

bool InterruptScope::interrupted() const {
  return gInterrupts.load() != interruptsAtOpen_ ||
         interrupt_detail::stopStatements.load(std::memory_order_relaxed);
}

}  // namespace core
