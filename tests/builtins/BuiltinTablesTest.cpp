// The builtin function tables and the tensor generators.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "algebra/NumericMatrix.h"
#include "builtins/BuiltinTables.h"
#include "builtins/Generators.h"
#include "frontend/BuiltinLookup.h"

namespace core {
namespace {

// Each name here must be found in the unary table, aliases such as ln and log included. The
// two-thread lookup below walks the same list.
const char* const kUnaryNames[] = {
    "sgn",   "sin",   "ln",  "cos",   "tan",   "asin",  "acos",   "atan",
    "fabs",  "cosh",  "sinh", "tanh", "acosh", "asinh", "atanh",  "exp",
    "log",   "log10", "log2", "logb", "log1p", "sqrt",  "cbrt",   "erf",
    "erfc",  "tgamma", "lgamma", "ceil", "floor", "trunc", "round", "abs"};

TEST(BuiltinTablesTest, NamesAndFunctions) {
  for (const char* name : kUnaryNames) {
    EXPECT_TRUE(isBuiltinFunction(name)) << name;
    EXPECT_NE(findUnaryFunction(name), nullptr) << name;
  }
  for (const char* name : {"pow", "atan2", "hypot", "fmod"}) EXPECT_NE(findBinaryFunction(name), nullptr);
  for (const char* name : {"ones", "zeros", "normal", "random", "identity"})
    EXPECT_NE(findGenerator(name), nullptr) << name;
  // Tensor function names only make the scanner see a function.
  for (const char* name : {"tr", "det", "inv", "relu", "sum", "norm"}) {
    EXPECT_TRUE(isBuiltinFunction(name)) << name;
    EXPECT_EQ(findUnaryFunction(name), nullptr);
    EXPECT_EQ(findBinaryFunction(name), nullptr);
    EXPECT_EQ(findGenerator(name), nullptr);
  }
  // Lookup is case-sensitive, and a standard math function such as exp2 is no builtin unless the
  // tables hold it.
  for (const char* name : {"Ones", "SIN", "exp2", "read_csv", ""})
    EXPECT_FALSE(isBuiltinFunction(name)) << name;

  // Aliases are compared by function pointer, so both names must lead to the very same function
  // and not just to equal results.
  EXPECT_EQ(findUnaryFunction("abs"), findUnaryFunction("fabs"));
  EXPECT_EQ(findUnaryFunction("ln"), findUnaryFunction("log"));
  EXPECT_EQ(findUnaryFunction("logb"), findUnaryFunction("log2"));
  // Here logb is the base 2 logarithm with its fraction, unlike std::logb, which would give a
  // plain 3 for 10 as well as for 8.
  EXPECT_DOUBLE_EQ(findUnaryFunction("logb")(8), 3);
  EXPECT_NEAR(findUnaryFunction("logb")(10), 3.321928, 1e-6);
  // Halves round away from zero: -2.5 gives -3, not -2.
  EXPECT_EQ(findUnaryFunction("round")(-2.5), -3);
  EXPECT_EQ(findBinaryFunction("fmod")(7, 3), 1);
  EXPECT_EQ(findBinaryFunction("atan2")(1, 0), std::atan2(1.0, 0.0));
}

TEST(BuiltinTablesTest, Sign) {
  // Magnitudes as small as 1e-17 count as zero while 1e-16 already has a sign. NaN gives -1, so a
  // caller can't tell it from a negative number.
  const struct {
    double x, sign;
  } cases[] = {{1e-17, 0},  {-1e-17, 0}, {-0.0, 0}, {1e-16, 1},
               {-2.5, -1},  {std::numeric_limits<double>::quiet_NaN(), -1},
               {std::numeric_limits<double>::infinity(), 1}};
  for (const auto& c : cases) EXPECT_EQ(findUnaryFunction("sgn")(c.x), c.sign) << c.x;
}

// Two threads make the first lookups at once; exits 0 when both see full tables.
void lookUpFromTwoThreads() {
  // Each thread writes only its own element, and both are read after the joins, so the flags need
  // no lock.
  bool complete[2] = {false, false};
  auto lookUp = [&complete](int i) {
    // No initBuiltinTables() call comes first: the lookups themselves must fill the tables. Asking
    // for a generator, a binary and a unary function makes each thread touch every kind.
    bool all = findGenerator("identity") && findBinaryFunction("hypot");
    for (const char* name : kUnaryNames) all = all && findUnaryFunction(name);
    complete[i] = all && isBuiltinFunction("det");
  };
  std::thread first(lookUp, 0);
  std::thread second(lookUp, 1);
  first.join();
  second.join();
  std::exit(complete[0] && complete[1] && initBuiltinTables() == 1 ? 0 : 1);
}

// Run in a fresh process, so the two threads are the first to look up.
TEST(BuiltinTablesDeathTest, FirstLookupsFromTwoThreadsSeeFullTables) {
  // The threadsafe style runs the test binary again for the child. A plain fork would inherit
  // tables that earlier tests had already filled, and the first lookup would no longer be tested.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(lookUpFromTwoThreads(), testing::ExitedWithCode(0), "");
}

TEST(GeneratorsTest, OnesZerosAndIdentity) {
  NumericMatrixPtr zeros = genZeros({2, 3}, {});
  EXPECT_EQ(zeros->shape(), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(zeros->data(), std::vector<double>(6, 0.0));
  // An empty shape is a scalar: the product over no dimensions is 1, so there is one element.
  EXPECT_EQ(genOnes({}, {})->data(), std::vector<double>{1.0});
  EXPECT_EQ(genIdentity({3, 3}, {})->data(),
            (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  // A 0 by 0 shape passes both the rank and the square check and yields no elements.
  EXPECT_TRUE(genIdentity({0, 0}, {})->data().empty());
  qarn_test::expectError([] { genIdentity({3}, {}); }, ErrorKind::ShapeError,
                         "Error: identity() only support 2D matrix");
  qarn_test::expectError([] { genIdentity({2, 3}, {}); }, ErrorKind::ShapeError,
                         "Error: identity() only support squared matrix");
}

// The reference: the engine the seed alone gives, and the uniform draw (b 2^32 + a) 2^-64.
double referenceUniform(std::mt19937& engine) {
  // The two draws are separate statements because their order matters: the first is the low word,
  // the second the high one.
  const double a = engine();
  const double b = engine();
  // With b = 2^31 and a = 0 this gives 0.5. The largest draws sum to 2^64 - 1, which rounds to
  // 2^64 as a double, so the result can be exactly 1.
  return (b * 4294967296.0 + a) * std::ldexp(1.0, -64);
}

TEST(GeneratorsTest, SeededRandomMatchesTheFormula) {
  NumericMatrixPtr first = genRandom({1000}, {{"seed", "7.000000"}});
  std::mt19937 engine(7);
  // One engine runs through the whole loop, two draws per element, so a single extra or missing
  // draw in the generator shifts every later value.
  for (double value : first->data()) EXPECT_EQ(value, referenceUniform(engine));
  EXPECT_EQ(genRandom({1000}, {{"seed", "7"}})->data(), first->data());

  // Both ends of the range are allowed, since the uniform draw can round up to 1. The unknown
  // parameter "colour" is ignored, not refused.
  NumericMatrixPtr shifted = genRandom({200}, {{"l", "5"}, {"u", "6"}, {"colour", "red"}});
  for (double value : shifted->data()) EXPECT_TRUE(value >= 5 && value <= 6) << value;
  // Without a seed the device decides.
  EXPECT_NE(genRandom({8}, {})->data(), genRandom({8}, {})->data());
}

TEST(GeneratorsTest, SeededNormalUsesPolarPairs) {
  std::mt19937 engine(3);
  std::vector<double> expected;
  while (expected.size() < 4) {
    double u, v, s;
    // Points outside the unit circle are drawn again, and so is s == 0, where the logarithm and
    // the division below break down. Rejected pairs still use up engine draws, so the generator
    // must reject exactly the same ones to stay in step.
    do {
      u = 2 * referenceUniform(engine) - 1;
      v = 2 * referenceUniform(engine) - 1;
      s = u * u + v * v;
    } while (s > 1 || s == 0);
    const double f = std::sqrt(-2 * std::log(s) / s);
    // Each accepted point gives two values, u before v, scaled as mu + sigma * value with mu 10
    // and sigma 2.
    expected.push_back(10 + 2 * u * f);
    expected.push_back(10 + 2 * v * f);
  }
  // A fractional seed text is cut to its integer; the reserve of the second
  // pair is dropped after element 2.
  EXPECT_EQ(genNormal({3}, {{"mu", "10"}, {"sigma", "2"}, {"seed", "3.9"}})->data(),
            std::vector<double>(expected.begin(), expected.begin() + 3));
  // Four elements use up both pairs, and the shape only arranges the same sequence: seed 3 starts
  // the engine just as 3.9 did.
  EXPECT_EQ(genNormal({2, 2}, {{"mu", "10"}, {"sigma", "2"}, {"seed", "3"}})->data(), expected);
  // Zero is accepted as a seed; -1 is refused below.
  EXPECT_NO_THROW(genNormal({1}, {{"seed", "0"}}));
}

TEST(GeneratorsTest, ParameterErrors) {
  // Numbers that don't fit count as the wrong type: 99999999999 is past the 32-bit range and 1e999
  // overflows a double.
  const struct {
    const char* generator;
    GeneratorParameters parameters;
    const char* message;
  } cases[] = {
      {"normal", {{"seed", "-1"}}, "seed param should be positive"},
      {"normal", {{"seed", "abc"}}, "seed param should be integer"},
      {"random", {{"seed", "99999999999"}}, "seed param should be integer"},
      {"normal", {{"mu", "x"}}, "mu param in normal distribution should be numeric"},
      {"normal", {{"sigma", ""}}, "sigma param in normal distribution should be numeric"},
      {"random", {{"l", "low"}}, "'l' param in uniform distribution should be numeric"},
      {"random", {{"u", "1e999"}}, "'u' param in uniform distribution should be numeric"},
      // The first failing parameter in lookup order is reported.
      {"random", {{"seed", "x"}, {"u", "y"}}, "'u' param in uniform distribution should be numeric"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The shape is valid for either generator, so only the parameters can cause the error.
    qarn_test::expectError([&] { findGenerator(c.generator)({2}, c.parameters); },
                           ErrorKind::TypeError, c.message);
  }
}

}  // namespace
}  // namespace core
