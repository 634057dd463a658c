// Constraint statements: rows, bounds, ranges, their names and registration,
// lists and blocks, rows between term matrices, and the errors.
#include <string>
#include <vector>

#include "ConstraintsFixture.h"
#include "frontend/BaseParser.h"
#include "interp/ConstraintRegistry.h"

namespace core {
namespace {

// Runs constraint statements as model text and reads back what they left behind: rows in the
// model, moved variable bounds, symbol entries and records under "_con". The constructor declares
// x, y and z with lower bound 0. State builds up within a test, so later statements meet the
// bounds and names of earlier ones and their order matters. Tests that need rows from one-variable
// relations raise the presolve level to 1 first, because at level 0 such a relation moves a bound
// and makes no row.
class ConstraintStatementsTest : public ModelTest {
 public:
  ConstraintStatementsTest() { run("var x >= 0; var y >= 0; var z >= 0;"); }

  // The names of the records filed under "_con", in number order.
  std::vector<std::string> registered() {
    std::vector<std::string> names;
    // Names come from the filed records, not from the row store, so a range that became a bound is
    // listed here although rowNames() lacks it.
    for (const EntryPtr& entry : symbol("_con")->entries()) names.push_back(entry->asCons()->name());
    return names;
  }
};

TEST_F(ConstraintStatementsTest, ASmallModel) {
  run("subto c: { x + 2*y >= 1; x + y <= 4; 2*z >= 6 }\n"
      "subto r: 1 <= x + y <= 5;\n"
      "subto b: 2 <= z <= 7;\n"
      "subto x - y <= 2;\n"
      "maximize profit: 3*x + y;");
  // Rows come back in name order, with '_' sorting before 'c'; registered() below gives statement
  // order instead, which puts the anonymous row last.
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"_QARN_ANON_CONS_1_1", "c_1", "c_2", "r_1"}));
  // Rows list their entries newest first.
  EXPECT_EQ(rowText("c_1"), "x +2*y >= 1");
  EXPECT_EQ(rowText("c_2"), "y +x <= 4");
  EXPECT_EQ(rowText("r_1"), "1 <= y +x <= 5");
  EXPECT_EQ(rowText("_QARN_ANON_CONS_1_1"), "-y +x <= 2");
  // 2*z >= 6 gives 6/2 = 3, and the later range 2 <= z <= 7 cannot loosen that: its 2 is dropped
  // and only its 7 takes effect.
  EXPECT_EQ(var("z").lower(), 3);
  EXPECT_EQ(var("z").upper(), 7);
  // The range b has a record although it made no row, while the plain relation 2*z >= 6 has none.
  EXPECT_EQ(registered(),
            (std::vector<std::string>{"c_1", "c_2", "r_1", "b_1", "_QARN_ANON_CONS_1_1"}));
  // Record 4 is b_1. An index of -1 together with the presolved flag marks a record that has no
  // row in the model.
  EXPECT_EQ(instance_.constraints().find(4)->index(), -1);
  EXPECT_TRUE(instance_.constraints().find(4)->presolved());
  EXPECT_EQ(printed("print _ncons;"), "5\n");
  // The count is 2 for a block of three members, since the third became a bound on z and left no
  // entry.
  EXPECT_EQ(printed("print c;"),
            "Name  : c\nType  : Constraint\nCount : 2\nEntries:\n"
            "    [1] -> x +2*y >= 1\n    [2] -> y +x <= 4\n");
  const std::string b = printed("print b;");
  // The search from the end picks out the last indented line, so the check does not depend on the
  // lines printed before it.
  EXPECT_EQ(b.substr(b.rfind("\n    ")),
            "\n    This constraint may have been transformed into variable bound(s) by presolve\n");
  EXPECT_EQ(printed("print profit;"),
            "Name  : profit\nType  : Objective\nIndex : Pseudo: |0|{}\nEntries:\n"
            "    maximize y +3*x\n");
}

