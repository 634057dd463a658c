/*
 * Both overloads pass their handler as a plain address, plus its form, to one helper that reads
 * the action in force and writes the saved one only on a match.
 */
#include "values/SignalActions.h"

namespace core {

namespace {

bool restoreIf(int signal, const struct sigaction& saved, bool withInfo, void* installed) {
  struct sigaction current {};
  if (::sigaction(signal, nullptr, &current) != 0) return false;
  const bool currentWithInfo = (current.sa_flags & SA_SIGINFO) != 0;
  // The two handler fields may share storage, so SA_SIGINFO decides which one is read.
  void* const handler = currentWithInfo ? reinterpret_cast<void*>(current.sa_sigaction)
                                        : reinterpret_cast<void*>(current.sa_handler);
  if (currentWithInfo != withInfo || handler != installed) return false;
  // A failed restore also reports false.
  return ::sigaction(signal, &saved, nullptr) == 0;
}

}  // namespace

bool restoreUnlessReplaced(int signal, const struct sigaction& saved, void (*installed)(int)) {
  return restoreIf(signal, saved, false, reinterpret_cast<void*>(installed));
}

bool restoreUnlessReplaced(int signal, const struct sigaction& saved,
                           void (*installed)(int, siginfo_t*, void*)) {
  return restoreIf(signal, saved, true, reinterpret_cast<void*>(installed));
}

}  // namespace core
