// A host program's own action for a signal for the length of a test; the
// action the process had is back afterwards.
#pragma once

#include <signal.h>

namespace qarn_test {

class HostSignalAction {
 public:
  explicit HostSignalAction(const struct sigaction& action, int signal = SIGINT) : signal_(signal) {
    ::sigaction(signal_, &action, &saved_);
  }
  // A plain handler function, with no flags and nothing held while it runs.
  explicit HostSignalAction(void (*handler)(int), int signal = SIGINT)
      : HostSignalAction(plainAction(handler), signal) {}
  ~HostSignalAction() { ::sigaction(signal_, &saved_, nullptr); }
  HostSignalAction(const HostSignalAction&) = delete;
  HostSignalAction& operator=(const HostSignalAction&) = delete;

 private:
  static struct sigaction plainAction(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    return action;
  }

  int signal_;
  struct sigaction saved_ {};
};

}  // namespace qarn_test