TEST_F(ConstraintStatementsTest, OneVariableRelationsBecomeBoundsAtPresolveLevelZero) {
  run("var u; var v; var w; var k integer;");
  run("subto c: { 2*x >= 6; x + y >= 1; -2*u >= 6; 3*v = 6; x >= 1; 2.5*k <= 5 }");
  // 2*x >= 6 raises the lower bound to 3, and the later x >= 1 is looser and changes nothing.
  EXPECT_EQ(var("x").lower(), 3) << "bounds only move inward";
  // Dividing by the negative coefficient turns the relation round: -2*u >= 6 becomes u <= -3.
  EXPECT_EQ(var("u").upper(), -3);
  EXPECT_EQ(var("v").lower(), 2);
  EXPECT_EQ(var("v").upper(), 2);
  EXPECT_EQ(var("k").upper(), 2);
  // Bounds take no name: the only row is the first one.
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"c_1"}));
  EXPECT_EQ(rowText("c_1"), "y +x >= 1");

  // A relation or range that would cross its variable's other bound stays a
  // row, named and registered as rows are; one crossing by rounding alone
  // fixes its variable.
  run("subto f: { x <= 2; 2*x == 4; 3 <= -x <= 4; 0.1*x <= 0.3 }");
  // At this point x is at least 3. The first member asks for at most 2, the second for exactly 2
  // and the third for a value from -4 to -3, so all three stay rows. The fourth becomes a bound
  // and uses no number.
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"c_1", "f_1", "f_2", "f_3"}));
  EXPECT_EQ(rowText("f_1"), "x <= 2");
  EXPECT_EQ(rowText("f_2"), "2*x = 4");
  EXPECT_EQ(rowText("f_3"), "3 <= -x <= 4");
  EXPECT_EQ(var("x").lower(), 3);
  // In doubles 0.3/0.1 comes out just under 3, below the lower bound by rounding alone, so the
  // upper bound is set to 3 and x is fixed.
  EXPECT_EQ(var("x").upper(), 3);
  EXPECT_EQ(registered(), (std::vector<std::string>{"c_1", "f_1", "f_2", "f_3"}));

  setPresolveLevel(1);
  run("subto d: 2*z >= 6;");
  EXPECT_EQ(rowText("d_1"), "2*z >= 6");
  // The row keeps the relation unscaled: its bound is 6 with coefficient 2, not 3 as it would be
  // for a variable bound.
  EXPECT_EQ(row("d_1").lower(), 6);
  // Ranges in one variable are bounds whatever the level, with a record.
  run("subto e: 1 <= -w <= 5;");
  // Negating 1 <= -w <= 5 swaps the two sides, which gives -5 <= w <= -1.
  EXPECT_EQ(var("w").lower(), -5);
  EXPECT_EQ(var("w").upper(), -1);
  EXPECT_EQ(registered().back(), "e_1");
}

TEST_F(ConstraintStatementsTest, RangesAndTheirDirections) {
  setPresolveLevel(1);
  // Three forms are brought to one shape: a range written downwards is turned to put its lower
  // side first, equal sides make an equation, and a constant in the middle moves to both sides, so
  // 2 <= x + y + 1 <= 4 becomes 1 <= x + y <= 3.
  run("subto r: { 5 >= x + y >= 1; 1 <= x + y <= 1; 2 <= x + y + 1 <= 4 }");
  EXPECT_EQ(rowText("r_1"), "1 <= y +x <= 5");
  EXPECT_EQ(rowText("r_2"), "y +x = 1");
  EXPECT_EQ(rowText("r_3"), "1 <= y +x <= 3");
  EXPECT_EQ(keys("r"), (std::vector<std::string>{"[1]", "[2]", "[3]"}));
  EXPECT_EQ(row("r_1").indexTuple()->toString(1, false), "[1]");
}

