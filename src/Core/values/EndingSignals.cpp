// Catching the signals that end the process while a solver runs or a file is
// written, and taking the caught one once the catching is undone.
#include "values/EndingSignals.h"

#include <atomic>
#include <csignal>
#include <mutex>

#include "values/InterruptScope.h"

namespace core {

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGQUIT, SIGTERM};
constexpr size_t kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler touches a lock-free atomic");
std::atomic<int> gCaught{0};

std::mutex gEndingScopeMutex;
int gOpenEndingScopes = 0;
struct sigaction gHostActions[kSignalCount] {};
bool gInstalled[kSignalCount] = {};

void noteEndingSignal(int signal) {
  gCaught.store(signal);
  InterruptScope::stopRunningStatements();
}

bool isIgnored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// A signal the process ignores stays ignored.
void installCatching() {
  struct sigaction catching {};
  catching.sa_handler = noteEndingSignal;
  sigemptyset(&catching.sa_mask);
  catching.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kSignalCount; ++i)
    gInstalled[i] = ::sigaction(kEndingSignals[i], nullptr, &gHostActions[i]) == 0 &&
                    !isIgnored(gHostActions[i]) &&
                    ::sigaction(kEndingSignals[i], &catching, nullptr) == 0;
}

void restoreHostActions() {
  for (size_t i = 0; i < kSignalCount; ++i)
    if (gInstalled[i]) ::sigaction(kEndingSignals[i], &gHostActions[i], nullptr);
}

}  // namespace

EndingSignals::EndingSignals() {
  std::lock_guard<std::mutex> lock(gEndingScopeMutex);
  if (gOpenEndingScopes++ == 0) installCatching();
}

EndingSignals::~EndingSignals() {
  int signal = 0;
  {
    std::lock_guard<std::mutex> lock(gEndingScopeMutex);
    if (--gOpenEndingScopes > 0) return;
    restoreHostActions();
    signal = gCaught.exchange(0);
  }
  // Outside the lock: the process's own handling runs here, on this thread.
  if (signal != 0) std::raise(signal);
}

int EndingSignals::caught() { return gCaught.load(); }

}  // namespace core
