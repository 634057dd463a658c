// Work a program asks for from another thread is done at the next step of a
// statement, once for each request, and a step still stops an interrupted
// statement after doing it.
#include <gtest/gtest.h>

#include <thread>

#include "TestSupport.h"
#include "values/InterruptScope.h"

using core::InterruptScope;

namespace {

int gWorkDone = 0;

TEST(DeferredWorkTest, WorkAskedForIsDoneAtTheNextStepOnce) {
  core::setDeferredWork([]() noexcept { ++gWorkDone; });
  core::checkStatementInterrupt();
  core::doDeferredWork();
  EXPECT_EQ(gWorkDone, 0);

  std::thread([] {
    core::requestDeferredWork();
    core::requestDeferredWork();
  }).join();
  core::checkStatementInterrupt();
  core::checkStatementInterrupt();
  EXPECT_EQ(gWorkDone, 1);
  core::requestDeferredWork();
  core::doDeferredWork();
  EXPECT_EQ(gWorkDone, 2);

  {
    const InterruptScope statement(InterruptScope::Use::StopStatements);
    InterruptScope::stopRunningStatements();
    core::requestDeferredWork();
    qarn_test::expectError([] { core::checkStatementInterrupt(); },
                           core::ErrorKind::InterruptedError, "statement interrupted");
    EXPECT_EQ(gWorkDone, 3);
  }
  core::checkStatementInterrupt();
  core::setDeferredWork(nullptr);
}

}  // namespace
