// A program that catches the ending signals for the whole run ends by them
// after its own last actions. Each run is a child process of its own (a
// death test).
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "TestSupport.h"
#include "values/EndingSignals.h"
#include "values/InterruptScope.h"

using core::EndingSignals;
using core::InterruptScope;

namespace {

void sayToStderr(const char* text) {
  if (::write(STDERR_FILENO, text, std::strlen(text)) < 0) std::abort();
}

void sayEnded() noexcept { sayToStderr("actions ran\n"); }

// Outside any scope the signal ends the program at once; inside an ending
// scope it is noted and ends the program as the scope closes; SIGINT inside
// an interrupt scope stops the statement only. An ignored signal stays so.
[[noreturn]] void runCaughtForTheWholeRun(int signal) {
  qarn_test::withoutCoreFiles();
  std::signal(SIGUSR2, SIG_IGN);
  EndingSignals::atEnding(sayEnded);
  EndingSignals::catchForWholeRun();
  std::raise(SIGUSR2);
  {
    const InterruptScope statement(InterruptScope::Use::StopStatements);
    std::raise(SIGINT);
    try {
      core::checkStatementInterrupt();
      sayToStderr("SIGINT stopped no statement\n");
    } catch (const core::Exception&) {
    }
  }
  {
    const EndingSignals ending;
    std::raise(signal);
    if (EndingSignals::caught() == signal) sayToStderr("noted\n");
  }
  sayToStderr("not ended\n");
  std::exit(0);
}

TEST(EndingSignalsTest, CaughtForTheWholeRunASignalEndsTheProgramAfterItsActions) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGXCPU}) {
    SCOPED_TRACE(strsignal(signal));
    EXPECT_EXIT(runCaughtForTheWholeRun(signal), testing::KilledBySignal(signal),
                "^noted\nactions ran\n$");
  }
}

}  // namespace
