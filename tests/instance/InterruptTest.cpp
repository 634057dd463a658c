// Ctrl-C (SIGINT) while qarn works: a solver gets the interrupt, is then
// terminated and killed as needed and always reaped; a statement stops; the
// host's own SIGINT handling is back afterwards exactly as it was.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "EnvironmentGuard.h"
#include "HangLimit.h"
#include "HostSignalAction.h"
#include "InstanceFixture.h"
#include "InterruptWhen.h"
#include "ProcessState.h"
#include "algebra/Obj.h"
#include "algebra/Suffix.h"
#include "instance/SolverRun.h"
#include "values/InterruptScope.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using qarn_test::expectError;
using qarn_test::hangLimit;
using qarn_test::HostSignalAction;
using qarn_test::InterruptWhen;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kSolverHang = std::string(QARN_STANDIN_DIR) + "/solverhang";
using qarn_test::kSolverProbe;

struct sigaction currentAction() {
  struct sigaction action {};
  ::sigaction(SIGINT, nullptr, &action);
  return action;
}

class InterruptTest : public qarn_test::TempDirTest {
 protected:
  // The stand-in that never ends writes its process id here once it runs.
  std::string pidFile() const { return path("solver.pid"); }
  bool solverRunning() const { return fs::exists(pidFile()); }
  pid_t solverPid() const { return static_cast<pid_t>(std::stol(readFile(pidFile()))); }
  static bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

  // Runs the stand-in and interrupts it once it runs.
  ProgramEnd runInterrupted() {
    fs::remove(pidFile());
    InterruptWhen interrupt([this] { return solverRunning(); });
    return runProgram(kSolverHang, {}, true).end;
  }

  // A loop over the model's n that SIGINT stops once it has worked 200 ms.
  static void expectLoopInterrupted(ModelInstance& instance) {
    const qarn_test::ThreadWork work;
    InterruptWhen interrupt([&work] { return work.atLeast(200ms); });
    expectError([&] { instance.eval("while (n < 1e12) { n = n + 1; }"); },
                ErrorKind::InterruptedError, "statement interrupted");
  }

  qarn_test::EnvironmentGuard pidFileSetting_{"QARN_HANG_PID_FILE", pidFile()};
};

TEST_F(InterruptTest, SolverIsInterruptedThenTerminatedThenKilledAndAlwaysReaped) {
  // The solver's signal dispositions: honours SIGINT, ignores it, ignores SIGTERM too.
  for (const char* ignored : {"", "INT", "INT,TERM"}) {
    qarn_test::EnvironmentGuard ignore("QARN_HANG_IGNORE", ignored);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(runInterrupted(), ProgramEnd::Interrupted) << ignored;
    EXPECT_LT(Clock::now() - start, hangLimit(10s)) << ignored;
    ASSERT_TRUE(solverRunning()) << ignored;
    EXPECT_TRUE(processGone(solverPid())) << ignored;
    // This process's default action is back: a later SIGINT ends it again.
    EXPECT_EQ(currentAction().sa_handler, SIG_DFL) << ignored;
  }
}

TEST_F(InterruptTest, InterruptedSolveLoadsNoSolution) {
  ModelInstance instance(path("m"));
  instance.eval("var x >= 2; minimize z: x;");
  fs::create_directories(dir_ / "bin");
  fs::create_symlink(kSolverHang, dir_ / "bin" / "highs");
  instance.setOption("solver_path", path("bin"));
  instance.setOption("solver", "highs");
  instance.setOption("solver_output", "0");
  InterruptWhen interrupt([this] { return solverRunning(); });
  expectError([&] { instance.solve(); }, ErrorKind::InterruptedError, "solver interrupted");
  EXPECT_EQ(instance.model().solutionLoaded(), 0);
  const Obj& z = *instance.model().getObjective("z");
  EXPECT_EQ(z.exitCode(), -1);
  EXPECT_EQ(z.stringSuffix(StringSuffix::Result), "failed");
  EXPECT_EQ(z.stringSuffix(StringSuffix::Message), "InterruptedError: solver interrupted");
}

std::atomic<int> gHostHandlerCalls{0};
void countHostHandlerCall(int, siginfo_t*, void*) { ++gHostHandlerCalls; }

