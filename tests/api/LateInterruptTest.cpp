// A Ctrl-C (SIGINT) in the last fifth of a statement's time, where the
// statement may already have taken its last look at it: either eval returns
// and the statement stays (the host's handler has the signal), or eval
// reports the statement stopped, naming it, and it left nothing, so that
// running it again gives no duplicate name or row.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "HostSignalAction.h"
#include "InterruptWhen.h"
#include "ProcessState.h"
#include "TestSupport.h"
#include "qarn/QARN.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> gHandled{0};
void noteInterrupt(int) { ++gHandled; }

// The thread's clock is read to the nanosecond: statements of a twentieth of
// a second do, a quarter of the Python tests' (a sanitized build takes a
// fraction of those members again).
constexpr int kScale = 4 * QARN_TIMEOUT_FACTOR;

struct LateStatement {
  const char* kind;
  const char* setup;
  std::string statement;
  const char* probe;  // prints what the statement leaves; a name it lacks prints nothing
};

std::string upTo(int members) { return "1.." + std::to_string(members / kScale); }

const LateStatement kStatements[] = {
    {"objective", "var x[1..4];",
     "minimize ob: sum {i in " + upTo(800000) + "} x[(i mod 4) + 1] * (i mod 3);", "print ob;"},
    {"assignment", "", "q0 = card({i in " + upTo(2500000) + " | i mod 7 == 0 : i});",
     "print q0;"},
    {"set assignment", "S0 = {0};", "S0 = S0 + {i in " + upTo(1500000) + " | i mod 5 == 0 : i};",
     "print card(S0);"},
    {"parameter", "", "param pb{i in " + upTo(3000000) + "} := i * 2;", "print pb[1];"},
    {"let", "", "let t := card({i in " + upTo(1500000) + " | i mod 3 == 0 : i});", "print t;"},
    {"assignment list", "", "a1 = 5, a2 = card({i in " + upTo(1500000) + " | i mod 3 == 0 : i});",
     "print a1; print a2;"},
    {"constraint list", "var x[1..4];",
     "subto { x[1] + x[2] >= 1; sum {i in " + upTo(800000) +
         "} x[(i mod 4) + 1] * (i mod 3) >= 2; }",
     "print _con;"},
};

// The signal's moments, as parts of the processor time the statement takes.
constexpr double kMoments[] = {0.8, 0.85, 0.9, 0.95, 1.0};

std::unique_ptr<qarn::QARN> freshModel(const LateStatement& late) {
  auto model = std::make_unique<qarn::QARN>("late");
  if (*late.setup) model->eval(late.setup);
  return model;
}

std::string probed(qarn::QARN& model, const LateStatement& late) {
  return qarn_test::captureStdout([&] {
    try {
      model.eval(late.probe);
    } catch (const qarn::Exception&) {
    }
  });
}

class LateInterruptTest : public testing::TestWithParam<LateStatement> {};

TEST_P(LateInterruptTest, ALateCtrlCLeavesTheStatementWholeOrNotAtAll) {
  const qarn_test::HostSignalAction host(noteInterrupt);
  const LateStatement& late = GetParam();
  const std::string before = probed(*freshModel(late), late);
  std::chrono::duration<double> whole = 1h;
  std::unique_ptr<qarn::QARN> model;
  for (int run = 0; run < 2; ++run) {
    model = freshModel(late);
    const qarn_test::ThreadWork work;
    model->eval(late.statement);
    whole = std::min(whole, work.elapsed());
  }
  const std::string after = probed(*model, late);
  ASSERT_NE(before, after);
  for (const double moment : kMoments) {
    SCOPED_TRACE("moment " + std::to_string(moment));
    model = freshModel(late);
    gHandled = 0;
    bool stopped = false;
    {
      // Sent once this thread has worked the moment into the statement, so
      // the thread works until it comes.
      const qarn_test::ThreadWork work;
      const qarn_test::InterruptWhen interrupt([&work, at = moment * whole] {
        return work.atLeast(at);
      });
      try {
        model->eval(late.statement);
      } catch (const qarn::Exception& error) {
        const std::string text = error.what();
        EXPECT_TRUE(text.starts_with("*** File \"<stdin>\", line 1, column 1\n")) << text;
        EXPECT_TRUE(text.ends_with("\nInterruptedError: statement interrupted")) << text;
        stopped = true;
      }
      // Working on until the signal comes, after the call if it was late.
      while (gHandled == 0) {
      }
    }
    EXPECT_EQ(gHandled, 1);
    EXPECT_EQ(probed(*model, late), stopped ? before : after);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LateInterruptTest, testing::ValuesIn(kStatements),
                         [](const testing::TestParamInfo<LateStatement>& info) {
                           std::string name = info.param.kind;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
