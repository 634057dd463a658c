// A process that exits while threads are inside library calls (a Python
// program's daemon threads, which the interpreter leaves running): the
// threads go on with their calls while exit() destroys the process's static
// objects, and touch none that is gone. Under the sanitizers a use of a
// destroyed pool or table ends the child with a report.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "HangLimit.h"
#include "qarn/QARN.h"

namespace {

using namespace std::chrono_literals;

constexpr int kThreads = 4;
std::array<std::atomic<int>, kThreads> gCalls{};
std::atomic<bool> gExiting{false};

// Waits until `done` holds or waiting has hung.
template <typename Done>
bool waitForCalls(Done done) {
  const auto giveUp = std::chrono::steady_clock::now() + qarn_test::hangLimit(60s);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

bool everyThreadCalledSince(const std::array<int, kThreads>& counts, int more) {
  for (int t = 0; t < kThreads; ++t)
    if (gCalls[t] < counts[t] + more) return false;
  return true;
}

// Run by the dynamic loader as the process ends, after exit() has destroyed
// the static objects of the program and its libraries: in the child that
// exits while its threads call, each thread makes two more calls first.
__attribute__((destructor)) void letTheThreadsCallAfterTheStaticsWentAway() {
  if (!gExiting) return;
  std::array<int, kThreads> counts{};
  for (int t = 0; t < kThreads; ++t) counts[t] = gCalls[t];
  if (!waitForCalls([&] { return everyThreadCalledSince(counts, 2); })) std::_Exit(3);
}

[[noreturn]] void exitWhileThreadsCall() {
  for (int t = 0; t < kThreads; ++t) {
    std::thread([t] {
      qarn::QARN model("w");
      for (int k = 0;; ++k) {
        const std::string n = std::to_string(k);
        model.eval("set I" + n + " := {1..200}; param p" + n + "{i in I" + n + "} := i * 2;");
        ++gCalls[t];
      }
    }).detach();
  }
  if (!waitForCalls([] { return everyThreadCalledSince({}, 1); })) std::_Exit(2);
  gExiting = true;
  std::exit(0);
}

TEST(ExitWhileCallingTest, ThreadsInsideLibraryCallsOutliveTheExitOfTheProcess) {
  // The child runs this case alone in a new process: the suite's other
  // cases may have left threads of their own, which a fork would not copy.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exitWhileThreadsCall(), testing::ExitedWithCode(0), "");
}

}  // namespace