TEST_F(InterruptTest, HostHandlingIsRestoredExactlyAndItsHandlerLearnsOfTheInterrupt) {
  struct sigaction handler {};
  handler.sa_sigaction = countHostHandlerCall;
  handler.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&handler.sa_mask);
  sigaddset(&handler.sa_mask, SIGUSR1);
  {
    HostSignalAction host(handler);
    EXPECT_EQ(runInterrupted(), ProgramEnd::Interrupted);
    EXPECT_EQ(gHostHandlerCalls, 1);
    const struct sigaction after = currentAction();
    EXPECT_EQ(after.sa_sigaction, countHostHandlerCall);
    EXPECT_EQ(after.sa_flags & (SA_SIGINFO | SA_RESTART), SA_SIGINFO | SA_RESTART);
    EXPECT_TRUE(sigismember(&after.sa_mask, SIGUSR1));
    // An ordinary run passes nothing on.
    EXPECT_EQ(runProgram(kSolverProbe, {}, true).end, ProgramEnd::Succeeded);
    EXPECT_EQ(gHostHandlerCalls, 1);
  }
  // A host that ignores SIGINT keeps ignoring it.
  struct sigaction ignoring {};
  ignoring.sa_handler = SIG_IGN;
  HostSignalAction host(ignoring);
  EXPECT_EQ(runProgram(kSolverProbe, {}, true).end, ProgramEnd::Succeeded);
  EXPECT_EQ(currentAction().sa_handler, SIG_IGN);
}

std::atomic<int> gHostTerminateCalls{0};
void countHostTerminateCall(int) { ++gHostTerminateCalls; }

// SIGTERM, which the solver in its own process group does not get with this
// process, is passed on to it; then the host's handling takes it.
TEST_F(InterruptTest, TerminationReachesTheSolverThenTheHost) {
  HostSignalAction host(countHostTerminateCall, SIGTERM);
  fs::remove(pidFile());
  ProgramEnd end = ProgramEnd::Succeeded;
  {
    InterruptWhen terminate([this] { return solverRunning(); }, SIGTERM);
    end = runProgram(kSolverHang, {}, true).end;
  }
  EXPECT_EQ(end, ProgramEnd::Interrupted);
  EXPECT_EQ(gHostTerminateCalls, 1);
  ASSERT_TRUE(solverRunning());
  EXPECT_TRUE(processGone(solverPid()));
  struct sigaction after {};
  ::sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, countHostTerminateCall);
}

TEST_F(InterruptTest, InterruptedStatementStopsAndTheModelStays) {
  ModelInstance instance(path("m"));
  instance.eval("a = 5; var x >= a; n = 0;");
  {
    const InterruptScope statement(InterruptScope::Use::StopStatements);
    expectLoopInterrupted(instance);
  }
  // The interrupt ended with its statement; what came before is still there.
  EXPECT_EQ(qarn_test::captureOutput([&] { instance.eval("print a; print n >= 0;"); }), "5\ntrue\n");
  EXPECT_EQ(instance.model().variables().size(), 1u);
}

// A long statement stopped by a Ctrl-C at moments spread over its work
// leaves nothing of itself: none of the names it declares, also those it
// had declared in full, no variable, row or moved bound. After its corrected
// twin the model writes the files of a model where only the twin ran.
TEST_F(InterruptTest, InterruptedStatementLeavesNothingOfItself) {
  struct Case {
    const char* statement;
    std::vector<std::string> names;
    const char* twin;
  };
  const std::vector<Case> cases = {
      {"var a(3000000), b;", {"a", "b"}, "var a(2), b;"},  // b, written last, is declared first
      {"var x{1..100000000} >= 0 <= 7;", {"x"}, "var x{1..2} >= 3 <= 4;"},
      {"param p{i in 1..100000000} := i;", {"p"}, "param p{i in 1..2} := i;"},
      {"param s := sum {i in 1..100000000} i;", {"s"}, "param s := 1;"},
      {"subto c{i in 1..100000000}: y >= i;", {"c"}, "subto c: y >= 2;"},
      {"subto c{i in 1..100000000}: y + kept >= i;", {"c"}, "subto c: y + kept >= 2;"},
  };
  constexpr const char* kBefore = "var kept; var y; minimize o: y + kept;";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ModelInstance twinOnly(path("m"));
    twinOnly.eval(kBefore);
    twinOnly.eval(c.twin);
    const std::map<std::string, std::string> expected = writtenFiles(twinOnly);
    for (const auto work : {0ms, 20ms, 100ms, 250ms}) {
      SCOPED_TRACE(work.count());
      ModelInstance instance(path("m"));
      instance.eval(kBefore);
      {
        const InterruptScope statement(InterruptScope::Use::StopStatements);
        const qarn_test::ThreadWork done;
        InterruptWhen interrupt([&done, work] { return done.atLeast(work); });
        expectError([&] { instance.eval(c.statement); }, ErrorKind::InterruptedError,
                    "statement interrupted");
      }
      for (const std::string& name : c.names) EXPECT_EQ(instance.symbols().find(name), nullptr) << name;
      EXPECT_EQ(instance.model().variables().size(), 2u);
      EXPECT_TRUE(instance.model().constraints().empty());
      EXPECT_EQ(instance.model().variables().find("y")->boundKind(), kNoFiniteBound);
      instance.eval(c.twin);
      EXPECT_EQ(writtenFiles(instance), expected);
    }
  }
}

