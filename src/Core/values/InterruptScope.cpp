// Catching SIGINT for the open interrupt scopes: the signal handler only
// counts and flags, the scopes install it and restore the host's action
// (unless the host has set one of its own meanwhile). Each thread's
// statements note the count of stops at their beginning and stop when it
// moves on. The flag shares its word with the request for deferred work, so
// a step looks at both at once, and tells a step to look at the count.
#include "values/InterruptScope.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <vector>

#include "values/EndingSignals.h"
#include "values/Exception.h"
#include "values/Immortal.h"
#include "values/SignalActions.h"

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

// Written by the signal handler, on whichever thread the signal lands. Each
// SIGINT counts as a stop too; a stop reaches the statements that began
// before it.
std::atomic<uint64_t> gInterrupts{0};
std::atomic<uint64_t> gStops{0};
// A SIGINT came that no handler of the host got and nothing has acted on
// yet: no statement stopped for it and no owner of a scope saw it.
std::atomic<bool> gUnacted{false};
// The threads inside a scope that stops statements.
std::atomic<int> gStatementThreads{0};

std::atomic<DeferredWork> gDeferredWork{nullptr};

// The stops counted when this thread's outermost scope that stops statements
// opened, or kStoppedFromStart for statements that a carried interrupt stops.
constexpr uint64_t kStoppedFromStart = UINT64_MAX;
struct ThreadStatements {
  int depth = 0;
  uint64_t stopsAtBegin = 0;
  bool between = false;  // a statement ran and stays; the next has not begun
};
thread_local ThreadStatements tStatements;

bool statementsStoppedOnThisThread() {
  return tStatements.depth > 0 && tStatements.stopsAtBegin != gStops.load();
}

// A number for the calling thread, never reused by a later one.
uint64_t threadNumber() {
  static std::atomic<uint64_t> lastNumber{0};
  thread_local const uint64_t number = ++lastNumber;
  return number;
}

// The rest changes only under the mutex, as scopes open and close.
std::mutex gScopeMutex;
int gOpenScopes = 0;
bool gCatching = false;
struct sigaction gHostAction {};

// The open CarryIntoCalls scopes, with the thread each one carries into.
struct Carrier {
  const InterruptScope* scope;
  uint64_t thread;
  uint64_t interruptsAtOpen;
};
constinit Immortal<std::vector<Carrier>> gCarriers;

// The stops at which each thread's statements began, one entry a thread.
constinit Immortal<std::vector<uint64_t>> gStatementBegins;

// A CarryIntoCalls scope of this thread saw a SIGINT.
bool carriesInterrupt() {
  const uint64_t interrupts = gInterrupts.load();
  return std::any_of(gCarriers->begin(), gCarriers->end(), [&](const Carrier& carrier) {
    return carrier.thread == threadNumber() && carrier.interruptsAtOpen != interrupts;
  });
}

bool anyStatementsStopped(uint64_t stops) {
  return std::any_of(gStatementBegins->begin(), gStatementBegins->end(),
                     [&](uint64_t begin) { return begin != stops; });
}

// Once no statement that is being stopped runs, the steps of the others no
// longer look further. A stop counted meanwhile keeps the flag.
void clearStopUnlessNeeded() {
  const uint64_t stops = gStops.load();
  if (anyStatementsStopped(stops)) return;
  attention.fetch_and(static_cast<uint8_t>(~kStopStatements));
  if (gStops.load() != stops && !gStatementBegins->empty()) attention.fetch_or(kStopStatements);
}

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
  // A scope that sees the SIGINT counted sees its stop counted too.
  InterruptScope::stopRunningStatements();
  gInterrupts.fetch_add(1);
  if (const InfoHandler handler = gPassOnInfo.load())
    handler(signal, info, context);
  else if (const PlainHandler plain = gPassOnPlain.load())
    plain(signal);
  else
    gUnacted.store(true);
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

