// A signal action that the library installs for a while and then takes
// away: the action it replaced comes back only where the library's own is
// still in force, so that an action a host set meanwhile stays.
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
