// A signal action that the library installs for a while and then takes
// away: the action it replaced comes back only where the library's own is
// still in force, so that an action a host set meanwhile stays.
//
// What remains of the race with a host thread that sets its action while
// the library restores its own: the look at the action in force and the
// restore are two calls of sigaction(), and the system offers no way to
// make them one. An action the host sets between the two is overwritten by
// the saved one, as if the host had set it just before the library's scope
// closed; one set before the look or after the restore stays. The window is
// two system calls wide and opens only as the library's last scope closes.
// A host that sets its action on one thread while calls into the library
// run on another can close it by setting its action again once those calls
// have returned. A signal that lands inside the window is caught by the
// library's own action, or by the action put back, never lost.
//
//   struct sigaction host {};
//   ::sigaction(SIGINT, &ours, &host);
//   ...
//   restoreUnlessReplaced(SIGINT, host, onInterrupt);
#pragma once

#include <signal.h>

namespace core {

// Puts `saved` back for `signal` when the action in force still runs
// `installed` (a plain handler or one taking siginfo_t); true when it did.
bool restoreUnlessReplaced(int signal, const struct sigaction& saved, void (*installed)(int));
bool restoreUnlessReplaced(int signal, const struct sigaction& saved,
                           void (*installed)(int, siginfo_t*, void*));

}  // namespace core
