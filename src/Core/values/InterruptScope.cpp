// Catching SIGINT for the open interrupt scopes: the signal handler only
// counts and flags, the scopes install and restore it. The flag shares its
// word with the request for deferred work, so a step looks at both at once.
#include "values/InterruptScope.h"

#include <cerrno>
#include <csignal>
#include <mutex>

#include "values/EndingSignals.h"
#include "values/Exception.h"

namespace core {

namespace interrupt_detail {

std::atomic<uint8_t> attention{0};

}  // namespace interrupt_detail

namespace {

using interrupt_detail::attention;
using interrupt_detail::kDeferredWork;
using interrupt_detail::kStopStatements;

static_assert(std::atomic<uint8_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<uint64_t>::is_always_lock_free &&
                  std::atomic<void (*)(int)>::is_always_lock_free,
              "the signal handler touches only lock-free atomics");

// Written by the signal handler, on whichever thread the signal lands.
std::atomic<uint64_t> gInterrupts{0};
std::atomic<int> gStatementScopes{0};

std::atomic<DeferredWork> gDeferredWork{nullptr};

// The outermost scope of this thread that carries interrupts into the
// library calls opened inside it.
thread_local const InterruptScope* tCarrying = nullptr;

// The rest changes only under the mutex, as scopes open and close.
std::mutex gScopeMutex;
int gOpenScopes = 0;
bool gCatching = false;
struct sigaction gHostAction {};

// The process's own handler that each interrupt is passed on to, null for
// none. Kept after the catching ends: a signal may still be in its handler.
using PlainHandler = void (*)(int);
using InfoHandler = void (*)(int, siginfo_t*, void*);
std::atomic<PlainHandler> gPassOnPlain{nullptr};
std::atomic<InfoHandler> gPassOnInfo{nullptr};

// The host's handler runs at once, on the thread the signal landed on, as
// without the catching: a Python program's main thread, waiting for a lock,
// gets its KeyboardInterrupt at the signal.
void onInterrupt(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  gInterrupts.fetch_add(1, std::memory_order_relaxed);
  InterruptScope::stopRunningStatements();
  if (const InfoHandler handler = gPassOnInfo.load())
    handler(signal, info, context);
  else if (const PlainHandler plain = gPassOnPlain.load())
    plain(signal);
  errno = savedErrno;
}

bool stopsStatements(InterruptScope::Use use) {
  return use == InterruptScope::Use::StopStatements ||
         use == InterruptScope::Use::StopStatementsAndPassOn;
}
bool passesOn(InterruptScope::Use use) { return use != InterruptScope::Use::StopStatements; }

bool ignoresInterrupts(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

bool isHandlerFunction(const struct sigaction& action) {
  if ((action.sa_flags & SA_SIGINFO) != 0) return action.sa_sigaction != nullptr;
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

// True when interrupts go on to the host's handler. A program's catching for
// the whole run ends the process, as no handler would: it is passed over.
bool choosePassOn(InterruptScope::Use use) {
  const bool passOn =
      passesOn(use) && isHandlerFunction(gHostAction) && !EndingSignals::caughtForWholeRun();
  const bool withInfo = (gHostAction.sa_flags & SA_SIGINFO) != 0;
  gPassOnInfo.store(passOn && withInfo ? gHostAction.sa_sigaction : nullptr);
  gPassOnPlain.store(passOn && !withInfo ? gHostAction.sa_handler : nullptr);
  return passOn;
}

// A process that ignores SIGINT keeps ignoring it: nothing is installed.
void installCatching(InterruptScope::Use use) {
  if (::sigaction(SIGINT, nullptr, &gHostAction) != 0 || ignoresInterrupts(gHostAction)) return;
  const bool passOn = choosePassOn(use);
  struct sigaction catching {};
  catching.sa_sigaction = onInterrupt;
  sigemptyset(&catching.sa_mask);
  // A wait that the host's handler cuts short (that of a Python lock without
  // a timeout) is cut short as without the catching.
  catching.sa_flags = SA_SIGINFO | (passOn ? gHostAction.sa_flags & SA_RESTART : SA_RESTART);
  if (::sigaction(SIGINT, &catching, nullptr) != 0) return;
  gCatching = true;
}

void restoreHostAction() {
  if (!gCatching) return;
  ::sigaction(SIGINT, &gHostAction, nullptr);
  gCatching = false;
  attention.fetch_and(static_cast<uint8_t>(~kStopStatements));
}

}  // namespace

InterruptScope::InterruptScope(Use use) : use_(use) {
  std::lock_guard<std::mutex> lock(gScopeMutex);
  if (gOpenScopes++ == 0) installCatching(use);
  interruptsAtOpen_ = gInterrupts.load();
  if (use == Use::CarryIntoCalls && tCarrying == nullptr) tCarrying = this;
  if (!stopsStatements(use)) return;
  // A flag left over from an interrupt that came as the last statement ended.
  if (gStatementScopes.fetch_add(1) == 0)
    attention.fetch_and(static_cast<uint8_t>(~kStopStatements));
  // An interrupt counted since the work began, even one the line above
  // cleared as it came, stops the statements at their first step.
  if (gInterrupts.load() != interruptsBeforeWork()) stopRunningStatements();
}

InterruptScope::~InterruptScope() {
  std::lock_guard<std::mutex> lock(gScopeMutex);
  if (tCarrying == this) tCarrying = nullptr;
  if (stopsStatements(use_) && gStatementScopes.fetch_sub(1) == 1)
    attention.fetch_and(static_cast<uint8_t>(~kStopStatements));
  if (--gOpenScopes == 0) restoreHostAction();
}

uint64_t InterruptScope::interruptsBeforeWork() const {
  return tCarrying != nullptr ? tCarrying->interruptsAtOpen_ : interruptsAtOpen_;
}

void InterruptScope::stopRunningStatements() {
  if (gStatementScopes.load(std::memory_order_relaxed) > 0)
    attention.fetch_or(kStopStatements, std::memory_order_relaxed);
}

bool InterruptScope::interrupted() const {
  return gInterrupts.load() != interruptsAtOpen_ ||
         (attention.load(std::memory_order_relaxed) & kStopStatements) != 0;
}

void setDeferredWork(DeferredWork work) { gDeferredWork.store(work); }

void requestDeferredWork() { attention.fetch_or(kDeferredWork); }

void doDeferredWork() {
  if ((attention.load(std::memory_order_relaxed) & kDeferredWork) == 0) return;
  if ((attention.fetch_and(static_cast<uint8_t>(~kDeferredWork)) & kDeferredWork) == 0) return;
  if (const DeferredWork work = gDeferredWork.load()) work();
}

namespace interrupt_detail {

void attend() {
  doDeferredWork();
  if ((attention.load(std::memory_order_relaxed) & kStopStatements) != 0)
    raise(ErrorKind::InterruptedError, "statement interrupted");
}

}  // namespace interrupt_detail

}  // namespace core