TEST_F(ConstraintStatementsTest, NamesCountersAndKeys) {
  setPresolveLevel(1);
  // Level 1 keeps x >= 1 and y >= 1 as rows. Each unnamed statement takes the next anonymous
  // number, and the members of the second one are numbered within it, which gives the suffix _2_2.
  run("subto x + y >= 1; subto { x >= 1; y >= 1 }");
  EXPECT_TRUE(symbol("_QARN_ANON_CONS_1"));
  EXPECT_TRUE(symbol("_QARN_ANON_CONS_2"));
  EXPECT_TRUE(model().hasConstraint("_QARN_ANON_CONS_2_2"));

  run("subto a: x >= 1 and y >= 1 and z >= 1;");
  EXPECT_EQ(keys("a"), (std::vector<std::string>{"[1]", "[2]", "[3]"}));
  run("subto f {i in 1..2}: x + y >= i, scale;");
  EXPECT_EQ(keys("f"), (std::vector<std::string>{"[1]", "[2]"}));
  EXPECT_EQ(row("f_2").indexTuple()->toString(1, false), "[2]");
  // The attribute after the relation applies to the row of each index; the second row shows that
  // it is not used up by the first.
  EXPECT_EQ(row("f_2").flags(), 1u);
  // The and-counter restarted after each list, the block counter after each statement.
  run("subto g: { x >= 1 and y >= 1; z >= 1 }");
  // A block member that is itself an "and" list gets a two-part key, block number first: x >= 1 is
  // [1, 1] and y >= 1 is [1, 2]. The single relation z >= 1 has only its block number.
  EXPECT_EQ(keys("g"), (std::vector<std::string>{"[1, 1]", "[1, 2]", "[2]"}));

  // A failing member leaves no binding behind.
  expectFailure("subto h: x >= 1 and \"a\" + x >= 1;", ErrorKind::TypeError,
                "unsupported operand type(s) for +: 'string' and 'term'");
  EXPECT_EQ(instance_.parser().bindingCount(), 0u);
  run("subto k: { x >= 2; y >= 2 }");
  // The statement h failed in its second member, after the counter had moved on. Keys that start
  // at [1] here show that the failure did not carry its count over.
  EXPECT_EQ(keys("k"), (std::vector<std::string>{"[1]", "[2]"}));
}

// Terms whose monomials all cancel count as terms without variables.
TEST_F(ConstraintStatementsTest, RelationsWithoutVariables) {
  // With p at -1, x + p*x cancels to 0, so each member comes down to a comparison of constants
  // that holds, such as 0 <= 1. They are dropped without a row or a record.
  run("param p := -1;"
      "subto c: { 1 <= 2; 3 = 3; 2 != 3; 1 <= 2 <= 3; x - x >= 0; x + p*x <= 1;"
      "  2*y - y - y = 0; x - x != 1; 0 <= z - z <= 1; x*y - y*x <= 0 }");
  EXPECT_TRUE(rowNames().empty());
  EXPECT_TRUE(registered().empty());
  // Three cases are told apart: a false relation between constants, a range whose constant middle
  // lies outside its sides (2 <= 1 <= 3), and a range whose lower side exceeds its upper (5 and
  // 1), which is refused even when the middle holds variables. The empty sum in e2 counts as 0,
  // leaving 1 <= 0.
  const struct {
    const char* statement;
    const char* message;
  } cases[] = {
      {"subto e1: 0 >= 1;", "empty LHS, constraint trivially violated"},
      {"subto e2: (sum {i in 1 to 0} x) + 1 <= 0;", "empty LHS, constraint trivially violated"},
      {"subto e3: 3 != 3;", "empty LHS, constraint trivially violated"},
      {"subto e4: 2 <= 1 <= 3;", "empty term with nonempty LHS/RHS, constraint trivially violated"},
      {"subto e5: 5 <= x + y <= 1;", "LHS/RHS contradiction, constraint trivially violated"},
      {"subto e6: 5 <= x <= 1;", "LHS/RHS contradiction, constraint trivially violated"},
      {"subto e7: 5 <= -x <= 1;", "LHS/RHS contradiction, constraint trivially violated"},
      {"subto e8: x - x >= 1;", "empty LHS, constraint trivially violated"},
      {"subto e9: y + p*y = 1;", "empty LHS, constraint trivially violated"},
      {"subto e10: x - x != 0;", "empty LHS, constraint trivially violated"},
      {"subto e11: 1 <= z - z <= 2;",
       "empty term with nonempty LHS/RHS, constraint trivially violated"},
  };
  for (const auto& c : cases) expectFailure(c.statement, ErrorKind::BoundError, c.message);
}

