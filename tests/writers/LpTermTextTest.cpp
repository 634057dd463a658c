// The LP writer's text of terms that the format cannot hold, written on
// comment lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MpsLpModels.h"
#include "MpsLpPeers.h"
#include "TestSupport.h"
#include "writers/LpText.h"

using namespace core;
using namespace mpslp_test;

namespace {

// Prints single terms through LpText and compares the text character by character. SetUp fills a
// model with x and y and builds the table of solver names; text() then writes one term to a file,
// returns the content and keeps any standard output in printed. The tests cover the form of each
// listed monomial type, line breaks, and the expansion of variables that have a definition. Tests
// that add variables must rebuild names before calling text().
class LpTermTextTest : public ::testing::Test {
 protected:
  // The order of adding fixes the names in the expected texts: x@@0 and y@@1.
  void SetUp() override {
    x = addVar(model, "x");
    y = addVar(model, "y");
    names = solverNameTable(model, 17);
  }

  std::string text(const Term& term) {
    std::string result;
    // Overwritten by each call, so printed holds the output of the latest text() only.
    printed = qarn_test::captureStdout([&] {
      result = writtenText([&](core::AtomicFile& file) {
        OutputBuffer out(file);
        // RecordOrder is a temporary that lives until this statement ends. Splitting the statement
        // could leave LpText with a reference to a destroyed list.
        LpText(out, names, RecordOrder(model).variables, "").printTermImpl(term, true, 0);
      });
    });
    return result;
  }

  // For kPower and kSignedPower the coefficient is printed as the exponent: 2.5 gives pow(x@@0,
  // 2.5).
  static TermPtr mono(int32_t type, double coef, std::vector<VarPtr> factors) {
    auto term = std::make_shared<Term>();
    term->addProduct(factors, coef, type);
    return term;
  }

  FlatModel model{"m"};
  VarPtr x, y;
  SolverNameTable names;
  std::string printed;  // what writing put on standard output
};

TEST_F(LpTermTextTest, MonomialTable) {
  struct Case {
    TermPtr term;
    std::string expected;
  };
  // Products start with a sign, drop a coefficient of 1 and join equal factors, so x, x, x becomes
  // x@@0^3. The blank after a function's closing parenthesis is part of the expected text.
  const Case cases[] = {
      {mono(kProduct, 1, {x}), " + x@@0"},
      {mono(kProduct, 2, {x, y}), " +2 x@@0 * y@@1"},
      {mono(kProduct, -1.5, {x, x, x, y}), " -1.5 x@@0^3 * y@@1"},
      {mono(kExp, 1, {x}), "exp(x@@0) "},
      {mono(kLog10, 1, {x}), "log(x@@0) "},
      {mono(kLn, 1, {x}), "ln(x@@0) "},
      {mono(kAcos, 1, {x}), "acos(x@@0) "},
      {mono(kAtanh, 1, {x}), "atanh(x@@0) "},
      {mono(kAbs, 1, {x}), "abs(x@@0) "},
      {mono(kPower, 2.5, {x}), "pow(x@@0, 2.5) "},
      {mono(kSignedPower, 3, {x}), "sgnpow(x@@0, 3) "},
      {mono(kReciprocal, 3, {x}), " +3 /(x@@0) "},
      {mono(kLog2, 1, {x}), "log2(x@@0) "},
      {mono(kLog1p, 1, {x}), "log1p(x@@0) "},
      {mono(kIndicatorOne, 1, {x}), "x@@0"},
      {linearTerm({{1, x}}, -4), " + x@@0 -4"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(*c.term), c.expected) << c.expected;
}

TEST_F(LpTermTextTest, SeventhMonomialStartsANewCommentLine) {
  auto term = std::make_shared<Term>();
  // Adding x repeatedly keeps seven separate monomials. The break comes after the sixth, and the
  // new line needs its own "\" because an LP reader would otherwise take the rest as model text.
  for (int i = 1; i <= 7; ++i) term->addProduct(x, i);
  EXPECT_EQ(text(*term), " + x@@0 +2 x@@0 +3 x@@0 +4 x@@0 +5 x@@0 +6 x@@0\n\\  +7 x@@0");
}

TEST_F(LpTermTextTest, DefinedVariablesAreExpandedSilently) {
  auto t = addVar(model, "t", kAuxiliary);
  t->setDefinition(linearTerm({{1, x}, {2, y}}));
  auto r = addVar(model, "r", kAuxiliary);
  // Two levels: r is the root of t, and t is x + 2y. The product 3*r*y must therefore show neither
  // r nor t.
  r->setDefinition(mono(kSqrt, 1, {t}));
  names = solverNameTable(model, 17);
  EXPECT_EQ(text(*mono(kProduct, 3, {r, y})), " +3 (sqrt(( + x@@0 +2 y@@1)) ) * y@@1");
  EXPECT_EQ(printed, "");

  // A definition that refers to itself prints the variable's name.
  auto self = addVar(model, "s", kAuxiliary);
  auto selfTerm = linearTerm({{1, x}});
  // s is the fifth variable added, after x, y, t and r, hence s@@4.
  selfTerm->addProduct(self, 1.0);
  self->setDefinition(selfTerm);
  names = solverNameTable(model, 17);
  EXPECT_EQ(text(*selfTerm), " + x@@0 + s@@4");
  self->setDefinition(nullptr);  // the record and its term hold each other
}

// Each definition uses the one before twice: expanded in full, the text
// would double with every level.
TEST_F(LpTermTextTest, SharedDefinitionsStayShort) {
  VarPtr previous = x;
  // Full expansion of forty levels would print x 2^40 times, about 1.1 trillion.
  for (int level = 0; level < 40; ++level) {
    auto next = addVar(model, "a" + std::to_string(level), kAuxiliary);
    next->setDefinition(linearTerm({{1, previous}, {2, previous}}));
    previous = next;
  }
  names = solverNameTable(model, 17);
  const std::string written = text(*previous->definition());
  // The limit is deliberately loose: it separates bounded text from doubling text without fixing
  // an exact length.
  EXPECT_LT(written.size(), 200000u);
  // Past the budget the variables stand as names.
  EXPECT_NE(written.find(" + a"), std::string::npos);
}

}  // namespace