// Statements whose loops go over the cells of matrices stop at a Ctrl-C
// within a moment; each would otherwise work for many seconds.
TEST_F(InterruptTest, LongCellLoopsStopAtACtrlC) {
  struct Case {
    const char* setup;
    const char* statement;
  };
  const std::vector<Case> cases = {
      {"param o = Ones(600, 600);", "param q = o * o;"},
      {"param o = Ones(600, 600);", "print sum(o * o);"},
      {"var x(600, 600);", "subto c: x + x >= 1;"},
      {"mode vector; var x(600, 600); param A = Ones(600, 600); subto c: A * x >= 1;",
       "write nl;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ModelInstance instance(path("m"));
    instance.eval(c.setup);
    const InterruptScope statement(InterruptScope::Use::StopStatements);
    const qarn_test::ThreadWork work;
    {
      InterruptWhen interrupt([&work] { return work.atLeast(200ms); });
      expectError([&] { instance.eval(c.statement); }, ErrorKind::InterruptedError,
                  "statement interrupted");
    }
    EXPECT_FALSE(work.atLeast(5s));
  }
}

// A command whose output keeps the read statement waiting, also one that
// ignores SIGTERM.
TEST_F(InterruptTest, ReadWaitingForACommandStopsAndEndsTheCommand) {
  const std::string stubborn = writeFile("stubborn.sh", "trap '' TERM\nexec sleep 60\n");
  for (const std::string& command : {std::string("sleep 60"), "sh " + stubborn}) {
    SCOPED_TRACE(command);
    ModelInstance instance(path("m"));
    instance.setCommandInput(true);
    instance.eval("a = 5;");
    const Clock::time_point start = Clock::now();
    {
      const InterruptScope statement(InterruptScope::Use::StopStatements);
      // Once the command runs and this thread waits for its output.
      InterruptWhen interrupt([tid = gettid()] {
        return qarn_test::childProcessExists() && qarn_test::threadAsleep(tid);
      });
      expectError(
          [&] { instance.eval("param p[1..2] := read \"#" + command + "\" as \"<1n> 2n\";"); },
          ErrorKind::InterruptedError, "statement interrupted");
    }
    EXPECT_LT(Clock::now() - start, hangLimit(10s));
    EXPECT_EQ(qarn_test::captureOutput([&] { instance.eval("print a;"); }), "5\n");
  }
}

// A host's call: the statement stops, and the host's handler gets the
// interrupt at once, as it would without the call: a host thread that waits
// meanwhile learns of it without waiting for the call to end.
TEST_F(InterruptTest, HostCallStopsItsStatementAndPassesTheInterruptOnAtOnce) {
  struct sigaction handler {};
  handler.sa_sigaction = countHostHandlerCall;
  handler.sa_flags = SA_SIGINFO;
  sigemptyset(&handler.sa_mask);
  HostSignalAction host(handler);
  const int callsBefore = gHostHandlerCalls;
  ModelInstance instance(path("m"));
  instance.eval("n = 0;");
  {
    const InterruptScope call(InterruptScope::Use::StopStatementsAndPassOn);
    expectLoopInterrupted(instance);
    EXPECT_EQ(gHostHandlerCalls, callsBefore + 1);
  }
  EXPECT_EQ(gHostHandlerCalls, callsBefore + 1);
  EXPECT_EQ(currentAction().sa_sigaction, countHostHandlerCall);
  EXPECT_EQ(qarn_test::captureOutput([&] { instance.eval("print n > 0;"); }), "true\n");
}

}  // namespace
}  // namespace core