TEST_F(ConstraintStatementsTest, RowsBetweenTermMatrices) {
  // The presolve level is still 0 here, yet cells with one variable become rows: relations between
  // matrices do not turn into bounds.
  run("var w(2) >= 0; subto m: w <= [1; 2]; subto n: [1; 2] <= w + 1; subto p: 1 <= w;");
  EXPECT_EQ(rowText("m_1"), "w[0, 0] <= 1");
  EXPECT_EQ(rowText("m_2"), "w[1, 0] <= 2");
  // Here the matrix of constants is on the left, so the right side is subtracted from it: 1 - (w +
  // 1) <= 0 leaves -w <= 0, and the second cell, 2 - (w + 1) <= 0, leaves -w <= -1.
  EXPECT_EQ(rowText("n_1"), "-w[0, 0] <= 0");
  EXPECT_EQ(rowText("n_2"), "-w[1, 0] <= -1");
  // A constant on the left turns the relation round.
  EXPECT_EQ(rowText("p_2"), "w[1, 0] >= 1");
  // A matrix literal of variables is a term matrix as a side and as the middle of a range.
  run("subto q: [x, y] <= [4, 3]; subto g: 1 <= [x; 2*y] <= 3;");
  EXPECT_EQ(rowText("q_1"), "x <= 4");
  EXPECT_EQ(rowText("q_2"), "y <= 3");
  EXPECT_EQ(rowText("g_2"), "1 <= 2*y <= 3");
  // Matrix rows go to the model without a record, so "_con" and _ncons stay empty and the symbol m
  // exists with no entries.
  EXPECT_TRUE(registered().empty());
  EXPECT_EQ(printed("print _ncons;"), "0\n");
  EXPECT_TRUE(symbol("m")->entries().empty());

  run("var X(2, 2); subto r: 0 <= X + [1, 2; 3, 4] <= 10; subto s: [1, 2; 3, 4] <= X <= 5;");
  // Each cell's constant moves to both sides. The first cell has 1, so 0 and 10 become -1 and 9;
  // the fourth has 4, which gives -4 and 6.
  EXPECT_EQ(rowText("r_1"), "-1 <= X[0, 0] <= 9");
  EXPECT_EQ(rowText("r_4"), "-4 <= X[1, 1] <= 6");
  // Cells are numbered row by row, so the second is X[0, 1]. It takes its own lower side 2, while
  // the scalar upper side 5 serves each cell.
  EXPECT_EQ(rowText("s_2"), "2 <= X[0, 1] <= 5");
}

// The attributes written after a conditional list over a constant condition
// go with the relations of the branch it chooses.
TEST_F(ConstraintStatementsTest, AttributesOfAConditionalListGoWithItsRelations) {
  run("param p := 2;"
      "subto a: if p > 1 then x + y <= 4 end, separate;"
      "subto b: if p < 1 then x + y <= 4 else x + z >= 1 and y + z <= 5, scale end, checkonly;");
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"a_1", "b_1", "b_2"}));
  EXPECT_EQ(row("a_1").flags(), Cons::kUserCut);
  EXPECT_EQ(row("b_1").flags(), Cons::kLazy);
  // The second relation carries scale from inside the branch as well as checkonly from after the
  // list; b_1 has only the latter.
  EXPECT_EQ(row("b_2").flags(), Cons::kLazy | 1u);
  // Such a list is a member of an "and" list too.
  run("subto c: x + y <= 4 and if p > 1 then x - y <= 1 end and if p < 1 then y <= 1 end;");
  EXPECT_EQ(rowText("c_2"), "-y +x <= 1");
  // The last condition is false and has no else, so that member adds nothing: three rows from
  // before plus two from c.
  EXPECT_EQ(rowNames().size(), 5u);
}