bool isDefaultAction(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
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
  gUnacted.store(false);
  if (::sigaction(SIGINT, &catching, nullptr) != 0) return;
  gCatching = true;
}

// A host that set an action of its own while the scopes were open keeps it.
// True when a SIGINT is to be raised again: the host's action is the
// default one, which ends the process, and a Ctrl-C came that nothing acted
// on (it came after the last look of a call's last statement).
bool restoreHostAction() {
  if (!gCatching) return false;
  restoreUnlessReplaced(SIGINT, gHostAction, onInterrupt);
  gCatching = false;
  return gUnacted.exchange(false) && isDefaultAction(gHostAction);
}

// Nothing need raise it again once a statement stopped for it or an owner saw it.
void noteActedOn() {
  if (gUnacted.load(std::memory_order_relaxed)) gUnacted.store(false);
}

}  // namespace

InterruptScope::InterruptScope(Use use) : use_(use) {
  std::lock_guard<std::mutex> lock(gScopeMutex);
  // The only step that may fail comes first, while nothing has changed.
  gCarriers->reserve(gCarriers->size() + 1);
  gStatementBegins->reserve(gStatementBegins->size() + 1);
  if (gOpenScopes++ == 0) installCatching(use);
  interruptsAtOpen_ = gInterrupts.load();
  if (use == Use::CarryIntoCalls) gCarriers->push_back({this, threadNumber(), interruptsAtOpen_});
  if (stopsStatements(use)) openStatements();
}

InterruptScope::~InterruptScope() {
  bool raiseAgain = false;
  {
    std::lock_guard<std::mutex> lock(gScopeMutex);
    if (use_ == Use::CarryIntoCalls)
      std::erase_if(*gCarriers, [this](const Carrier& carrier) { return carrier.scope == this; });
    if (stopsStatements(use_)) closeStatements();
    if (--gOpenScopes == 0) raiseAgain = restoreHostAction();
  }
  // Outside the lock: the host's own handling runs here, on this thread.
  if (raiseAgain) std::raise(SIGINT);
}

// The thread's statements begin with its outermost scope: a stop counted from
// here on stops them, as does a SIGINT that a CarryIntoCalls scope of this
// thread saw before.
void InterruptScope::openStatements() {
  tStatements.between = false;
  if (tStatements.depth++ > 0) return;
  // Counted before the stops are read: a stop that the read below misses
  // finds this thread counted, and sets the flag.
  gStatementThreads.fetch_add(1);
  tStatements.stopsAtBegin = carriesInterrupt() ? kStoppedFromStart : gStops.load();
  gStatementBegins->push_back(tStatements.stopsAtBegin);
  if (tStatements.stopsAtBegin == kStoppedFromStart) attention.fetch_or(kStopStatements);
}

void InterruptScope::closeStatements() {
  tStatements.between = false;
  if (--tStatements.depth > 0) return;
  gStatementBegins->erase(
      std::find(gStatementBegins->begin(), gStatementBegins->end(), tStatements.stopsAtBegin));
  gStatementThreads.fetch_sub(1);
  clearStopUnlessNeeded();
}

void InterruptScope::stopRunningStatements() {
  gStops.fetch_add(1);
  if (gStatementThreads.load() > 0) attention.fetch_or(kStopStatements);
}

uint64_t InterruptScope::interruptCount() { return gInterrupts.load(); }

bool InterruptScope::interrupted() const {
  const bool seen = gInterrupts.load() != interruptsAtOpen_ || statementsStoppedOnThisThread();
  if (seen) noteActedOn();
  return seen;
}

void betweenStatements() { tStatements.between = true; }

void statementBegins() { tStatements.between = false; }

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
  if ((attention.load(std::memory_order_relaxed) & kStopStatements) != 0 && !tStatements.between &&
      statementsStoppedOnThisThread()) {
    noteActedOn();
    raise(ErrorKind::InterruptedError, "statement interrupted");
  }
}

}  // namespace interrupt_detail

}  // namespace core
