// The signals that end the process and can be caught: SIGHUP, SIGQUIT,
// SIGTERM and every other one whose default action ends it (SIGUSR1,
// SIGALRM, SIGXCPU, SIGPIPE, the real-time signals, ...), but not the faults
// that no program goes on from (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
// SIGTRAP, SIGSYS).
//
// While qarn holds something that must not outlive the process: a solver,
// which leads a group of its own and so does not get the signals the
// terminal or the shell's job control send this process's group, or a
// temporary file not yet in place, an open scope catches them and stops the
// statements that run, as a Ctrl-C does, so that the solver can be given
// them and the file removed; when the last scope closes, the process's own
// handling is back (or the action the host set meanwhile stays) and takes
// the signal caught. SIGHUP, SIGQUIT and SIGTERM
// are caught unless the process ignores them; the others only while they
// have their default action: a handler of the process's own (a profiler's
// SIGPROF, a SIGUSR1 that reopens a log) means that they end nothing.
//
//   EndingSignals ending;
//   while (!childEnded()) if (int signal = EndingSignals::caught()) stopChild(signal);
//
// A program that owns its process's signals catches them, and SIGINT, for
// the whole run instead; scopes then cost nothing. Outside the scopes (and,
// for SIGINT, outside the interrupt scopes) a signal ends the process by its
// default action once the program's own last actions have run:
//
//   EndingSignals::atEnding(restoreTerminalModes);  // async-signal-safe
//   EndingSignals::catchForWholeRun();
#pragma once

#include <signal.h>

namespace core {

class EndingSignals {
 public:
  // Scopes nest and may be open on several threads; the first one installs
  // the catching.
  EndingSignals();
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // The signal caught while scopes are open, 0 for none.
  static int caught();

  // Catches, from now until the process ends, the ending signals and SIGINT
  // that it does not ignore. Before any scope opens.
  static void catchForWholeRun();
  static bool caughtForWholeRun();
  // An action run, in the signal handler, before a signal caught for the
  // whole run ends the process; actions run in the order they were added
  // (at most four). It must be async-signal-safe.
  using EndingAction = void (*)() noexcept;
  static void atEnding(EndingAction action);

  // Holds the ending signals and SIGINT back on the calling thread while it
  // lives: a step that an ending must find either undone or done.
  class Held {
   public:
    Held();
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    sigset_t saved_;
  };
};

}  // namespace core
