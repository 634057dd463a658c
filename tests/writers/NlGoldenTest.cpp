// NL files of small models built through the flat model store, compared
// byte for byte with tests/golden/nl-*/model.nl. Every file must pass the
// strict stand-in solver and come out the same when written again.
// QARN_UPDATE_GOLDEN=1 rewrites the golden files instead of comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "NlTestSupport.h"
#include "algebra/FlatModel.h"
#include "algebra/Mono.h"
#include "algebra/Term.h"

using namespace core;
using qarn_test::linearTerm;

namespace {

VarPtr addVar(FlatModel& m, const std::string& name, int32_t varClass, Bound lower, Bound upper,
              double start = 0) {
  return m.addVariable(name, varClass, lower, upper, 0, start);
}

const Bound kFree = Bound::minusInfinity();
const Bound kPlus = Bound::plusInfinity();
Bound at(double v) { return Bound::finite(v); }

// Free, fixed, one-sided and boxed columns with start values; rows of every bound kind.
void linearModel(FlatModel& m) {
  VarPtr a = addVar(m, "a", kContinuous, kFree, kPlus, 1.5);
  VarPtr b = addVar(m, "b", kContinuous, at(5), at(5));
  VarPtr c = addVar(m, "c", kContinuous, at(0), at(10), 2);
  VarPtr d = addVar(m, "d", kContinuous, kFree, at(4));
  VarPtr e = addVar(m, "e", kImplicitInteger, at(-3), kPlus, -0.25);
  m.addConstraint(nullptr, "r1", kLowerOnly, 0, linearTerm({{1, a}, {1, b}}), 1, 0);
  m.addConstraint(nullptr, "r2", kRangeBounds, 0, linearTerm({{1, a}, {1, c}}), 1, 3);
  m.addConstraint(nullptr, "r3", kEqualBounds, 0, linearTerm({{1, c}, {-1, d}}), 2, 2);
  m.addConstraint(nullptr, "r4", kUpperOnly, 0, linearTerm({{2, a}, {0.5, e}}), 0, 7.25);
  m.addObjective("profit", linearTerm({{1, a}, {2, c}, {-1, d}}, 1))->setSense(Obj::kMaximize);
}

// x >= 0, y integer in [0, 10], b binary; x + 2y + b >= 1; minimise 3x + y + 4.
void mipModel(FlatModel& m) {
  VarPtr x = addVar(m, "x", kContinuous, at(0), kPlus);
  VarPtr y = addVar(m, "y", kInteger, at(0), at(10));
  VarPtr b = addVar(m, "b", kBinary, at(0), at(1));
  m.addConstraint(nullptr, "c", kLowerOnly, 0, linearTerm({{1, x}, {2, y}, {1, b}}), 1, 0);
  m.addObjective("cost", linearTerm({{3, x}, {1, y}}, 4));
}

// x^2 + x <= 1, beside a linear row; maximise x + y.
void quadraticModel(FlatModel& m) {
  VarPtr x = addVar(m, "x", kContinuous, kFree, kPlus);
  VarPtr y = addVar(m, "y", kContinuous, at(0), kPlus);
  m.addConstraint(nullptr, "a_lin", kUpperOnly, 0, linearTerm({{1, x}, {1, y}}), 0, 3);
  auto t = linearTerm({{1, x}});
  t->addProduct(std::vector<VarPtr>{x, x}, 1.0);
  m.addConstraint(nullptr, "b_sq", kUpperOnly, 0, t, 0, 1);
  m.addObjective("z", linearTerm({{1, x}, {1, y}}))->setSense(Obj::kMaximize);
}

// minimise exp(x) + y, x and y in no row.
void expObjectiveModel(FlatModel& m) {
  VarPtr x = addVar(m, "x", kContinuous, kFree, kPlus);
  VarPtr y = addVar(m, "y", kContinuous, at(0), kPlus);
  auto t = linearTerm({{1, y}});
  t->addProduct(x, 1.0, kExp);
  m.addObjective("z", t);
}

// At presolve -1 zero coefficients stay in the rows; they are no entries.
void zeroCoefficientModel(FlatModel& m) {
  m.setPresolveLevel(3);
  VarPtr x = addVar(m, "x", kContinuous, at(0), kPlus);
  VarPtr y = addVar(m, "y", kContinuous, at(0), kPlus);
  m.addConstraint(nullptr, "c", kLowerOnly, 0, linearTerm({{0, x}, {1, y}}), 1, 0);
  m.addConstraint(nullptr, "d", kUpperOnly, 0, linearTerm({{0, x}}), 0, 5);
  m.addObjective("z", linearTerm({{0, x}, {2, y}}));
}

// A type-1 set over x1..x3 and a type-2 set over y1, y2 with fractional weights.
void sosModel(FlatModel& m) {
  std::vector<VarPtr> x, y;
  for (const char* name : {"x1", "x2", "x3"}) x.push_back(addVar(m, name, kContinuous, at(0), at(1)));
  for (const char* name : {"y1", "y2"}) y.push_back(addVar(m, name, kContinuous, at(0), at(2)));
  m.addConstraint(nullptr, "cap", kUpperOnly, 0,
                  linearTerm({{1, x[0]}, {1, x[1]}, {1, x[2]}, {1, y[0]}, {1, y[1]}}), 0, 3);
  m.addObjective("z", linearTerm({{1, x[0]}, {2, x[1]}, {3, x[2]}, {1, y[0]}, {1, y[1]}}))
      ->setSense(Obj::kMaximize);
  m.addSos("s_x", 1, linearTerm({{1, x[0]}, {2, x[1]}, {3, x[2]}}), 0);
  m.addSos("t_y", 2, linearTerm({{1.5, y[0]}, {2.25, y[1]}}), 0);
}

struct GoldenCase {
  const char* name;
  std::function<void(FlatModel&)> build;
  std::vector<std::string> pieces;  // texts the file must hold, for a reader of this test
};

// Names the case in test listings and failure reports instead of its bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

class NlGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(NlGoldenTest, MatchesGoldenFileAndPassesTheStandin) {
  const GoldenCase& c = GetParam();
  FlatModel model(c.name);
  c.build(model);
  const std::string text = qarn_test::nlText(model);
  const auto golden = qarn_test::goldenDir() / c.name / "model.nl";
  if (std::getenv("QARN_UPDATE_GOLDEN")) qarn_test::writeText(golden, text);
  EXPECT_EQ(text, qarn_test::readText(golden));
  for (const std::string& piece : c.pieces) EXPECT_NE(text.find(piece), std::string::npos) << piece;
  EXPECT_EQ(qarn_test::nlText(model), text) << "a second write differs";
  qarn_test::expectValidNl(text);
}

INSTANTIATE_TEST_SUITE_P(
    Models, NlGoldenTest,
    ::testing::Values(
        GoldenCase{"nl-linear", linearModel, {"3\n4 5\n", "r\t# ranges (rhs's)\n2 1\n0 1 3\n4 2\n1 7.25\n"}},
        GoldenCase{"nl-mip", mipModel, {"k2\n1\n2\n", "J0 3\n0 1\n1 1\n2 2\n", "G0 2\n0 3\n2 1\n"}},
        GoldenCase{"nl-quadratic", quadraticModel, {"C0\no5\nv0\nn2\n"}},
        GoldenCase{"nl-exp-objective", expObjectiveModel, {"O0 0\no44\nv0\n", "G0 2\n0 0\n1 1\n"}},
        GoldenCase{"nl-zero-coefficient", zeroCoefficientModel, {"J0 1\n1 1\nG0 1\n1 2\n"}},
        GoldenCase{"nl-sos", sosModel, {"S0 5 sosno\n", "S4 5 ref\n"}}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
