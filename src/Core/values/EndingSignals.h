// SIGHUP, SIGQUIT and SIGTERM while qarn holds something that must not
// outlive the process: a solver, which leads a group of its own and so does
// not get the signals the terminal or the shell's job control send this
// process's group, or a temporary file not yet in place. An open scope
// catches them and stops the statements that run, as a Ctrl-C does, so that
// the solver can be given them and the file removed; when the last scope
// closes, the process's own handling is back and takes the signal caught.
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
