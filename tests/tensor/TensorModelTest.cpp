// The tensor model: variables, auxiliary names, constraints, the objective,
// parameter naming and the sharing rules of the expression graph.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationWatch.h"
#include "TestSupport.h"
#include "algebra/NDCon.h"
#include "algebra/NDExpr.h"
#include "algebra/NDMono.h"
#include "algebra/NDObj.h"
#include "algebra/NDVar.h"
#include "algebra/TensorModel.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "values/StatementJournal.h"

namespace {

using namespace core;

// A one-cell coefficient holding `value`.
TermMatrixPtr coefficient(double value) {
  auto m = std::make_shared<TermMatrix>(std::vector<int64_t>{1, 1});
  m->cells()[0]->setConstant(value);
  return m;
}

// coefficient(value) * var, as a one-monomial expression.
NDExprPtr scaled(double value, const NDVarPtr& var) {
  // An expression made from a variable starts with one monomial without a coefficient; this gives
  // it one, on the left side.
  auto expr = std::make_shared<NDExpr>(var);
  expr->monomials()[0]->setCoefficient(coefficient(value), true);
  return expr;
}

// The monomial must have a coefficient: a null one, which stands for a factor of 1, is not handled
// here.
double coefficientValue(const NDMonoPtr& mono) { return mono->coefficient()->cells()[0]->constant(); }

TEST(TensorModel, NamesAuxiliaryVariablesInSequence) {
  TensorModel model;
  auto x = model.addVar("x", {3});
  auto first = std::make_shared<NDVar>(std::make_shared<NDExpr>(x));
  first->setAux(NDVar::kAuxiliary);
  model.addAuxVar(first);
  // This variable is not marked kAuxiliary first, yet it is named and registered in the same way.
  model.addAuxVar(std::make_shared<NDVar>(std::make_shared<NDExpr>(x)));
  EXPECT_EQ(first->name(), "QARN_TENSOR_GRAPH_AUX_VAR_1");
  EXPECT_EQ(model.getVar("QARN_TENSOR_GRAPH_AUX_VAR_1"), first);
  EXPECT_NE(model.getVar("QARN_TENSOR_GRAPH_AUX_VAR_2"), nullptr);
  // Asking for a name uses it up: the counter goes to 3 although no third auxiliary variable is
  // added. The model then holds x and the two auxiliary variables.
  EXPECT_EQ(model.nextAuxName(), "QARN_TENSOR_GRAPH_AUX_VAR_3");
  EXPECT_EQ(model.auxCount(), 3u);
  EXPECT_EQ(model.getVar("y"), nullptr);
  EXPECT_EQ(model.tensorVariables().size(), 3u);
}

TEST(TensorModel, AddVarReplacesAndBoundsNeedAKnownVariable) {
  TensorModel model;
  auto first = model.addVar("x", {2, 3});
  model.setVarLowerBound("x", 0);
  model.setVarUpperBound("x", 10);
  EXPECT_EQ(first->lower(), 0);
  EXPECT_EQ(first->upper(), 10);
  EXPECT_EQ(*first->shape(), (Shape{2, 3}));

  // The name now leads to a new object with infinite bounds; nothing carries over from the
  // variable it replaces. Whoever still holds the old pointer keeps the old variable.
  auto second = model.addVar("x", {4});
  EXPECT_EQ(model.getVar("x"), second);
  EXPECT_EQ(second->lower(), -kInfinity);
  EXPECT_EQ(second->upper(), kInfinity);
  EXPECT_EQ(second->varClass(), NDVar::kContinuous);

  qarn_test::expectError([&] { model.setVarLowerBound("y", 1); }, ErrorKind::NameError,
                         "cannot set a bound of unknown tensor variable 'y'");
  qarn_test::expectError([&] { model.setVarUpperBound("z", 1); }, ErrorKind::NameError,
                         "cannot set a bound of unknown tensor variable 'z'");
  // The product is 2^80, which does not fit a 64-bit count.
  qarn_test::expectError([&] { model.addVar("big", {int64_t{1} << 40, int64_t{1} << 40}); },
                         ErrorKind::OverflowError, "shape has too many cells to be represented");
}

// A statement that changes each part of the tensor model many times, then
// fails: all comes back as the statement found it. The same changes in a
// statement that completes stay, and the next statement that fails takes
// back only its own.
TEST(TensorModel, AStatementTakenBackLeavesTheModelAsItFoundIt) {
  // Declared before the model, which is given a pointer to it, so that it is destroyed after the
  // model.
  StatementJournal journal;
  TensorModel model(&journal);
  auto x = model.addVar("x", {2});
  model.setVarLowerBound("x", 1);
  model.addObjective("o", scaled(1, x), 0);
  model.addConstraint("c", scaled(1, x), ">=", nullptr, coefficient(1));
  const NDExprPtr objectiveBefore = model.tensorObjective()->expression();
  const NDConPtr constraintBefore = model.tensorConstraints().at("c");

  // The rounds cover the different kinds of change: bounds set in place, "y" added and then
  // replaced, "c" replaced, "d" added, and the objective extended. As each is made three times,
  // taking back has to reach the state before the first change, not just undo the last.
  auto changeEverything = [&](int round) {
    for (int k = 0; k < 3; ++k) {
      model.setVarLowerBound("x", round + k);
      model.setVarUpperBound("x", 100 + round + k);
      model.addVar("y", {k + 1});
      model.addAuxVar(std::make_shared<NDVar>(std::make_shared<NDExpr>(x)));
      model.addObjective("o", scaled(k, x), 1);
      model.addConstraint("c", scaled(k, x), "<=", nullptr, coefficient(k));
      model.addConstraint("d", scaled(k, x), "<=", nullptr, coefficient(k));
    }
  };
  // The second pass completes, so the third has to return to what the second left, not to the
  // state the test began with.
  for (bool completes : {false, true, false}) {
    SCOPED_TRACE(completes);
    const double lower = x->lower();
    const double upper = x->upper();
    const uint64_t auxCount = model.auxCount();
    // The copied maps hold shared pointers, so the comparisons below ask for the same objects
    // back, not merely for equal ones.
    const auto variables = model.tensorVariables();
    const auto constraints = model.tensorConstraints();
    const NDExprPtr objective = model.tensorObjective()->expression();
    {
      StatementJournal::Unit unit(journal);
      changeEverything(completes ? 10 : 20);
      // Leaving the block without takeBack() keeps the changes, so the comparisons with the
      // earlier state are skipped.
      if (completes) continue;
      unit.takeBack();
    }
    EXPECT_EQ(x->lower(), lower);
    EXPECT_EQ(x->upper(), upper);
    EXPECT_EQ(model.auxCount(), auxCount);
    EXPECT_EQ(model.tensorVariables(), variables);
    EXPECT_EQ(model.tensorConstraints(), constraints);
    EXPECT_EQ(model.tensorObjective()->expression(), objective);
  }
  // Only the completed pass has left its mark: objective and constraint are other objects than at
  // the start, and the lower bound is the last one that pass set, 10 + 2 = 12.
  EXPECT_NE(model.tensorObjective()->expression(), objectiveBefore);
  EXPECT_NE(model.tensorConstraints().at("c"), constraintBefore);
  EXPECT_EQ(x->lower(), 12);
}

TEST(TensorModel, SenseCodes) {
  struct {
    const char* text;
    // The text has to match exactly: a leading blank, swapped characters or an empty text give 0,
    // which is no sense at all. "=" and "==" mean the same.
    int32_t code;
  } cases[] = {{">=", 1}, {"<=", 2}, {"==", 4}, {"=", 4}, {"=>", 0}, {" >=", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(senseCode(c.text), c.code) << '"' << c.text << '"';
}

TEST(TensorModel, ConstraintsShareTheMonomialsOfTheirExpression) {
  TensorModel model;
  auto x = model.addVar("x", {2});
  auto expr = scaled(3, x);
  auto rhs = coefficient(5);
  model.addConstraint("c", expr, "<=", nullptr, rhs);
  const NDConPtr& c = model.tensorConstraints().at("c");
  EXPECT_EQ(c->name(), "c");
  EXPECT_EQ(c->sense(), NDCon::kLessEqual);
  EXPECT_EQ(c->rhs(), rhs);
  EXPECT_EQ(c->lowerSide(), nullptr);
  // The constraint builds an expression of its own, but that expression holds the same monomial
  // objects. Adding monomials to one list is therefore separate, while changing a monomial shows
  // in both.
  EXPECT_NE(c->expression(), expr);
  EXPECT_EQ(c->expression()->monomials()[0], expr->monomials()[0]);
  expr->negate();  // an in-place change is seen through the constraint
  EXPECT_EQ(coefficientValue(c->expression()->monomials()[0]), -3);

  // The same name replaces the constraint. A null expression is accepted, and an unknown sense
  // text gives kNoSense instead of an error. The entry is looked up again below, since the
  // reference c was taken before the replacement.
  model.addConstraint("c", nullptr, "!=", nullptr, nullptr);
  EXPECT_EQ(model.tensorConstraints().at("c")->expression(), nullptr);
  EXPECT_EQ(model.tensorConstraints().at("c")->sense(), NDCon::kNoSense);
}

TEST(TensorModel, ObjectiveKeepsItsFirstSense) {
  TensorModel model;
  auto x = model.addVar("x", {2});
  auto first = scaled(1, x);
  model.addObjective("obj", first, 0);
  // A second objective does not replace the first: its monomials are appended, and its sense, 1,
  // is ignored in favour of the 0 given first.
  model.addObjective("other", scaled(2, x), 1);
  const NDObjPtr& objective = model.tensorObjective();
  EXPECT_EQ(objective->sense(), 0);
  const auto& monos = objective->expression()->monomials();
  ASSERT_EQ(monos.size(), 2u);
  EXPECT_EQ(monos[0], first->monomials()[0]);  // the first expression is shared
  EXPECT_EQ(coefficientValue(monos[1]), 2);
}

TEST(TensorModel, NamesParametersObjectiveFirstThenConstraintsByName) {
  TensorModel model;
  auto x = model.addVar("x", {2});
  auto objective = scaled(1, x);
  // Adding appends a second monomial and does not merge it with the first, although both are over
  // x. The objective therefore has two coefficients to name.
  objective->add(*scaled(2, x));
  model.addObjective("obj", objective, 0);
  model.nameParameters();
  const auto& monos = model.tensorObjective()->expression()->monomials();
  EXPECT_EQ(monos[0]->coefficientName(), "a_0");
  EXPECT_EQ(monos[1]->coefficientName(), "a_1");
  // The map holds the coefficient matrix itself, so a change to it is seen through the monomial as
  // well.
  EXPECT_EQ(model.parameters().at("a_1"), monos[1]->coefficient());

  // Every run names after the entries of earlier runs.
  model.nameParameters();
  // The second run gives a_2 and a_3 to the same two coefficients. The monomial carries only its
  // newest name, while the map keeps the old entries too, which makes four.
  EXPECT_EQ(monos[0]->coefficientName(), "a_2");
  EXPECT_EQ(model.parameters().size(), 4u);

  // A monomial names its coefficient before those inside its operands'
  // definitions; constraints follow in name order.
  auto aux = std::make_shared<NDVar>(scaled(7, x));
  aux->setAux(NDVar::kAuxiliary);
  model.addAuxVar(aux);
  // Added before "a" on purpose: the numbers below show that the order of adding does not count.
  model.addConstraint("b", scaled(8, aux), ">=", nullptr, coefficient(0));
  model.addConstraint("a", scaled(9, x), ">=", nullptr, coefficient(0));
  model.nameParameters();
  auto valueOf = [&](const std::string& name) {
    return model.parameters().at(name)->cells()[0]->constant();
  };
  // Four entries exist, so the objective takes a_4 and a_5. Constraint "a" follows with 9 as a_6,
  // then "b" with 8 as a_7, and last the 7 inside the definition of the operand of "b" as a_8.
  EXPECT_EQ(valueOf("a_6"), 9);
  EXPECT_EQ(valueOf("a_7"), 8);
  EXPECT_EQ(valueOf("a_8"), 7);

  // Byte-wise order of the names.
  std::vector<std::string> names;
  for (const auto& entry : model.parameters()) names.push_back(entry.first);
  EXPECT_EQ(names[0], "a_0");
  EXPECT_EQ(names[1], "a_1");
  EXPECT_EQ(names[2], "a_2");
  EXPECT_EQ(model.parameters().size(), 9u);
  model.nameParameters();  // 14 entries now
  names.clear();
  for (const auto& entry : model.parameters()) names.push_back(entry.first);
  // The fifth run adds a_9 to a_13. Compared byte by byte, "a_10" comes before "a_2", so walking
  // the map does not follow the order of numbering.
  EXPECT_EQ((std::vector<std::string>(names.begin(), names.begin() + 4)),
            (std::vector<std::string>{"a_0", "a_1", "a_10", "a_11"}));
}

TEST(NDMono, NegateCloneAndSubtract) {
  auto x = std::make_shared<NDVar>(std::vector<int64_t>{2});
  auto mono = std::make_shared<NDMono>();
  mono->addOperand(x);
  // A missing coefficient stays missing in the clone; it is not filled in with a 1.
  EXPECT_EQ(mono->clone()->coefficient(), nullptr);
  // There is no coefficient whose sign could change, so negating creates a 1 x 1 one holding -1.
  // Negating again turns it into 1 and does not remove it.
  mono->negate();
  ASSERT_NE(mono->coefficient(), nullptr);
  EXPECT_EQ(*mono->coefficient()->shape(), (Shape{1, 1}));
  EXPECT_EQ(coefficientValue(mono), -1);
  mono->negate();
  EXPECT_EQ(coefficientValue(mono), 1);

  mono->setOp(NDMono::kTranspose);
  mono->setCoefficient(coefficient(4), false);
  auto copy = mono->clone();
  // The coefficient is copied, so changing the clone leaves the original alone; the operands below
  // are shared.
  EXPECT_NE(copy->coefficient(), mono->coefficient());
  EXPECT_EQ(coefficientValue(copy), 4);
  EXPECT_FALSE(copy->coefficientOnLeft());
  EXPECT_EQ(copy->op(), NDMono::kTranspose);
  EXPECT_EQ(copy->operands()[0], x);

  NDExpr plain(x);
  NDExpr sum;
  // Subtracting appends negated copies. Had the monomial been shared, as constraints do, the
  // negation would have reached into plain, whose coefficient is still null below.
  sum.subtract(plain);
  ASSERT_EQ(sum.monomials().size(), 1u);
  EXPECT_EQ(coefficientValue(sum.monomials()[0]), -1);
  EXPECT_EQ(plain.monomials()[0]->coefficient(), nullptr);

  // An expression added to itself doubles.
  sum.add(sum);
  ASSERT_EQ(sum.monomials().size(), 2u);
  // The added monomial is a copy: the same object listed twice would be changed twice by one
  // negation.
  EXPECT_NE(sum.monomials()[0], sum.monomials()[1]);
  // Nothing cancels out: the two monomials with -1 stay, and their negated copies with 1 are
  // appended, which makes four.
  sum.subtract(sum);
  EXPECT_EQ(sum.monomials().size(), 4u);
  EXPECT_EQ(coefficientValue(sum.monomials()[3]), 1);
}

TEST(NDVar, DefinitionSharesTheMonomialsOfItsExpression) {
  auto x = std::make_shared<NDVar>(std::vector<int64_t>{2});
  auto expr = std::make_shared<NDExpr>(x);
  NDVar aux(expr);
  // A variable made from an expression has no shape yet, and one made from a shape has no
  // definition. A null expression gives an empty definition, not a null one.
  EXPECT_EQ(aux.shape(), nullptr);
  EXPECT_NE(aux.definition(), expr);
  EXPECT_EQ(aux.definition()->monomials()[0], expr->monomials()[0]);
  EXPECT_EQ(aux.varClass(), NDVar::kContinuous);
  EXPECT_TRUE(NDVar(NDExprPtr{}).definition()->monomials().empty());
  EXPECT_EQ(x->definition(), nullptr);
  EXPECT_EQ(x->values(), nullptr);
}

TEST(NDVar, LongChainsOfDefinitionsAreReleasedWithoutRecursion) {
  // Auxiliary variables each standing for an expression over the one before
  // (twice on every other link); only the last is held.
  auto x = std::make_shared<NDVar>(std::vector<int64_t>{2});
  auto first = std::make_shared<NDVar>(std::make_shared<NDExpr>(x));
  NDVarPtr last = first;
  for (int i = 0; i < 300000; ++i) {
    auto expr = std::make_shared<NDExpr>(last);
    // Two operands of one monomial then own the same variable, so the release must cope with a
    // link that is reached twice.
    if (i % 2) expr->monomials()[0]->addOperand(last);
    // The variable before is now kept alive only by the new definition, so dropping the last one
    // releases the chain link by link. Nested destructor calls, several for each of the 300000
    // links, could exhaust the stack.
    last = std::make_shared<NDVar>(expr);
  }
  // Started only now, so that the allocations made while building the chain do not count; the
  // release itself has to do without any.
  qarn_test::AllocationWatch watch;
  last.reset();
  watch.expectNone();
  // The test still holds the first variable, so the release has to stop there and leave its
  // definition whole.
  ASSERT_TRUE(first->definition());
  EXPECT_EQ(first->definition()->monomials()[0]->operands()[0], x);
  EXPECT_EQ(x.use_count(), 2);  // this test and the first definition
}

}  // namespace
