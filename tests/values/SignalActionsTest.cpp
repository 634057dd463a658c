// The actions the library installs while its scopes are open (SIGINT for
// the interrupt scopes, SIGTERM and the other ending signals for the ending
// scopes) give the host's action back when the last scope closes, unless the
// host set an action of its own meanwhile: that one stays.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <optional>
#include <string>

#include "HostSignalAction.h"
#include "values/EndingSignals.h"
#include "values/InterruptScope.h"

namespace {

using core::EndingSignals;
using core::InterruptScope;

void hostHandler(int) {}
void otherHostHandler(int) {}

void (*handlerOf(int signal))(int) {
  struct sigaction action {};
  ::sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

// A scope of the library that catches `signal` while it is open.
struct ScopeKind {
  const char* name;
  int signal;
  std::function<void(std::optional<InterruptScope>&, std::optional<EndingSignals>&)> open;
};

TEST(SignalActionsTest, AnActionTheHostSetsWhileAScopeIsOpenStaysWhenItCloses) {
  const ScopeKind kinds[] = {
      {"interrupt scope", SIGINT,
       [](auto& interrupts, auto&) { interrupts.emplace(InterruptScope::Use::StopStatements); }},
      {"ending scope", SIGTERM, [](auto&, auto& ending) { ending.emplace(); }},
  };
  // What the host sets while the scope is open: nothing, or an action of its own.
  using Handler = void (*)(int);
  const std::optional<Handler> setMeanwhile[] = {std::nullopt, SIG_IGN, SIG_DFL, otherHostHandler};
  for (const ScopeKind& kind : kinds) {
    for (const std::optional<Handler>& meanwhile : setMeanwhile) {
      SCOPED_TRACE(std::string(kind.name) + ", meanwhile " +
                   (!meanwhile               ? "nothing"
                    : *meanwhile == SIG_IGN ? "SIG_IGN"
                    : *meanwhile == SIG_DFL ? "SIG_DFL"
                                            : "another handler"));
      const qarn_test::HostSignalAction host(hostHandler, kind.signal);
      {
        std::optional<InterruptScope> interrupts;
        std::optional<EndingSignals> ending;
        kind.open(interrupts, ending);
        ASSERT_NE(handlerOf(kind.signal), hostHandler);  // the library's own is in force
        if (meanwhile) setHandler(kind.signal, *meanwhile);
      }
      EXPECT_EQ(handlerOf(kind.signal), meanwhile.value_or(hostHandler));
    }
  }
}

}  // namespace
