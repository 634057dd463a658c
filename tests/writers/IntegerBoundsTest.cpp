// Bounds of columns in the MPS and LP files: integer and binary ones rounded
// inward, and a column without a (whole) value in its bounds written as an
// infeasible model that both readers reject as such.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MpsLpModels.h"
#include "MpsLpPeers.h"
#include "TestSupport.h"
#include "writers/IntegerBounds.h"

using namespace core;
using namespace mpslp_test;

namespace {

// Checks how column bounds are prepared for the LP and MPS files, first as plain values and then
// in written models. The table test passes bounds straight to writtenBounds and compares kind,
// both limits and the empty flag. The second test gives a model one column without an allowed
// value and writes it in both formats. It compares the warning on stderr, looks for the added row
// and the replaced bounds, and then has the file read back by expectInfeasible.
TEST(IntegerBoundsTest, WrittenBoundsTable) {
  struct Case {
    const char* what;
    int32_t varClass;
    BoundKind kind;
    double lower;
    double upper;
    // In order: kind, lower, upper, empty. Even when empty is true, lower is not above upper, so
    // the bounds alone no longer show that the column has no value.
    ColumnBounds expected;
  };
  // Integer and binary lower bounds go up and upper bounds go down, except that a value within
  // rounding error of a whole number snaps to it: 1 + 1e-10 gives 1, not 2. If the results cross,
  // they are swapped and empty is set: 1.2 and 1.8 become 2 and 1, written as 1 to 2. The kind
  // follows the result, so 2.5 to 3.5 becomes equal bounds at 3, and a column fixed at 2.5 becomes
  // the range 2 to 3. Continuous and implicit integer columns are not rounded, but crossed bounds
  // are swapped for them too.
  const Case cases[] = {
      {"upper rounded down", kInteger, kRangeBounds, 0, 1.5, {kRangeBounds, 0, 1, false}},
      {"near whole", kInteger, kRangeBounds, 1 + 1e-10, 3 - 1e-10, {kRangeBounds, 1, 3, false}},
      {"a rounding step below 1e9",
       kInteger,
       kUpperOnly,
       -kInf,
       1.1e9 / 1.1,
       {kUpperOnly, -kInf, 1e9, false}},
      {"a rounding step below 3e10",
       kInteger,
       kUpperOnly,
       -kInf,
       33000000000 / 1.1,
       {kUpperOnly, -kInf, 3e10, false}},
      {"a rounding step above 9e14",
       kInteger,
       kLowerOnly,
       2070000000000000 / 2.3,
       kInf,
       {kLowerOnly, 9e14, kInf, false}},
      // Four rounding steps of 6e14 exceed one half: still rounded inward.
      {"a half at 6e14",
       kInteger,
       kUpperOnly,
       -kInf,
       600000000000000.5,
       {kUpperOnly, -kInf, 6e14, false}},
      {"fixed a half above 6e14",
       kInteger,
       kEqualBounds,
       600000000000000.5,
       600000000000000.5,
       {kRangeBounds, 6e14, 600000000000001, true}},
      {"a half at 1.2e15",
       kInteger,
       kLowerOnly,
       1200000000000000.5,
       kInf,
       {kLowerOnly, 1200000000000001, kInf, false}},
      {"negative bounds", kInteger, kRangeBounds, -2.5, -0.5, {kRangeBounds, -2, -1, false}},
      {"lower only, to 0 not -0", kInteger, kLowerOnly, -0.5, kInf, {kLowerOnly, 0, kInf, false}},
      {"upper only", kInteger, kUpperOnly, -kInf, 1.5, {kUpperOnly, -kInf, 1, false}},
      {"free", kInteger, kNoFiniteBound, -kInf, kInf, {kNoFiniteBound, -kInf, kInf, false}},
      {"range meeting at one value", kInteger, kRangeBounds, 2.5, 3.5, {kEqualBounds, 3, 3, false}},
      {"fixed near 3", kInteger, kEqualBounds, 3 - 1e-10, 3 - 1e-10, {kEqualBounds, 3, 3, false}},
      {"no whole value between", kInteger, kRangeBounds, 1.2, 1.8, {kRangeBounds, 1, 2, true}},
      {"fixed at a fraction", kInteger, kEqualBounds, 2.5, 2.5, {kRangeBounds, 2, 3, true}},
      {"binary below 1", kBinary, kRangeBounds, 0, 0.5, {kEqualBounds, 0, 0, false}},
      {"binary", kBinary, kRangeBounds, 0, 1, {kRangeBounds, 0, 1, false}},
      {"continuous kept", kContinuous, kRangeBounds, 0.5, 1.5, {kRangeBounds, 0.5, 1.5, false}},
      {"implicit kept", kImplicitInteger, kEqualBounds, 2.5, 2.5, {kEqualBounds, 2.5, 2.5, false}},
      // Crossed bounds, as presolve leaves them, swapped into a valid range.
      {"continuous crossed", kContinuous, kRangeBounds, 1.5, 1, {kRangeBounds, 1, 1.5, true}},
      {"implicit crossed", kImplicitInteger, kRangeBounds, 3, -1, {kRangeBounds, -1, 3, true}},
  };
  for (const Case& c : cases) {
    const ColumnBounds got = writtenBounds(c.varClass, c.kind, c.lower, c.upper);
    EXPECT_EQ(got.kind, c.expected.kind) << c.what;
    // Exact comparison is intended: a result that is merely close to a whole number must fail.
    EXPECT_EQ(got.lower, c.expected.lower) << c.what;
    // EXPECT_EQ treats -0 and 0 as equal, so the sign needs its own check. Rounding -0.5 up with
    // std::ceil, for example, gives -0.
    EXPECT_FALSE(std::signbit(got.lower) && got.lower == 0) << c.what;
    EXPECT_EQ(got.upper, c.expected.upper) << c.what;
    EXPECT_EQ(got.empty, c.expected.empty) << c.what;
  }
}

// One empty column in an otherwise feasible model: both files warn, carry
// the row that no point satisfies, and every reader finds them infeasible.
// A continuous column is empty when a host has set crossed bounds.
TEST(IntegerBoundsTest, EmptyColumnMakesBothFilesInfeasible) {
  struct Case {
    const char* what;
    int32_t varClass;
    double lower;
    double upper;
    // The complete stderr text, expected alike from the LP and the MPS writer.
    std::string warning;
    std::string lpBounds;
    std::string mpsBounds;
  };
  // The bounds in the files are valid ranges that a reader could satisfy, such as 1 to 2 for the
  // integer range, so they cannot make the model infeasible by themselves. In the MPS text the
  // integer columns use LI and UI, the continuous one LO and UP.
  const Case cases[] = {
      {"range", kInteger, 1.2, 1.8,
       "Warning: var k has no integral value in [1.2, 1.8] but is declared as integer/binary; "
       "the model written is infeasible.\n",
       " 1 <= k@@0 <= 2\n", " LI BOUND     k         1\n UI BOUND     k         2\n"},
      {"fixed", kInteger, 2.5, 2.5,
       "Warning: var value is fixed to 2.5(non-integral) but declared as integer/binary.\n",
       " 2 <= k@@0 <= 3\n", " LI BOUND     k         2\n UI BOUND     k         3\n"},
      {"continuous crossed", kContinuous, 1.5, 1,
       "Warning: var k has a lower bound 1.5 above its upper bound 1; the model written is "
       "infeasible.\n",
       " 1 <= k@@0 <= 1.5\n", " LO BOUND     k         1\n UP BOUND     k         1.5\n"},
  };
  for (const Case& c : cases) {
    // Names the case in failures raised inside expectInfeasible, which is not given the label.
    SCOPED_TRACE(c.what);
    FlatModel model("m");
    // k is added first and so gets the solver name k@@0 that the expected LP texts contain.
    auto k = addVar(model, "k", c.varClass, c.lower, c.upper);
    auto y = addVar(model, "y", kContinuous, 0, 4);
    // k + y >= 1 can be met within the written bounds, for instance by k = 1 and y = 0.
    // Infeasibility can therefore come only from the added row.
    subto(model, "c", kLowerOnly, linearTerm({{1, k}, {1, y}}), 1);
    model.addObjective("o", linearTerm({{1, k}, {1, y}}));
    const qarn_test::ScratchDir scratch{"mpslp"};

    const std::string lpPath = withSlash(scratch) + "m.lp";
    std::string lp;
    // The lambda stores the file text while the capture returns the warning. Equality also rules
    // out further output on stderr.
    EXPECT_EQ(qarn_test::captureStderr([&] { lp = writeModel(model, kWriteLp, lpPath); }),
              c.warning);
    // With coefficient 0 the left side is 0 whatever k is, so the row demands 0 >= 1.
    EXPECT_NE(lp.find(" _QARN_empty_integer_range:\n  +0 k@@0 >= 1\n"), std::string::npos) << lp;
    EXPECT_NE(lp.find(c.lpBounds), std::string::npos) << lp;
    expectInfeasible(lpPath);

    const std::string mpsPath = withSlash(scratch) + "m.mps";
    std::string mps;
    // The same warning is expected again, so the earlier LP write must not have altered the bounds
    // of k.
    EXPECT_EQ(qarn_test::captureStderr([&] { mps = writeModel(model, kWriteMps, mpsPath); }),
              c.warning);
    EXPECT_NE(mps.find(" G  _QARN_empty_integer_range"), std::string::npos) << mps;
    // In MPS the same row is split up: type G in the rows and the value 1 in the right-hand sides.
    EXPECT_NE(mps.find("    RHS       _QARN_empty_integer_range  1\n"), std::string::npos) << mps;
    EXPECT_NE(mps.find(c.mpsBounds), std::string::npos) << mps;
    expectInfeasible(mpsPath);
  }
}

}  // namespace
