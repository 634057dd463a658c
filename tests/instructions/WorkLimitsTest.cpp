// Work limits a host sets to bound every run: loops, recursion and walks over
// values stop after the step cap, large sets and strings are refused, and
// nothing of this is capped by default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "instance/ModelInstance.h"
#include "values/Exception.h"
#include "values/WorkLimits.h"

namespace core {
namespace {

class WorkLimitsTest : public ::testing::Test {
 protected:
  WorkLimitsTest() { setWorkLimits({.steps = 20000, .setMembers = 1000, .textBytes = 4096, .shapeCells = 1000}); }
  ~WorkLimitsTest() override { setWorkLimits({}); }

  ModelInstance model_;
};

TEST_F(WorkLimitsTest, UnboundedTextEndsAtTheCaps) {
  const std::string tooManySteps = "work limit reached: more than 20000 steps";
  const struct {
    const char* text;
    std::string message;
  } cases[] = {
      {"n = 0; while (n >= 0) { n = n + 1; }", tooManySteps},
      {"def f(k) = if k <= 0 then 0 else f(k - 1) + f(k - 1) end; print f(40);", tooManySteps},
      // A list of 2^40 leaves shares its halves; walking it is the work.
      {"L = [1]; for i in 1..40: L = [L, L]; print L;", tooManySteps},
      {"print {1..1e9};", "work limit reached: a set of more than 1000 members"},
      {"print card({1..20} cross {1..100});",
       "work limit reached: a set of more than 1000 members"},
      {"s = 'ab'; for i in 1..40: s = s + s;",
       "work limit reached: a string of more than 4096 bytes"},
      {"print 'ab' * 1e6;", "work limit reached: a string of more than 4096 bytes"},
      // Shaped variables, tensors and Ones and Zeros are capped by their cell count.
      {"var v(32, 32, 3, 23, 22) := 0;", "work limit reached: a shape of more than 1000 cells"},
      {"param d = Ones(7E7);", "work limit reached: a shape of more than 1000 cells"},
      // A variable and a selector variable for each of its values, for each member.
      {"var v{1..999} in {1..999};", tooManySteps},
  };
  for (const auto& c : cases) {
    setWorkLimits({.steps = 20000, .setMembers = 1000, .textBytes = 4096, .shapeCells = 1000});
    std::string error = "no error";
    // Printed output is discarded; the error is checked outside the capture.
    qarn_test::captureStdout([&] {
      try {
        model_.eval(c.text);
      } catch (const Exception& e) {
        error = std::string(errorKindName(e.kind())) + ": " + e.message();
      }
    });
    EXPECT_EQ(error, "RuntimeError: " + c.message) << c.text;
  }
}

// A string appended to in place is the same work as any other sum of that
// shape: the step cap (and with it a Ctrl-C, checked at each step) stops
// the loop at the same round, and a string past the text cap keeps the last
// text it had.
TEST_F(WorkLimitsTest, AppendingInPlaceCountsAsASum) {
  const auto printedAfterError = [&](const std::string& text, const std::string& after) {
    return qarn_test::captureStdout([&] {
      try {
        model_.eval(text);
        ADD_FAILURE() << "no error from " << text;
      } catch (const Exception&) {
        setWorkLimits({});
        model_.eval(after);
      }
    });
  };
  setWorkLimits({.steps = 20000});
  const std::string sums = printedAfterError("n = 0; for i in 1..100000: n = n + 1;", "print n;");
  setWorkLimits({.steps = 20000});
  EXPECT_EQ(printedAfterError("s = ''; for i in 1..100000: s = s + 'x';", "print len(s);"), sums);
  EXPECT_GT(std::stoi(sums), 1000) << sums;

  setWorkLimits({.textBytes = 4096});
  EXPECT_EQ(printedAfterError("s = 'ab'; for i in 1..40: s = s + s;", "print len(s);"), "4096\n");
}

// A declaration counts a step for each variable or entry it makes, so an
// endless loop that declares one is stopped after as many of them as the cap.
TEST_F(WorkLimitsTest, DeclarationsCountWhatTheyMake) {
  const struct {
    const char* declaration;
    int made;
  } cases[] = {
      {"var v(999);", 999},
      {"var v(3, 333);", 999},
      {"var v{1..999};", 999},
      {"param d = Ones(999);", 999},
      {"param p{i in 1..999} := 0;", 999},
      {"set S{i in 1..999} := {1};", 999},
  };
  for (const auto& c : cases) {
    ModelInstance model;
    const std::string loop =
        std::string("n = 0; while (n >= 0) { n = n + 1; ") + c.declaration + " }";
    setWorkLimits({.steps = 20000, .shapeCells = 1000});
    std::string error = "no error";
    qarn_test::captureStdout([&] {
      try {
        model.eval(loop);
      } catch (const Exception& e) {
        error = e.message();
      }
    });
    setWorkLimits({});
    const std::string rounds = qarn_test::captureStdout([&] { model.eval("print n;"); });
    EXPECT_EQ(error, "work limit reached: more than 20000 steps") << loop;
    // The loop's own steps may take a round or two more.
    EXPECT_LE(std::atoi(rounds.c_str()), 20000 / c.made + 2) << loop << " stopped after " << rounds;
  }
}

TEST_F(WorkLimitsTest, TextWithinTheCapsRunsAndNothingIsCappedByDefault) {
  EXPECT_EQ(qarn_test::captureStdout(
                [&] { model_.eval("param o = Ones(10, 100); print card({1..1000}); print len('ab' * 2048);"); }),
            "1000\n4096\n");
  setWorkLimits({});
  EXPECT_EQ(qarn_test::captureStdout(
                [&] { model_.eval("n = 0; while (n < 50000) { n = n + 1; } print n;"); }),
            "50000\n");
}

}  // namespace
}  // namespace core
