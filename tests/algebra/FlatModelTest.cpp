/*
 * Tests the flat model, which stores variables, constraints, objectives and SOS sets as named
 * records and splits each term into a linear row, quadratic products and a nonlinear rest. Tests
 * enter terms under a name and then read back the stored rows, bounds, indices and counters.
 * Entering a name again reuses its record, which several tests rely on to run many cases through
 * one constraint. Later tests cover the writer codes, auxiliary variables and the printed profile.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "AlgebraFixtures.h"
#include "ScratchDir.h"
#include "TestSupport.h"
#include "algebra/AuxVariable.h"
#include "algebra/FlatModel.h"
#include "values/AtomicFile.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Tuple.h"

using namespace core;
using qarn_test::makeTerm;

namespace {

class FlatModelTest : public ::testing::Test {
 protected:
  // The last two arguments are the priority and the start value, both 0 here.
  VarPtr addVar(const std::string& name, int32_t varClass = kContinuous) {
    return model.addVariable(name, varClass, Bound::minusInfinity(), Bound::plusInfinity(), 0, 0);
  }

  // The test framework builds a new fixture for each test, so indices and counters start over
  // every time.
  FlatModel model{"m"};
};

// Lists a row in its stored order, which puts the newest entry first. Comparisons with it
// therefore check the order as well as the coefficients.
std::vector<std::pair<std::string, double>> rowOf(const Cons& c) {
  std::vector<std::pair<std::string, double>> entries;
  for (const Nonzero& e : c.row()) entries.emplace_back(e.var->name(), e.coef);
  return entries;
}

using Row = std::vector<std::pair<std::string, double>>;

TEST_F(FlatModelTest, AddVariableAppliesBoundsAndStartValue) {
  // The start value 3 must reach both the current and the saved start value.
  VarPtr x = model.addVariable("x", kInteger, Bound::finite(1), Bound::finite(5), 0, 3);
  EXPECT_EQ(x->varClass(), kInteger);
  EXPECT_EQ(x->lower(), 1);
  EXPECT_EQ(x->upper(), 5);
  EXPECT_EQ(x->init(), 3);
  EXPECT_EQ(x->savedInit(), 3);
  EXPECT_EQ(x->index(), 0);
  EXPECT_EQ(addVar("y")->index(), 1);

  // The warning concerns the fractional part and not the type: priority 1.5 draws it, while 2,
  // also passed as a double, stays silent.
  qarn_test::VerbosityGuard verbose(1);
  EXPECT_EQ(qarn_test::captureStderr([&] {
              model.addVariable("p", 0, Bound::finite(0), Bound::finite(1), 1.5, 0);
            }),
            "Warning: variable priority has to be integral\n");
  EXPECT_EQ(qarn_test::captureStderr([&] {
              model.addVariable("q", 0, Bound::finite(0), Bound::finite(1), 2, 0);
            }),
            "");
}

TEST_F(FlatModelTest, ADuplicateNameReusesTheRecord) {
  VarPtr x = model.addVariable("x", kInteger, Bound::finite(0), Bound::finite(3), 0, 1);
  VarPtr y = addVar("y");
  model.addConstraint(nullptr, "c", kLowerOnly, 0, makeTerm({{2, {x}}, {1, {y}}}), 1, 0);
  ConsPtr c = model.getCons("c");

  // The second call overwrites bounds instead of tightening them: the lower bound widens from 0 to
  // -1 and the class changes, while the index stays 0.
  VarPtr again = model.addVariable("x", kContinuous, Bound::finite(-1), Bound::plusInfinity(), 0, 0);
  EXPECT_EQ(again, x);
  EXPECT_EQ(x->index(), 0);
  EXPECT_EQ(x->lower(), -1);
  EXPECT_EQ(x->upper(), kInfinity);
  EXPECT_EQ(x->varClass(), kContinuous);
  // The repeated x used up no index, so after x = 0 and y = 1 the next variable gets 2.
  EXPECT_EQ(addVar("z")->index(), 2);
  EXPECT_EQ(rowOf(*c), (Row{{"y", 1}, {"x", 2}}));

  // A row entered again replaces its content in the same record.
  model.addConstraint(nullptr, "c", kUpperOnly, 0, makeTerm({{5, {y}}}), 0, 7);
  EXPECT_EQ(model.getCons("c"), c);
  EXPECT_EQ(rowOf(*c), (Row{{"y", 5}}));
  EXPECT_EQ(c->boundKind(), kUpperOnly);
  // The row was entered with a lower value of 0, but an upper-only row stores minus infinity
  // there.
  EXPECT_EQ(c->lower(), -kInfinity);
  // Replacing the row must also unlink its old entries from the columns. Otherwise x would keep an
  // entry of a row that no longer mentions it, and the count would not fall to 1.
  EXPECT_EQ(x->columnLength(), 0);
  EXPECT_EQ(model.nonzeroCount(), 1);
  EXPECT_EQ(c->index(), 0);
  EXPECT_EQ(model.constraints().size(), 1u);

  ObjPtr o = model.addObjective("o", makeTerm({{1, {x}}}, 2));
  o->setSense(Obj::kMaximize);
  // The same record comes back with everything reset: the sense returns to minimize and the
  // constant goes from 2 to 0.
  EXPECT_EQ(model.addObjective("o", makeTerm({{3, {y}}})), o);
  EXPECT_EQ(o->toString(), "minimize 3*y");
  EXPECT_EQ(o->constant(), 0);
  EXPECT_EQ(model.objNonzeroCount(), 1);
}

TEST_F(FlatModelTest, RenumberGivesDenseIndicesInIndexOrder) {
  VarPtr a = addVar("a"), b = addVar("b"), c = addVar("c");
  // Indices 7, 3 and 5 sort as b, c, a, which then become 0, 1 and 2.
  a->setIndex(7);
  b->setIndex(3);
  c->setIndex(5);
  model.renumber();
  EXPECT_EQ(b->index(), 0);
  EXPECT_EQ(c->index(), 1);
  EXPECT_EQ(a->index(), 2);
  EXPECT_EQ(model.varByIndex(2), a);
  EXPECT_EQ(model.varByIndex(9), nullptr);

  auto outside = std::make_shared<Var>("@@t_flatten_0");
  // A variable made elsewhere gets the next free index, 3. A name already taken is refused and the
  // stored record stays.
  EXPECT_TRUE(model.enterVariable(outside));
  EXPECT_EQ(outside->index(), 3);
  EXPECT_FALSE(model.enterVariable(std::make_shared<Var>("a")));
  EXPECT_EQ(model.variables().at("a"), a);
}

TEST_F(FlatModelTest, RowsFromTerms) {
  VarPtr x = addVar("x"), y = addVar("y");
  VarPtr aux = qarn_test::makeAux("aux", makeTerm({{1, {y}}}));

  // Only a constant: no row, no nonlinear part; the constant is dropped.
  model.addConstraint(nullptr, "k", kLowerOnly, 0, makeTerm({}, 4), 1, 0);
  EXPECT_EQ(model.getCons("k")->rowLength(), 0);
  EXPECT_FALSE(model.getCons("k")->nonlinear());

  model.setPresolveLevel(3);
  // At this level x + x is merged to 2*x. In the next case x - x leaves an empty row, yet the
  // constraint itself still exists.
  model.addConstraint(nullptr, "twice", kLowerOnly, 0, makeTerm({{1, {x}}, {1, {x}}}), 0, 0);
  EXPECT_EQ(rowOf(*model.getCons("twice")), (Row{{"x", 2}}));
  model.addConstraint(nullptr, "none", kLowerOnly, 0, makeTerm({{1, {x}}, {-1, {x}}}), 0, 0);
  EXPECT_EQ(rowOf(*model.getCons("none")), Row{});
  model.addConstraint(nullptr, "zero", kLowerOnly, 0, makeTerm({{0, {y}}}), 0, 0);
  // A coefficient given as 0 is kept as an entry; only a sum that cancels to 0 is removed.
  EXPECT_EQ(rowOf(*model.getCons("zero")), (Row{{"y", 0}}));

  // The term is split up: 3*x goes to the linear row, while the cubic product and the constant go
  // to the nonlinear part. The auxiliary variable is replaced there by its definition, so 4*aux
  // shows as 4*y.
  model.addConstraint(nullptr, "cubic", kLowerOnly, 0,
                      makeTerm({{2, {x, y, x}}, {3, {x}}, {4, {aux}}}, 1), 0, 0);
  ConsPtr cubic = model.getCons("cubic");
  EXPECT_EQ(rowOf(*cubic), (Row{{"x", 3}}));
  ASSERT_TRUE(cubic->nonlinear());
  EXPECT_EQ(cubic->nonlinear()->toString(), "2*x*x*y +4*y +1");
  EXPECT_TRUE(cubic->quadratics().empty());

  // Two indicators compete here, x for one and y for zero. Neither enters the products, and x*y
  // with coefficient 2 is kept as a quadratic entry.
  model.addConstraint(nullptr, "ind", kEqualBounds, 0,
                      makeTerm({{1, {x}, kIndicatorOne}, {1, {y}, kIndicatorZero}, {2, {x, y}}}),
                      1, 1);
  ConsPtr ind = model.getCons("ind");
  EXPECT_EQ(ind->indicatorVar(), y);  // the later indicator wins
  EXPECT_FALSE(ind->indicatorValue());
  ASSERT_EQ(ind->quadratics().size(), 1u);
  EXPECT_EQ(ind->quadratics()[0].coef, 2);
}

// Linear rows and objectives are stored without a simplified copy; the rows
// must still be those of the simplification at each presolve level followed
// by the row merge.
TEST_F(FlatModelTest, LinearRowsAtEachPresolveLevel) {
  VarPtr x = addVar("x"), y = addVar("y"), z = addVar("z");
  // x already heads its column with a row of its own.
  model.addConstraint(nullptr, "other", kLowerOnly, 0, makeTerm({{7, {x}}}), 0, 0);
  struct {
    int32_t level;
    std::initializer_list<qarn_test::Summand> term;
    Row row;  // newest first
  } cases[] = {
      // summed in order of first appearance, sums of exactly 0 dropped
      {0, {{1, {x}}, {2, {y}}, {-1, {x}}, {3, {z}}, {1, {y}}}, {{"z", 3}, {"y", 3}}},
      {0, {{1, {x}}, {1, {y}}, {-1, {x}}, {1, {x}}}, {{"y", 1}, {"x", 1}}},
      {1, {{0, {x}}, {1, {y}}, {-2, {y}}}, {{"y", -1}}},
      {0, {{1, {x}}, {-1, {x}}}, {}},
      // merged one by one: a sum of 0 goes at once, a coefficient 0 stays
      {2, {{1, {x}}, {1, {y}}, {-1, {x}}, {1, {x}}}, {{"x", 1}, {"y", 1}}},
      {2, {{0, {x}}, {1, {y}}, {2, {y}}}, {{"y", 3}, {"x", 0}}},
      {3, {{1, {z}}, {-1, {z}}, {1, {y}}, {-1, {y}}, {5, {x}}}, {{"x", 5}}},
  };
  // In the first case x sums to 0 and is dropped, y gives 2 + 1 = 3 and z stays 3; newest first
  // that reads z, y. At level 2 the terms x, y, -x, x remove x at the third step and add it again
  // after y, so x comes first.
  for (const auto& c : cases) {
    model.setPresolveLevel(c.level);
    model.addConstraint(nullptr, "c", kLowerOnly, 0, makeTerm(c.term), 0, 0);
    EXPECT_EQ(rowOf(*model.getCons("c")), c.row) << "level " << c.level;
    // The objective gets the same term and must end up with the same row as the constraint.
    ObjPtr o = model.addObjective("o", makeTerm(c.term));
    Row objectiveRow;
    for (const NonzeroObj& e : o->row()) objectiveRow.emplace_back(e.var->name(), e.coef);
    EXPECT_EQ(objectiveRow, c.row) << "objective, level " << c.level;
  }
  EXPECT_EQ(rowOf(*model.getCons("other")), (Row{{"x", 7}}));
  // The names c and o are reused in each pass, so the column of x holds just two constraint
  // entries: the one in other and the one from the last case.
  EXPECT_EQ(x->columnLength(), 2);
}

TEST_F(FlatModelTest, BoundKindsOfRows) {
  VarPtr x = addVar("x");
  // The stored kind follows the values when both sides count: a range from 2 to 2 becomes an
  // equality, and an equality given 1 and 9 becomes a range. One-sided kinds ignore the other
  // value and store an infinity.
  struct {
    int32_t kind;
    double lower, upper;
    BoundKind stored;
    double storedLower, storedUpper;
  } cases[] = {
      {kLowerOnly, 1, 9, kLowerOnly, 1, kInfinity},
      {kUpperOnly, 1, 9, kUpperOnly, -kInfinity, 9},
      {kRangeBounds, 1, 9, kRangeBounds, 1, 9},
      {kRangeBounds, 2, 2, kEqualBounds, 2, 2},
      {kEqualBounds, 1, 9, kRangeBounds, 1, 9},
      {kEqualBounds, 3, 3, kEqualBounds, 3, 3},
  };
  for (const auto& c : cases) {
    model.addConstraint(nullptr, "c", c.kind, 6, makeTerm({{1, {x}}}), c.lower, c.upper);
    ConsPtr cons = model.getCons("c");
    EXPECT_EQ(cons->boundKind(), c.stored) << c.kind;
    EXPECT_EQ(cons->lower(), c.storedLower) << c.kind;
    EXPECT_EQ(cons->upper(), c.storedUpper) << c.kind;
    EXPECT_EQ(cons->flags(), 6u);
  }
  for (int32_t bad : {0, 5, 6, -1}) {
    qarn_test::expectError(
        [&] { model.addConstraint(nullptr, "bad", bad, 0, makeTerm({{1, {x}}}), 0, 0); },
        ErrorKind::ValueError, fmt::format("unsupported bound kind {} for constraint bad", bad));
  }
  // The bad kind is refused before any record is made under that name.
  EXPECT_FALSE(model.hasCons("bad"));
}

TEST_F(FlatModelTest, Objectives) {
  VarPtr x = addVar("x"), y = addVar("y");
  ObjPtr constant = model.addObjective("k", makeTerm({}, 5));
  // Unlike a constraint, an objective keeps the constant of its term.
  EXPECT_EQ(constant->constant(), 5);
  EXPECT_EQ(constant->rowLength(), 0);
  EXPECT_FALSE(constant->nonlinear());
  EXPECT_EQ(constant->sense(), Obj::kMinimize);

  qarn_test::expectError(
      [&] { model.addObjective("ind", makeTerm({{1, {x}}, {1, {y}, kIndicatorOne}})); },
      ErrorKind::FatalError, "indicator not allowed");
  // The refusal leaves nothing behind, neither the objective nor an entry for x, which stands
  // before the indicator in the term.
  EXPECT_FALSE(model.hasObjective("ind"));
  EXPECT_EQ(model.objNonzeroCount(), 0);

  // The constant is held by the record only, not also by the nonlinear part.
  ObjPtr nonlinear = model.addObjective("nl", makeTerm({{1, {x}, kExp}, {2, {y}}}, 3));
  EXPECT_EQ(nonlinear->constant(), 3);
  ASSERT_TRUE(nonlinear->nonlinear());
  EXPECT_EQ(nonlinear->nonlinear()->constant(), 0);
  EXPECT_EQ(nonlinear->nonlinear()->toString(), "e^(x)");
  EXPECT_EQ(nonlinear->bodyText(), "e^(x) +2*y");
  // x occurs only inside the exponential, so use in a nonlinear part has to count as use.
  EXPECT_TRUE(x->used());

  // The linear parts 2*x and 3*x are merged to 5*x, while x*y is held apart as one quadratic
  // entry.
  ObjPtr quadratic = model.addObjective("q", makeTerm({{1, {x, y}}, {2, {x}}, {3, {x}}}));
  EXPECT_EQ(quadratic->bodyText(), "x*y +5*x");
  EXPECT_EQ(quadratic->quadratics().size(), 1u);
  EXPECT_TRUE(model.getObjective("q"));
  EXPECT_FALSE(model.getObjective("nope"));
}

TEST_F(FlatModelTest, SosSets) {
  VarPtr x = addVar("x"), y = addVar("y"), z = addVar("z");
  EXPECT_FALSE(model.hasSos());
  // The call returns 3 for three new members, but 0 below when the set is entered again.
  EXPECT_EQ(model.addSos("s", 2, makeTerm({{1, {x}}, {2, {y}}, {2, {z}}}), 1.5), 3);
  EXPECT_TRUE(model.hasSos());
  // This reference is read again after the second addSos, which therefore has to refill the same
  // record and not replace it.
  const SOSet& set = *model.sosSets().at("s");
  EXPECT_EQ(set.type(), 2);
  ASSERT_EQ(set.members().size(), 3u);
  EXPECT_EQ(set.members()[0].var, z);
  EXPECT_EQ(set.members()[2].var, x);
  EXPECT_TRUE(x->used());  // the store marks the members used
  EXPECT_EQ(model.addSos("s", 1, makeTerm({{1, {x}}, {2, {y}}}), 4), 0);
  EXPECT_EQ(set.members().size(), 2u);
  EXPECT_EQ(set.type(), 1);
}

TEST_F(FlatModelTest, CountersAndNameWidths) {
  // The three counters advance independently: two steps each for auxiliary variables and
  // constraints, one for powers.
  for (int i = 0; i < 2; ++i) {
    model.advanceAuxVariableCounter();
    model.advanceAuxConstraintCounter();
  }
  model.advancePowerAuxCounter();
  EXPECT_EQ(model.auxVariableCounter(), 2);
  EXPECT_EQ(model.auxConstraintCounter(), 2);
  EXPECT_EQ(model.powerAuxCounter(), 1);

  // Indexed by writer code, 0 to 6; code 7 is refused.
  const int32_t widths[] = {17, 4096, 9, 17, 256, 256, 256};
  for (int32_t code = 0; code <= 6; ++code) EXPECT_EQ(model.nameWidth(code), widths[code]);
  qarn_test::expectError([&] { model.nameWidth(7); }, ErrorKind::ValueError,
                         "unknown writer code 7");
  model.setNameWidth(20);
  // The reported width is one more than the length set.
  EXPECT_EQ(model.nameWidth(0), 21);
}

TEST_F(FlatModelTest, WriteSwitch) {
  AtomicFile file("/dev/null");
  // Writing a model without objectives and constraints changes the model itself: the default
  // objective stays in it afterwards.
  std::string err = qarn_test::captureStderr([&] { model.write(file, kWriteNl, ""); });
  EXPECT_EQ(err,
            "Warning: Empty objective and constraint(maybe after presolve), add zero objective "
            "as default.\n");
  ASSERT_TRUE(model.hasObjective("_QARN_default_zero_obj"));
  EXPECT_EQ(model.getObjective("_QARN_default_zero_obj")->sense(), Obj::kMinimize);
  // The binary code throws, and without the warning, because the default objective from the first
  // write is still there.
  err = qarn_test::captureStderr([&] { EXPECT_ANY_THROW(model.write(file, kWriteNlBinary, "")); });
  EXPECT_EQ(err, "");

  struct {
    int32_t code;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {8, ErrorKind::ValueError, "unknown writer code 8"},
  };
  for (const auto& c : cases)
    qarn_test::expectError([&] { model.write(file, c.code, ""); }, c.kind, c.message);

  // The LP codes and the MPS code reach their writers.
  qarn_test::ScratchDir dir;
  const std::string path = (dir / "switch").string();
  for (int32_t code : {kWriteLp, kWriteLpVariant4, kWriteMps}) {
    AtomicFile out(path);
    model.write(out, code, "");
    // The file is committed before it is read back, and all three codes share one path, so each
    // pass must replace the previous content.
    out.commit();
    std::ifstream in(path);
    std::string head;
    std::getline(in, head);
    // Four characters tell the formats apart: the LP codes start with a backslash comment, MPS
    // with NAME.
    EXPECT_EQ(head.substr(0, 4), code == kWriteMps ? "NAME" : "\\Pro") << code;
  }
}

TEST_F(FlatModelTest, AuxiliaryVariables) {
  // Seven steps make the number in the next name recognisable as the counter value.
  for (int i = 0; i < 7; ++i) model.advanceAuxVariableCounter();
  VarPtr first;
  makeAuxVariable(model, "c", "_a", kAuxiliary, Bound::minusInfinity(), Bound::plusInfinity(),
                  first);
  // The name is @@, the owner, the suffix, an underscore and the counter, which then advances; the
  // next variable gets 8.
  EXPECT_EQ(first->name(), "@@c_a_7");
  EXPECT_EQ(first->varClass(), kAuxiliary);
  EXPECT_EQ(model.variables().at("@@c_a_7"), first);

  EntryPtr entry = makeAuxVariableEntry(model, "c", "_b", kBinary, Bound::finite(0),
                                        Bound::finite(1));
  EXPECT_EQ(entry->asVar()->name(), "@@c_b_8");
  EXPECT_EQ(entry->asVar()->upper(), 1);
  ASSERT_EQ(entry->key().size(), 1u);
  // The entry's key is the variable's name without the leading @@.
  EXPECT_EQ(entry->key()[0]->asString(), "c_b_8");
  EXPECT_EQ(model.auxVariableCounter(), 9);
}

TEST_F(FlatModelTest, ProfileCountsTheModel) {
  VarPtr x = addVar("x");
  model.addVariable("@@a_1", kAuxiliary, Bound::minusInfinity(), Bound::plusInfinity(), 0, 0);
  model.addConstraint(nullptr, "c", kLowerOnly, 0, makeTerm({{1, {x}}}), 0, 0);
  // The auxiliary variable is part of the total of 2 and is also given in brackets.
  EXPECT_EQ(qarn_test::captureStdout([&] { model.printProfile(); }),
            "Profile.\n - Input     : m\n - # vars    : 2 (1 aux. vars)\n - # conss   : 1\n"
            " - # NZs     : 1\n - # objs    : 0\n");
}

}  // namespace
