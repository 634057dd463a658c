// A suite whose second case waits for nothing: run whole with a limit on
// each case, it ends at that case and names it.
#include <gtest/gtest.h>

#include <future>

TEST(HangingCase, EndsInTime) { SUCCEED(); }

TEST(HangingCase, WaitsForNothing) {
  std::promise<void> never;
  never.get_future().wait();
}
