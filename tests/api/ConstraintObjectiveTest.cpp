// Constraint and objective members: body and slacks at the current values,
// bounds, fixed status texts, objective value, sense and variables.
#include "ApiFixture.h"

namespace {

class ConstraintObjectiveTest : public ::testing::Test {
 protected:
  qarn_test::ApiModel model_;
};

TEST_F(ConstraintObjectiveTest, ConstraintBodyBoundsAndSlacks) {
  // c: x + y[1] <= 4 at x = 1, y[1] = 2.
  qarn::Constraint c = qarn::findConstraint(model_.instance, "c");
  EXPECT_EQ(c.body(), 3);
  EXPECT_EQ(c.value(), 3);
  EXPECT_EQ(c.ub(), 4);
  EXPECT_EQ(c.ubs(), 4);
  EXPECT_EQ(c.uslack(), 1);
  EXPECT_EQ(c.slack(), 1);
  EXPECT_EQ(c.expr(), "y[1] +x");  // newest term first
  EXPECT_EQ(c.mstatus(), "in");
  EXPECT_EQ(c.sstatus(), "none");
  EXPECT_EQ(c.status(), "none");
  EXPECT_EQ(c.defvar(), 0);

  // d[2]: y[2] >= 1.
  qarn::Constraint d2 = qarn::findConstraint(model_.instance, "d").get(1);
  EXPECT_EQ(d2.lb(), 1);
  EXPECT_EQ(d2.lbs(), 1);
  EXPECT_EQ(d2.lslack(), 1);

  // setDual stores nothing; a dual comes from a solution only.
  model_.instance.model().getCons("c")->setDual(0.25);
  EXPECT_EQ(&c.setDual(5.0), &c);
  EXPECT_EQ(c.dual(), 0.25);
}

TEST_F(ConstraintObjectiveTest, SymbolOnlyConstraintHandles) {
  qarn::Constraint d = qarn::findConstraint(model_.instance, "d");
  EXPECT_TRUE(d.isLogical());
  d.drop();
  d.restore();
  qarn_test::expectError([&] { (void)d.status(); }, core::ErrorKind::ValueError,
                         "object must be a Constraint entity");
}

TEST_F(ConstraintObjectiveTest, ObjectiveValueSenseAndVariables) {
  // o: minimize 3 + 2x at x = 1.
  qarn::Objective o = qarn::findObjective(model_.instance, "o");
  EXPECT_EQ(o.value(), 5);
  EXPECT_TRUE(o.minimization());
  EXPECT_FALSE(o.isScalar());
  EXPECT_EQ(o.exitcode(), -1);
  EXPECT_EQ(o.expr(), "2*x");
  EXPECT_EQ(o.mstatus(), "in");
  EXPECT_EQ(o.sstatus(), "none");
  EXPECT_EQ(o.message(), "");
  EXPECT_EQ(o.result(), "unsolved");
  EXPECT_EQ(o.getIndexingSets(), "TODO");
  std::vector<qarn::Variable> vars = o.xref();
  ASSERT_EQ(vars.size(), 1u);
  EXPECT_EQ(vars[0].name(), "x");
  vars[0].setValue(4);
  EXPECT_EQ(o.value(), 11);

  qarn::Objective p = qarn::findObjective(model_.instance, "p").get(0);
  EXPECT_FALSE(p.minimization());

  qarn::Objective z = qarn::findObjective(model_.instance, "z");
  EXPECT_TRUE(z.isScalar());
  EXPECT_EQ(z.value(), 5);
  EXPECT_TRUE(z.xref().empty());
}

}  // namespace