TEST_F(ConstraintStatementsTest, StatementsThatWouldLoseTheirVariablesAreRefused) {
  // The shapes matter to the cases: three constants fit neither the two cells of w nor the four of
  // X.
  run("var w(2) >= 0; var X(2, 2);");
  const struct {
    const char* statement;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"subto e1: w <= [1, 2, 3];", ErrorKind::ShapeError,
       "terms involved in matrix subtraction must have same shape"},
      {"subto e2: w <= x;", ErrorKind::ValueError,
       "the right side of a relation with a term matrix must not hold variables"},
      {"subto e3: x + 1 >= w;", ErrorKind::ValueError,
       "the left side of a relation with a term matrix must not hold variables"},
      {"subto e4: x <= y <= 3;", ErrorKind::ValueError,
       "the lower side of a range must not hold variables"},
      {"subto e5: 0 <= X <= [1, 2, 3];", ErrorKind::ShapeError,
       "the upper side of a range has 3 cells, fewer than the 4 it bounds"},
      {"subto e6: x <= X <= 3;", ErrorKind::ValueError,
       "the lower side of a range must not hold variables"},
      {"subto e7: w != [1; 2];", ErrorKind::NotImplementedError,
       "constraints with \"!=\" are not implemented"},
      {"subto e8: x != 3;", ErrorKind::ValueError, "!= only work on integer or binary value"},
  };
  const size_t rows = model().constraints().size();
  for (const auto& c : cases) expectFailure(c.statement, c.kind, c.message);
  // The count was taken before the loop, so a statement that failed after storing some of its rows
  // would show up here.
  EXPECT_EQ(model().constraints().size(), rows);
}

TEST_F(ConstraintStatementsTest, StochasticFormsBuildTheOrdinaryModel) {
  // Level 1 is needed for s = 1, where both terms are w[1]: at level 0 that one-variable relation
  // would become a bound and leave no entry [1].
  setPresolveLevel(1);
  run("var w{1..2} >= 0; stage 1/0;\n"
      "subto stage 2 {s in 1..2} c: w[s] + expectation(w[1]) >= 1;");
  EXPECT_EQ(keys("c"), (std::vector<std::string>{"[1]", "[2]"}));
  // The expectation adds its argument as an ordinary term, so w[1] appears with coefficient 1.
  EXPECT_EQ(rowText("c_2"), "w[1] +w[2] >= 1");
}

TEST_F(ConstraintStatementsTest, DuplicateStatementNames) {
  const struct {
    const char* statement;
    const char* message;
  } cases[] = {
      // The second run of each statement finds what the first one made.
      {"forall {i in 1..2} do { subto d: x + y >= i; }", "duplicate constraint name 'd'"},
      {"forall {i in 1..2} do { subto b: x >= i; }", "duplicate constraint name 'b'"},
      {"forall {i in 1..2} do { subto r: 1 <= x <= 2; }", "duplicate constraint name 'r'"},
      {"forall {i in 1..2} do { sos s: : x + 2*y; }", "duplicate constraint name 's'"},
      {"forall {i in 1..1} do { subto t: x + y >= 1; sos t: : x + 2*y; }",
       "duplicate constraint name 't'"},
      {"forall {i in 1..1} do { maximize o: x; subto o: x + y >= 1; }",
       "duplicate constraint name, same name found in objective list 'o'"},
      {"forall {i in 1..1} do { subto p: x + y >= 1; minimize p: x; }",
       "objective name must be unique. same name 'p' found in constraint list"},
  };
  // The cases share one instance, so each uses a name of its own. What the first run of a body
  // made stays: d from the first case is what the statement after this loop runs into.
  for (const auto& c : cases) expectFailure(c.statement, ErrorKind::NameError, c.message);
  // A repeated name written twice is a constraint symbol the second time.
  expectFailure("subto d: x >= 1;", ErrorKind::SyntaxError, "unexpected `:`, expected `[` or `.`");
}

}  // namespace
}  // namespace core
