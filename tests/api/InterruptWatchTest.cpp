// qarn::InterruptWatch: a Ctrl-C during a host's own work around its calls
// reaches the host at once and stops the call it begins next before the call
// changes the model; without one, calls run.
#include <signal.h>

#include <atomic>

#include "TestSupport.h"
#include "qarn/InterruptWatch.h"
#include "qarn/QARN.h"

namespace {

using core::ErrorKind;

std::atomic<int> gHostHandlerCalls{0};
void countHostHandlerCall(int) { ++gHostHandlerCalls; }

// The host's SIGINT handler for the length of a test.
class HostHandler {
 public:
  HostHandler() {
    struct sigaction handler {};
    handler.sa_handler = countHostHandlerCall;
    sigemptyset(&handler.sa_mask);
    ::sigaction(SIGINT, &handler, &saved_);
  }
  ~HostHandler() { ::sigaction(SIGINT, &saved_, nullptr); }
  HostHandler(const HostHandler&) = delete;
  HostHandler& operator=(const HostHandler&) = delete;

 private:
  struct sigaction saved_ {};
};

void (*currentHandler())(int) {
  struct sigaction action {};
  ::sigaction(SIGINT, nullptr, &action);
  return action.sa_handler;
}

TEST(InterruptWatchTest, ACtrlCInTheHostsWorkStopsTheNextCallBeforeItChangesTheModel) {
  const HostHandler host;
  gHostHandlerCalls = 0;
  qarn::QARN model("m");
  model.eval("a = 5;");
  qarn::DataFrame frame;
  frame.setHeaders({"K", "v"}).setIndexColumns({0}).addRow({std::string("k"), 1.5});
  {
    const qarn::InterruptWatch watch;
    model.eval("var before;");  // no Ctrl-C yet: calls run
    EXPECT_FALSE(watch.interrupted());
    ::raise(SIGINT);
    EXPECT_TRUE(watch.interrupted());
    EXPECT_EQ(gHostHandlerCalls, 1);  // at once, as without the watch
    qarn_test::expectError([&] { model.eval("var x;"); }, ErrorKind::InterruptedError,
                           "statement interrupted");
    qarn_test::expectError([&] { model.setData(frame); }, ErrorKind::InterruptedError,
                           "statement interrupted");
  }
  EXPECT_EQ(currentHandler(), countHostHandlerCall);
  // Nothing of the stopped calls is there; calls run again.
  model.eval("var x; set K := {1}; param v := 2;");
  EXPECT_EQ(qarn_test::captureStdout([&] { model.eval("print a + card(K) + v;"); }), "8\n");
  EXPECT_EQ(gHostHandlerCalls, 1);
}

}  // namespace
