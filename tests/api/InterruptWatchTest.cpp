// qarn::InterruptWatch: a Ctrl-C during a host's own work around its calls
// reaches the host at once and stops the calls its thread begins next before
// they change the model; without one, calls run. A watch stops no other
// thread's calls, and may end on any thread.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "HangLimit.h"
#include "HostSignalAction.h"
#include "ScratchDir.h"
#include "TestSupport.h"
#include "qarn/InterruptWatch.h"
#include "qarn/QARN.h"

namespace {

using core::ErrorKind;

std::atomic<int> gHostHandlerCalls{0};
void countHostHandlerCall(int) { ++gHostHandlerCalls; }

void (*currentHandler())(int) {
  struct sigaction action {};
  ::sigaction(SIGINT, nullptr, &action);
  return action.sa_handler;
}

TEST(InterruptWatchTest, ACtrlCInTheHostsWorkStopsTheNextCallBeforeItChangesTheModel) {
  const qarn_test::HostSignalAction host(countHostHandlerCall);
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

// `fifo` opened for writing once a reader has opened it, as a blocking
// writer; -1 once `readerEnded` holds first, or when waiting for it has hung.
int openForWriting(const std::string& fifo, const std::atomic<bool>& readerEnded) {
  using namespace std::chrono_literals;
  const auto giveUp = std::chrono::steady_clock::now() + qarn_test::hangLimit(60s);
  while (!readerEnded && std::chrono::steady_clock::now() < giveUp) {
    // No reader yet: ENXIO.
    const int descriptor = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
      ::fcntl(descriptor, F_SETFL, 0);
      return descriptor;
    }
    std::this_thread::sleep_for(1ms);
  }
  return -1;
}

// The statement of another thread, begun after the Ctrl-C, runs on while
// this thread's call is stopped by the watch.
TEST(InterruptWatchTest, ACarriedCtrlCStopsNoOtherThreadsStatement) {
  const qarn_test::HostSignalAction host(countHostHandlerCall);
  qarn_test::ScratchDir scratch("qarn_watch_threads");
  const std::string fifo = (scratch / "ff").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  qarn::QARN model("a");
  qarn::QARN other("b");
  {
    const qarn::InterruptWatch watch;
    ::raise(SIGINT);
    ASSERT_TRUE(watch.interrupted());
    // The other thread's statement waits for the pipe's lines.
    std::atomic<bool> readerEnded{false};
    std::thread reader([&] {
      EXPECT_NO_THROW(other.eval("param q[1..2] := read \"" + fifo + "\" as \"<1n> 2n\";"));
      readerEnded = true;
    });
    // Opened once the statement reads the pipe; a statement that ended
    // without reading it has failed above.
    const int writer = openForWriting(fifo, readerEnded);
    qarn_test::expectError([&] { model.eval("var x;"); }, ErrorKind::InterruptedError,
                           "statement interrupted");
    if (writer >= 0) {
      const std::string lines = "1 10\n2 20\n";
      EXPECT_EQ(::write(writer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
      ::close(writer);
    }
    reader.join();
    ASSERT_GE(writer, 0) << "the other thread's statement did not read the pipe";
  }
  EXPECT_EQ(qarn_test::captureStdout([&] { other.eval("print q[2];"); }), "20\n");
}

// A watch moved to another thread and ended there: it stops none of that
// thread's calls, and once it has ended nothing of it is left to stop the
// calls of the thread that opened it, with or without a Ctrl-C before.
TEST(InterruptWatchTest, AWatchEndedOnAnotherThreadLeavesTheCallsOfBothThreadsRunning) {
  const qarn_test::HostSignalAction host(countHostHandlerCall);
  for (const bool ctrlC : {false, true}) {
    SCOPED_TRACE(ctrlC ? "after a Ctrl-C" : "without a Ctrl-C");
    qarn::QARN model("a");
    qarn::QARN other("b");
    auto watch = std::make_unique<qarn::InterruptWatch>();
    if (ctrlC) ::raise(SIGINT);
    std::thread([&, moved = std::move(watch)]() mutable {
      EXPECT_NO_THROW(other.eval("var y;"));
      moved.reset();
      EXPECT_NO_THROW(other.eval("var z;"));
    }).join();
    EXPECT_NO_THROW(model.eval("var x;"));
    // A new watch of this thread carries only what comes while it is open.
    const qarn::InterruptWatch again;
    EXPECT_NO_THROW(model.eval("var w;"));
  }
}

// A host whose SIGINT action is the default one: a Ctrl-C that nothing acted
// on ends the process once the watch has ended, as it would have ended it
// without the watch; one that stopped a call, or that the host saw through
// the watch, does not.
enum class ActedOnBy { Nothing, ACall, TheHostsLook };

[[noreturn]] void ctrlCInAWatch(ActedOnBy actor) {
  qarn::QARN model("m");
  {
    const qarn::InterruptWatch watch;
    ::raise(SIGINT);
    if (actor == ActedOnBy::ACall) {
      try {
        model.eval("var x;");
      } catch (const qarn::Exception&) {
      }
    }
    if (actor == ActedOnBy::TheHostsLook && !watch.interrupted()) std::exit(2);
  }
  std::exit(0);
}

TEST(InterruptWatchTest, WithTheDefaultActionACtrlCNothingActedOnEndsTheProcessAfterTheWatch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const qarn_test::HostSignalAction host(SIG_DFL);
  EXPECT_EXIT(ctrlCInAWatch(ActedOnBy::Nothing), testing::KilledBySignal(SIGINT), "");
  EXPECT_EXIT(ctrlCInAWatch(ActedOnBy::ACall), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ctrlCInAWatch(ActedOnBy::TheHostsLook), testing::ExitedWithCode(0), "");
}

}  // namespace
