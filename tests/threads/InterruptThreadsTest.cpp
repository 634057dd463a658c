// One Ctrl-C while several threads call their models: every call that ran
// when it came stops, on every thread, however soon the calls of the other
// threads end; each thread loses at most that call, and every call begun
// after it runs, however the threads' calls overlap.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HangLimit.h"
#include "HostSignalAction.h"
#include "ProcessState.h"
#include "qarn/QARN.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> gHandled{0};
void countInterrupt(int) { gHandled.fetch_add(1); }

// Looks at `done` every millisecond until it holds or waiting has hung.
bool waitUntil(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + qarn_test::hangLimit(30s);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// The report of a stopped statement, which names the statement.
bool reportsStop(const qarn::Exception& error) {
  const std::string text = error.what();
  return text.starts_with("*** File ") &&
         text.ends_with("\nInterruptedError: statement interrupted");
}

// A thread that calls a short loop of its own model until told to stop,
// and counts its calls and the calls a Ctrl-C stopped.
class Caller {
 public:
  explicit Caller(const std::atomic<bool>& stop) : thread_([this, &stop] { run(stop); }) {}
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  void join() { thread_.join(); }

  std::atomic<int> calls{0};
  std::atomic<int> callsAfterHandling{0};
  std::atomic<int> stopped{0};
  std::atomic<int> stoppedAfterHandling{0};
  std::atomic<int> otherErrors{0};

 private:
  void run(const std::atomic<bool>& stop) {
    qarn::QARN model("m");
    while (!stop.load()) {
      // Begun after the host's handler has run: no Ctrl-C may stop it.
      const bool afterHandling = gHandled.load() > 0;
      try {
        model.eval("k = 0; while (k < 50) { k = k + 1; }");
      } catch (const qarn::Exception& e) {
        ++(reportsStop(e) ? stopped : otherErrors);
        if (afterHandling) ++stoppedAfterHandling;
      }
      ++calls;
      if (afterHandling) ++callsAfterHandling;
    }
  }

  std::thread thread_;
};

// Sends one SIGINT to the process once every thread has made a call; stops
// the threads once each has made `callsAfter` calls after it was handled.
void expectOneCallAtMostStoppedOnEachThread(int threadCount, int callsAfter) {
  gHandled = 0;
  std::atomic<bool> stop{false};
  std::vector<std::unique_ptr<Caller>> callers;
  for (int t = 0; t < threadCount; ++t) callers.push_back(std::make_unique<Caller>(stop));
  const auto everyCaller = [&callers](const std::function<bool(const Caller&)>& holds) {
    return [&callers, holds] {
      for (const auto& caller : callers)
        if (!holds(*caller)) return false;
      return true;
    };
  };
  EXPECT_TRUE(waitUntil(everyCaller([](const Caller& caller) { return caller.calls > 0; })));
  ::kill(::getpid(), SIGINT);
  EXPECT_TRUE(waitUntil([] { return gHandled > 0; }));
  EXPECT_TRUE(waitUntil(everyCaller(
      [callsAfter](const Caller& caller) { return caller.callsAfterHandling >= callsAfter; })));
  stop = true;
  for (const auto& caller : callers) caller->join();
  EXPECT_EQ(gHandled, 1);
  for (const auto& caller : callers) {
    EXPECT_LE(caller->stopped, 1);
    EXPECT_EQ(caller->stoppedAfterHandling, 0);
    EXPECT_EQ(caller->otherErrors, 0);
  }
}

// A thread that makes one call that only a Ctrl-C ends (or, once the test
// has given up on it, the next one), then one short call.
class EndlessCaller {
 public:
  EndlessCaller() : thread_([this] { run(); }) {}
  EndlessCaller(const EndlessCaller&) = delete;
  EndlessCaller& operator=(const EndlessCaller&) = delete;

  void join() { thread_.join(); }
  // Well into its endless call: it has worked 50 ms since it began it.
  bool wellIntoItsCall() const { return calling_.load() && work_->atLeast(50ms); }

  std::atomic<bool> stopped{false};
  std::atomic<bool> otherErrors{false};
  std::atomic<bool> ranAfterwards{false};

 private:
  void run() {
    qarn::QARN model("m");
    work_.emplace();
    calling_ = true;
    try {
      model.eval("k = 0; while (k >= 0) { k = k + 1; }");
    } catch (const qarn::Exception& e) {
      (reportsStop(e) ? stopped : otherErrors) = true;
    }
    calling_ = false;
    try {
      model.eval("k = 0; while (k < 50) { k = k + 1; }");
      ranAfterwards = true;
    } catch (const qarn::Exception&) {
    }
  }

  std::optional<qarn_test::ThreadWork> work_;  // made before calling_ is set
  std::atomic<bool> calling_{false};
  std::thread thread_;
};

// One SIGINT once every thread is well into its endless call: each of them
// stops. A thread whose call ran on is given further Ctrl-Cs until it ends,
// so that the test fails instead of hanging.
void expectEveryRunningCallStopped(int threadCount) {
  gHandled = 0;
  std::vector<std::unique_ptr<EndlessCaller>> callers;
  for (int t = 0; t < threadCount; ++t) callers.push_back(std::make_unique<EndlessCaller>());
  const auto all = [&callers](bool (*holds)(const EndlessCaller&)) {
    return [&callers, holds] {
      for (const auto& caller : callers)
        if (!holds(*caller)) return false;
      return true;
    };
  };
  EXPECT_TRUE(waitUntil(all([](const EndlessCaller& c) { return c.wellIntoItsCall(); })));
  ::kill(::getpid(), SIGINT);
  const auto ended = [](const EndlessCaller& c) { return c.stopped || c.otherErrors; };
  EXPECT_TRUE(waitUntil(all(ended))) << "a call that ran at the Ctrl-C went on";
  while (!all(ended)()) {
    ::kill(::getpid(), SIGINT);
    std::this_thread::sleep_for(10ms);
  }
  for (const auto& caller : callers) caller->join();
  for (const auto& caller : callers) {
    EXPECT_FALSE(caller->otherErrors);
    EXPECT_TRUE(caller->ranAfterwards);
  }
}

TEST(InterruptThreadsTest, OneCtrlCStopsEveryCallThatRanWhenItCame) {
  const qarn_test::HostSignalAction host(countInterrupt);
  // More threads than cores, too: some of them take their next step only
  // after others have closed their calls.
  for (const int threadCount : {2, 8, 24}) {
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(std::to_string(threadCount) + " threads, round " + std::to_string(round));
      expectEveryRunningCallStopped(threadCount);
    }
  }
}

TEST(InterruptThreadsTest, OneCtrlCStopsAtMostTheCallEachThreadRanWhenItCame) {
  const qarn_test::HostSignalAction host(countInterrupt);
  for (const int threadCount : {2, 8}) {
    for (int round = 0; round < 25; ++round) {
      SCOPED_TRACE(std::to_string(threadCount) + " threads, round " + std::to_string(round));
      expectOneCallAtMostStoppedOnEachThread(threadCount, 40);
    }
  }
}

}  // namespace
