// Lists nested 100,000 levels deep: every operation that walks a value either
// completes or fails with a core::Exception, and releasing such a list ends
// cleanly, without allocating — none of them may run out of stack.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AllocationWatch.h"
#include "TestSupport.h"
#include "instance/ModelInstance.h"
#include "values/Exception.h"

namespace core {
namespace {

constexpr const char* kDeepList = "L = 1; for i in 1..100000: L = [L];";

std::string outputOf(ModelInstance& model, const std::string& text) {
  return qarn_test::captureStdout([&] { model.eval(text); });
}

TEST(DeepListsTest, OperationsOnDeeplyNestedLists) {
  ModelInstance model;
  model.eval(kDeepList);
  const struct {
    const char* statement;
    const char* output;
  } cases[] = {
      {"print L;", "1\n"},      {"print L + L;", "2\n"},     {"print L - L;", "0\n"},
      {"print L ./ L;", "1\n"}, {"print L * 2;", "2\n"},     {"print L .* 2;", "2\n"},
      {"print 3 ./ L;", "3\n"}, {"print L ^ 2;", "[[1]]\n"}, {"print sum(L);", "1\n"},
      {"expand L;", "[[1]]\n"}, {"print [L, L];", "1 ;1\n"},
  };
  for (const auto& c : cases) {
    std::string output;
    try {
      output = outputOf(model, c.statement);
    } catch (const Exception& e) {
      output = e.what();
    }
    EXPECT_EQ(output, c.output) << c.statement;
  }
}

TEST(DeepListsTest, ReleasingDeeplyNestedListsEndsCleanly) {
  auto model = std::make_unique<ModelInstance>();
  model->eval(kDeepList);
  // Results nested as deeply, and a second owner of the same list.
  model->eval("M = L + L; N = L * 2; K = L;");
  EXPECT_EQ(outputOf(*model, "L = 0; M = 0; print K;"), "1\n");
  qarn_test::AllocationWatch watch;
  model.reset();  // releases K and N with the model
  watch.expectNone();
}

}  // namespace
}  // namespace core
