// Statements nested tens of thousands of levels deep, built here because no
// file of the fuzz corpus can be that long: each one gives its result or a
// RecursionError, its trees are released without running out of stack, and
// the model runs the next statement.
#include <span>
#include <string>

#include "FrontendFixture.h"
#include "ModelTextFixture.h"

namespace core {
namespace {

constexpr const char* kTooDeep = "RecursionError: expression nested too deeply to evaluate";

// `before`, `open` repeated, `inner`, `close` repeated, `after`.
struct Nesting {
  const char* before;
  const char* open;
  const char* inner;
  const char* close;
  const char* after;

  std::string text(int depth) const {
    std::string text = before;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text + after;
  }
};

// Runs each nesting at two levels (the answer to compare with) and at
// `depth`: the deep one answers the same or is refused as too deep.
void expectResultOrRecursionError(std::span<const Nesting> cases, int depth) {
  for (const Nesting& c : cases) {
    const std::string shallow = c.text(2);
    std::string expected;
    {
      ModelInstance model;
      expected = qarn_test::printedOrError(model, shallow);
    }
    ModelInstance model;
    const std::string deep = qarn_test::printedOrError(model, c.text(depth));
    if (!deep.starts_with(kTooDeep)) {
      EXPECT_EQ(deep, expected) << shallow << " at depth " << depth;
    }
    EXPECT_EQ(qarn_test::printedOrError(model, "print 2;"), "2\n") << shallow << " at depth " << depth;
  }
}

// Every kind of node the grammar nests: calls of builtins with constant
// arguments (front-end call nodes over argument lists), operators, brackets,
// conditional expressions, set expressions, reductions, defines and
// variable expressions.
const Nesting kNestings[] = {
    {"print ", "abs(", "1", ")", ";"},
    {"print ", "sin(", "0", ")", ";"},
    {"print ", "floor(", "1.5", ")", ";"},
    {"print ", "max(", "1", ", 2)", ";"},
    {"param p = ", "abs(", "-1", ")", "; print p;"},
    {"print \"v %s\" % ", "abs(", "1", ")", ";"},
    {"print ", "-(", "1", ")", ";"},
    {"print ", "(", "1", ")", ";"},
    {"print ", "[", "1", "]", ";"},
    {"print ", "1 ^ (", "1", ")", ";"},
    {"print ", "if 1 == 1 then ", "1", " else 0 end", ";"},
    {"print ", "not (", "1 == 1", ")", ";"},
    {"print card(", "{1} union (", "{2}", ")", ");"},
    {"print card(", "{1} * (", "{1}", ")", ");"},
    {"print ", "sum{i in 1..1} ", "1", "", ";"},
    {"print ", "min(", "1", ")", ";"},
    {"def f(a) = a + ", "abs(", "1", ")", "; print f(1);"},
    {"var x; subto c: ", "-(", "x", ")", " <= 1;"},
    {"var x; minimize o: ", "sin(", "x", ")", ";"},
    {"var x; minimize o: ", "(", "x", ")", ";"},
};

TEST(DeepNestingTest, FortyThousandLevels) { expectResultOrRecursionError(kNestings, 40000); }

TEST(DeepNestingTest, HundredThousandLevels) { expectResultOrRecursionError(kNestings, 100000); }

// A parameter defined as a sum over products is first matched against that
// shape, which walks both factors whole, before anything is evaluated.
TEST(DeepNestingTest, ParameterSumOverADeepProduct) {
  const Nesting sumOfProducts[] = {
      {"param a{i in 1..2, k in 1..2} = 1; param p{i in 1..2, j in 1..2} = sum{k in 1..2} ", "-(",
       "a[i, k]", ")", " * a[k, j]; print p[1, 1];"},
  };
  expectResultOrRecursionError(sumOfProducts, 400000);
}

// With Pyomo generation on, each statement is translated before it runs; a
// part nested too deeply for the translator is left out of the script.
TEST(DeepNestingTest, PyomoGenerationOfDeepStatements) {
  const Nesting cases[] = {
      {"subto c: forall {", "i in {1}, ", "j in {1}", "", "} x >= 0;"},
      {"subto d: ", "-(", "x", ")", " >= 0;"},
  };
  for (const Nesting& c : cases) {
    ModelInstance model;
    model.eval("var x; option pygen on; option output \"cout\";");
    const std::string deep = qarn_test::printedOrError(model, c.text(100000));
    if (!deep.starts_with(kTooDeep)) {
      EXPECT_NE(deep.find("not translated: expression nested too deeply"), std::string::npos);
    }
    EXPECT_EQ(qarn_test::printedOrError(model, "print 2;").substr(0, 2), "2\n");
  }
}

// A statement cut short by a syntax error releases what the parser built of
// it, however deep.
TEST(DeepNestingTest, UnfinishedDeepStatementsAreReleased) {
  const Nesting cases[] = {
      {"print ", "abs(", "1", "", ""},
      {"print ", "abs(", "1 +", ")", ";"},
      {"print ", "sin(-(", "1", "))", ""},
  };
  for (const Nesting& c : cases) {
    ModelInstance model;
    const std::string error = qarn_test::printedOrError(model, c.text(100000));
    EXPECT_EQ(error.rfind("SyntaxError: unexpected", 0), 0u) << error.substr(0, 200);
    EXPECT_EQ(qarn_test::printedOrError(model, "print 2;"), "2\n");
  }
}

}  // namespace
}  // namespace core
