// The variable handle's members: values, start values, bounds with their
// bound kind, fixing, renaming, index keys, type and status words.
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../writers/MpsLpPeers.h"
#include "ApiFixture.h"

namespace {

class VariableTest : public ::testing::Test {
 protected:
  qarn::Variable variable(const std::string& name) {
    return qarn::findVariable(model_.instance, name);
  }

  qarn_test::ApiModel model_;
};

TEST_F(VariableTest, FixSavesTheBoundsItReplacesAndUnfixRestoresThem) {
  qarn::Variable x = variable("x");
  x.init(3);
  x.fix();
  EXPECT_EQ(x.lb(), 3);
  EXPECT_EQ(x.ub(), 3);
  EXPECT_EQ(x.lb0(), 0);
  EXPECT_EQ(x.ub0(), 10);
  EXPECT_EQ(model_.x->boundKind(), core::kEqualBounds);
  x.unfix();
  EXPECT_EQ(x.lb(), 0);
  EXPECT_EQ(x.ub(), 10);
  EXPECT_EQ(model_.x->boundKind(), core::kRangeBounds);

  // Each fix saves the bounds it replaces: after two fixes, one unfix
  // returns to the first fixed value.
  x.fix(5.0).fix(7.0);
  EXPECT_EQ(x.lb(), 7);
  x.unfix();
  EXPECT_EQ(x.lb(), 5);
  EXPECT_EQ(x.ub(), 5);
}

TEST_F(VariableTest, FixThroughASymbolFixesEveryInstance) {
  qarn::Variable y = variable("y");
  y.fix(4.0);
  for (const qarn::Variable& each : y) {
    EXPECT_EQ(each.lb(), 4);
    EXPECT_EQ(each.ub(), 4);
  }
  y.unfix();
  EXPECT_EQ(y.get(2).lb(), 3);

  // A listed handle fixes its one record.
  qarn::Variable first = qarn::listVariables(model_.instance)[1];
  first.fix(4.5);
  EXPECT_EQ(y.get(0).ub(), 4.5);
  EXPECT_EQ(y.get(1).ub(), 5);
}

// minimize f over a free variable f: a lower bound set through the handle
// must reach the written file, so the solvers find f = 2 instead of no optimum.
TEST(VariableBoundTest, ABoundSetThroughTheHandleReachesTheSolver) {
  core::ModelInstance instance;
  instance.eval("var f;");
  core::VarPtr f = instance.model().variables().at("f");
  instance.model().addObjective("of", qarn_test::ApiModel::term({{1, f}}));
  qarn::findVariable(instance, "f").lb(2.0);
  const qarn_test::ScratchDir scratch{"qarn_api_variable"};
  const std::string dir = mpslp_test::withSlash(scratch);
  instance.write(dir, "lp");
  const std::string path = dir + instance.modelName() + ".lp";
  for (mpslp_test::Peer peer : mpslp_test::readersOf(path)) {
    const mpslp_test::PeerAnswer answer = mpslp_test::solveWith(peer, path);
    ASSERT_TRUE(answer.optimal) << answer.report;
    EXPECT_EQ(answer.objective, 2);
  }
}

TEST_F(VariableTest, BoundSettersKeepTheBoundKindForTheWriters) {
  core::VarPtr free = model_.instance.model().addVariable(
      "f", core::kContinuous, core::Bound::minusInfinity(), core::Bound::plusInfinity(), 0, 0);
  qarn::Variable f(free);
  EXPECT_EQ(free->boundKind(), core::kNoFiniteBound);
  f.lb(2.0);
  EXPECT_EQ(f.lb(), 2);
  EXPECT_EQ(free->boundKind(), core::kLowerOnly);
  f.ub(2.0);
  EXPECT_EQ(free->boundKind(), core::kEqualBounds);
  f.ub(6.0);
  EXPECT_EQ(free->boundKind(), core::kRangeBounds);
  // A tighter or a looser bound alike replaces the old one.
  f.lb(-1.0);
  EXPECT_EQ(f.lb(), -1);
}

TEST_F(VariableTest, ANanBoundOrFixedValueIsRefusedAndChangesNothing) {
  const double nan = std::nan("");
  qarn::Variable x = variable("x");
  qarn::Variable y2 = qarn::listVariables(model_.instance)[2];  // y[2] alone
  x.fix(4.0);
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { y2.lb(nan); }, "lower bound of variable 'y[2]' is NaN"},
      {[&] { y2.ub(nan); }, "upper bound of variable 'y[2]' is NaN"},
      {[&] { y2.fix(nan); }, "bound of variable 'y[2]' is NaN"},
      {[&] { x.fix(nan); }, "bound of variable 'x' is NaN"},
      {[&] { x.init(nan).fix(); }, "start value of variable 'x' is NaN"},
  };
  for (const auto& [action, message] : cases) {
    SCOPED_TRACE(message);
    qarn_test::expectError(action, core::ErrorKind::ValueError, message);
    EXPECT_EQ(y2.lb(), 2);
    EXPECT_EQ(y2.ub(), 5);
    EXPECT_EQ(x.lb(), 4);
  }
  // The refused fixes left the first one in place.
  x.unfix();
  EXPECT_EQ(x.lb(), 0);
  EXPECT_EQ(x.ub(), 10);
}

TEST_F(VariableTest, ValuesStartValuesNamesAndKeys) {
  qarn::Variable x = variable("x");
  x.setValue(2.5).init(4.0);
  EXPECT_EQ(x.value(), 2.5);
  EXPECT_EQ(x.init(), 4);
  EXPECT_EQ(x.init0(), 0);  // as declared
  EXPECT_EQ(x.integrality(), qarn::var::CONTINUOUS);
  EXPECT_TRUE(x.index().empty());

  qarn::Variable y2 = variable("y").get(1);
  EXPECT_EQ(y2.index().toString(), "(2)");
  const std::string key = model_.y[1]->key();
  y2.name("renamed@@");
  EXPECT_EQ(y2.name(), "renamed[2]");
  // The store keeps the record under its old name, in the old order.
  EXPECT_EQ(model_.instance.model().variables().get(key), model_.y[1]);
  EXPECT_EQ(qarn::listVariables(model_.instance)[2].name(), "renamed[2]");
}

TEST_F(VariableTest, StatusWordsFollowTheUsedFlag) {
  model_.instance.eval("var b binary; var q;");
  qarn::Variable q = variable("q");
  EXPECT_EQ(variable("b").integrality(), qarn::var::BINARY);
  EXPECT_EQ(q.astatus(), "unused");
  EXPECT_EQ(q.sstatus(), "unused");
  model_.instance.eval("subto cq: q * q <= 4;");
  EXPECT_EQ(q.astatus(), "in");
  EXPECT_EQ(q.status(), "none");
}

}  // namespace
