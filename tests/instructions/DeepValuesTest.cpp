// Values that loops build a hundred thousand levels deep — products of
// products of sets, auxiliaries defined over auxiliaries — and those that
// repeated index names walk factor by factor: every operation completes or
// fails with a core::Exception, and releasing the values ends cleanly.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ModelTextFixture.h"

namespace core {
namespace {

constexpr int kDepth = 100000;

TEST(DeepValuesTest, ProductsOfProductsOfSets) {
  auto model = std::make_unique<ModelInstance>();
  const std::string factors = std::to_string(kDepth);
  model->eval("S = {1}; for k in 2.." + factors + ": S = S * {1}; T = {1, 2} * S;");
  std::string ones;
  for (int k = 0; k < kDepth; ++k) ones += k == 0 ? "1" : ", 1";
  std::string names;
  for (int k = 0; k < kDepth; ++k) names += k == 0 ? "i" : ", i";
  const struct {
    std::string statement;
    std::string output;
  } cases[] = {
      {"print card(S); print card(T);", "1\n2\n"},
      {"print S == S; print card(S union S);", "true\n1\n"},
      {"print <" + ones + "> in S; print <2, " + ones + "> in T;", "true\ntrue\n"},
      {"param p[S] = 7; print p[" + ones + "];", "7\n"},
      {"var v[T]; print card(T);", "2\n"},
      // Repeated names join the factors; the second member of T has a 2 first.
      {"print sum{<" + names + "> in S} 1; print sum{<" + names + ", i> in T} 1;", "1\n1\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qarn_test::printedOrError(*model, c.statement), c.output) << c.statement.substr(0, 60);
  }
  const std::string printed = qarn_test::printedOrError(*model, "print S;");
  EXPECT_EQ(printed, "Product: |" + factors + "|{[" + ones + "]}\n");
  model.reset();  // releases the products with the model
}

TEST(DeepValuesTest, AuxiliariesDefinedOverAuxiliaries) {
  auto model = std::make_unique<ModelInstance>();
  model->eval("var x; t = x; for k in 1.." + std::to_string(kDepth) + ": t = exp(t);");
  for (const char* statement : {"print t;", "minimize o: t; print o;"}) {
    EXPECT_EQ(qarn_test::printedOrError(*model, statement), "RecursionError: expression nested too deeply to print")
        << statement;
  }
  EXPECT_EQ(qarn_test::printedOrError(*model, "print 2;"), "2\n");
  EXPECT_EQ(qarn_test::printedOrError(*model, "var y; u = y; for k in 1..3: u = exp(u); print u;"),
            "e^(e^(e^(y)))\n");
  model.reset();
}

TEST(DeepValuesTest, RepeatedNamesJoinAcrossThreeFactors) {
  ModelInstance model;
  model.eval("S = {1, 2, 3} * {1, 2} * {2, 3};");
  const struct {
    const char* statement;
    const char* output;
  } cases[] = {
      {"print sum{<i, i, j> in S} (10 * i + j);", "70\n"},
      {"print sum{<i, j, i> in S} 1;", "4\n"},
      {"print sum{<i, i, i> in S} i;", "2\n"},
      {"print card({<i, j, j> in S : <i, j, j>});", "3\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(qarn_test::printedOrError(model, c.statement), c.output) << c.statement;
}

}  // namespace
}  // namespace core
