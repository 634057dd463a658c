// SIGHUP, SIGQUIT and SIGTERM while a solver runs. The terminal and the
// shell's job control send them to this process's group, which the solver,
// leading a group of its own, is not in: an open scope catches them, so that
// the solver can be given them too, and when the last scope closes the
// process's own handling is back and takes the signal caught.
//
//   EndingSignals ending;
//   while (!childEnded()) if (int signal = EndingSignals::caught()) stopChild(signal);
#pragma once

namespace core {

class EndingSignals {
 public:
  // Scopes nest and may be open on several threads; the first one installs
  // the catching of each signal the process does not ignore.
  EndingSignals();
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // The signal caught while scopes are open, 0 for none.
  static int caught();
};

}  // namespace core
