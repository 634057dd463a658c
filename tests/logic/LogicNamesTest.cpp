// Names, counters, bounds and rows of the logical constructions, the "@@"
// symbol, the registration of conditional constraints, warnings 176, 178
// and 180, and the errors raised before anything is made.
#include <string>
#include <vector>

#include "LogicFixture.h"
#include "interp/ConstraintRegistry.h"

namespace core {
namespace {

// Pins down what the constructions put into the model: names, numbers, bounds and coefficients of
// auxiliary variables and rows, and which statements are counted as constraints. Each test starts
// from the variables declared in the constructor, runs statements in one model and compares bounds
// and rows as text. The numbers in auxiliary names come from counters that run on through the
// model, so the order of statements inside a test matters, and adding one shifts the later names.
// The error tests compare the model before and after a failing statement to show that nothing
// stays behind.
class LogicNamesTest : public LogicTest {
 public:
  LogicNamesTest() {
    // The ranges serve particular tests: z is not integer and u has no upper bound, which the
    // error cases need, while k in [0, 10] gives round numbers in the conditional and unequal
    // rows.
    run("var x integer >= -2 <= 3; var y integer >= 1 <= 4; var w integer >= 0 <= 3;"
        "var z >= 0 <= 1; var u integer >= 0; var k integer >= 0 <= 10;");
  }
  // Matches at position 0 only and keeps the order of rowNames(), so callers may compare whole
  // lists. End the prefix with "_" where a longer number could follow: "c_1" would also match
  // "c_10".
  std::vector<std::string> rowsStartingWith(const std::string& prefix) {
    std::vector<std::string> names;
    for (const std::string& name : rowNames())
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    return names;
  }
  // The variable's class comes first, so one comparison covers both type and range. In the
  // expectations below 1 appears for the integer auxiliaries, 2 for binary selectors and 0 for a
  // continuous variable.
  std::string bounds(const std::string& name) {
    const Var& v = var(name);
    return fmt::format("{} [{:g}, {:g}]", v.varClass(), v.lower(), v.upper());
  }
};

TEST_F(LogicNamesTest, ARelationNamesItsFiveVariablesAndSevenRows) {
  qarn_test::VerbosityGuard quiet(0);
  run("subto c: if x >= y then w <= 1 end;");
  // d = x - y lies in [-6, 2]; every auxiliary is integer, none binary.
  EXPECT_EQ(collected(),
            (std::vector<std::string>{"c_1_xp_0", "c_1_xm_1", "c_1_bp_2", "c_1_bm_3", "c_1_re_4"}));
  // xp and xm are the positive and negative parts of d, so their upper bounds are the two ends of
  // its range: 2 and 6.
  EXPECT_EQ(bounds("@@c_1_xp_0"), "1 [0, 2]");
  EXPECT_EQ(bounds("@@c_1_xm_1"), "1 [0, 6]");
  EXPECT_EQ(bounds("@@c_1_bp_2"), "1 [0, 1]");
  EXPECT_EQ(bounds("@@c_1_re_4"), "1 [0, 1]");
  EXPECT_EQ(rowsStartingWith("c_1_"),
            (std::vector<std::string>{"c_1_a_0", "c_1_b_1", "c_1_c_2", "c_1_d_3", "c_1_e_4",
                                      "c_1_f_5", "c_1_g_6", "c_1_t_r"}));
  // Rows list their entries newest first.
  EXPECT_EQ(rowOf("c_1_a_0"), "+1 @@c_1_xm_1 -1 @@c_1_xp_0 +1 x -1 y = 0");
  // bp can be 1 only if xp is at least 1, and the next row ties bm to xm in the same way. Without
  // them, bm could be 1 at x = y and turn the result to 0.
  EXPECT_EQ(rowOf("c_1_b_1"), "+1 @@c_1_bp_2 -1 @@c_1_xp_0 <= 0");
  EXPECT_EQ(rowOf("c_1_c_2"), "+1 @@c_1_bm_3 -1 @@c_1_xm_1 <= 0");
  // The opposite direction: a positive xp forces bp to 1, and a positive xm forces bm to 1. The
  // coefficients 2 and 6 are the upper bounds of xp and xm, so an active part keeps its full
  // range.
  EXPECT_EQ(rowOf("c_1_d_3"), "+2 @@c_1_bp_2 -1 @@c_1_xp_0 >= 0");
  EXPECT_EQ(rowOf("c_1_e_4"), "+6 @@c_1_bm_3 -1 @@c_1_xm_1 >= 0");
  // The two parts cannot both be positive, which makes the split of d unique. At x = y, for
  // example, xp = xm = 1 would need bp = bm = 1.
  EXPECT_EQ(rowOf("c_1_f_5"), "+1 @@c_1_bm_3 +1 @@c_1_bp_2 <= 1");
  // x >= y fails exactly when d is negative, hence re = 1 - bm. With x = 0 and y = 3, d = -3 gives
  // xm = 3, bm = 1 and re = 0; with x = 3 and y = 1, d = 2 gives xp = 2, bm = 0 and re = 1.
  EXPECT_EQ(rowOf("c_1_g_6"), "+1 @@c_1_bm_3 +1 @@c_1_re_4 = 1");
  // then w <= 1 with w in [0, 3]: w + (3 - 1) re <= 3.
  EXPECT_EQ(rowOf("c_1_t_r"), "+2 @@c_1_re_4 +1 w <= 3");
  EXPECT_EQ(model().auxVariableCounter(), 5);
  // The then row c_1_t_r has no number and does not advance this counter, so only the condition's
  // rows _a to _g are counted.
  EXPECT_EQ(model().auxConstraintCounter(), 7);
  // The conditional constraint is one registered record; its rows are not.
  EXPECT_EQ(keys("c"), (std::vector<std::string>{""}));
  EXPECT_EQ(printed("print _ncons;"), "1\n");
}

TEST_F(LogicNamesTest, RelationsDecidedByTheirBounds) {
  qarn_test::VerbosityGuard quiet(0);
  // The ranges are chosen around 0: a is fixed at it, b and e exclude it, and g touches it with
  // its lower bound. So g < 0 is impossible, while g > 0 remains open.
  run("var a integer >= 0 <= 0; var b integer >= 1 <= 5; var e integer >= 2 <= 7;"
      "var g integer >= 0 <= 4;");
  const struct {
    const char* condition;
    const char* re;  // the result's class and bounds; empty when linearised
    int rows;        // auxiliary rows of the condition
  } cases[] = {
      {"k <= 10", "1 [1, 1]", 0}, {"k >= 11", "1 [0, 0]", 0}, {"a == 0", "1 [1, 1]", 0},
      {"b == 0", "1 [0, 0]", 0},  {"e != 0", "1 [1, 1]", 0},  {"a != 0", "1 [0, 0]", 0},
      {"g < 0", "1 [0, 0]", 0},   {"g > 0", "", 7},           {"x == y", "", 6},
      {"x != y", "", 6},
  };
  int statement = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    // The counters run on from case to case, so only the difference across one statement is
    // checked.
    const int32_t variables = model().auxVariableCounter();
    const int32_t rows = model().auxConstraintCounter();
    const std::string name = "s" + std::to_string(++statement);
    run("subto " + name + ": if " + c.condition + " then w <= 2 end;");
    const bool decided = *c.re != '\0';
    // A decided condition makes nothing but its result, fixed at 0 or 1. An open one makes both
    // parts, their two indicators and the result.
    EXPECT_EQ(model().auxVariableCounter() - variables, decided ? 1 : 5);
    EXPECT_EQ(model().auxConstraintCounter() - rows, c.rows);
    if (decided) {
      EXPECT_EQ(bounds(lastCollected()), c.re);
    }
  }
  // d in [0, 4] under ">": the negative part is fixed at 0 and its row has no bm term.
  EXPECT_EQ(bounds("@@s8_1_xm_" + std::to_string(8)), "1 [0, 0]");
  // The numbers follow from the table: the seven decided cases before s8 used variables 0 to 6 and
  // no rows, so s8 has xp 7, xm 8 and rows from 0. With no negative range the coefficient of bm
  // would be 0, and the term is absent.
  EXPECT_EQ(rowOf("s8_1_e_4"), "-1 @@s8_1_xm_8 >= 0");
}

TEST_F(LogicNamesTest, WarningsGoThroughTheGate) {
  // The guard lives for one call, so each statement runs at its own level and the previous level
  // does not leak into the next check.
  const auto warnings = [&](int32_t verbosity, const std::string& statement) {
    qarn_test::VerbosityGuard level(verbosity);
    return qarn_test::captureStderr([&] { run(statement); });
  };
  std::string err = warnings(1, "subto c: if k <= 10 then w <= 1 end;");
  EXPECT_NE(err.find("Warning: Conditional always true or false due to bounds\n"),
            std::string::npos)
      << err;
  // k cannot exceed 10, so only the fixed result is made. The then row is still added, because w
  // <= 1 does restrict w in [0, 3].
  EXPECT_EQ(collected(), (std::vector<std::string>{"c_1_re_0"}));
  EXPECT_EQ(rowsStartingWith("c_1_"), (std::vector<std::string>{"c_1_t_r"}));

  err = warnings(1, "subto d: if x >= 1 then w <= 5 end;");
  EXPECT_NE(err.find("Warning: conditional constraint always true due to bounds\n"),
            std::string::npos)
      << err;
  // Here the condition is open but w never exceeds 3, so w <= 5 needs no row.
  EXPECT_TRUE(rowsStartingWith("d_1_t").empty());

  // The condition is decided and the then part always holds, so both warnings would be due; at
  // level 0 neither is printed.
  EXPECT_EQ(warnings(0, "subto e: if k <= 10 then w <= 5 end;"), "");

  // Both sides constant: warnings 176 and 178, and "_re" fixed by the constants.
  qarn_test::VerbosityGuard level(1);
  // The second of the two warnings expected next was already issued for statement c, so the counts
  // start afresh.
  instance_.resetMessageCounts();
  const auto constant = [&](double value) { return termLeaf(term({}, value)); };
  err = qarn_test::captureStderr([&] {
    runTree("f", tree(i_vbool_lt, {constant(3), constant(5)}));
  });
  const size_t empty = err.find("Warning: Empty LHS in Boolean constraint\n");
  EXPECT_NE(empty, std::string::npos) << err;
  // The search starts where the first warning was found, so the order of the two is tested as
  // well.
  EXPECT_NE(err.find("Warning: Conditional always true or false due to bounds\n", empty),
            std::string::npos)
      << err;
  EXPECT_EQ(bounds(lastCollected()), "1 [1, 1]");
  runTree("g", tree(i_vbool_lt, {constant(5), constant(3)}));
  EXPECT_EQ(bounds(lastCollected()), "1 [0, 0]");
}

TEST_F(LogicNamesTest, ConnectivesAndTheirRows) {
  qarn_test::VerbosityGuard quiet(0);
  run("subto c: if x >= 1 and y <= 2 then w <= 1 end;");
  // The operands come first and take five variables each: x >= 1 has 0 to 4 with result re_4, y <=
  // 2 has 5 to 9 with re_9. The connective's own result is therefore number 10.
  EXPECT_EQ(lastCollected(), "@@c_1_re_10");
  EXPECT_EQ(collected().size(), 11u) << "both relations' five, then the connective's result";
  EXPECT_EQ(rowOf("c_1_a_14"), "-1 @@c_1_re_10 +1 @@c_1_re_4 >= 0");
  // The result may not exceed an operand, and here it must be at least their sum minus 1. Both
  // operands at 1 thus force it to 1. The row numbers start at 14 because each relation used
  // seven.
  EXPECT_EQ(rowOf("c_1_c_16"), "-1 @@c_1_re_10 +1 @@c_1_re_4 +1 @@c_1_re_9 <= 1");

  run("subto d: if not x == 0 then w <= 1 end;");
  // "not" is a single row, re_16 = 1 - re_15. The "and" statement ended at row 16 and x == 0 takes
  // six rows, 17 to 22, so this one is 23.
  EXPECT_EQ(rowOf("d_1_a_23"), "+1 @@d_1_re_15 +1 @@d_1_re_16 = 1");
  run("subto e: if x >= 1 xor y <= 2 then w <= 1 end;");
  // 24 rows after the first two statements, seven for each relation of the third, and four for
  // xor.
  EXPECT_EQ(model().auxConstraintCounter(), 24 + 14 + 4);
}

TEST_F(LogicNamesTest, AbsoluteValueBoundsAndRows) {
  const struct {
    const char* name;
    TermPtr operand;
    const char* xp;
    const char* xm;
    const char* re;
    const char* rowA;
    const char* rowC;
  } cases[] = {
      // x in [-2, 3]
      {"x", term({{1, "x"}}), "1 [0, 3]", "1 [0, 2]", "1 [0, 3]", "+1 {xm} -1 {xp} +1 x = 0",
       "+2 {bp} +1 {xm} <= 2"},
      // y + 4 in [5, 8]: no negative part, no bp term in "_c"
      {"y + 4", term({{1, "y"}}, 4), "1 [0, 8]", "1 [0, 0]", "1 [0, 8]",
       "+1 {xm} -1 {xp} +1 y = -4", "+1 {xm} <= 0"},
  };
  int statement = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = "a" + std::to_string(++statement) + "_1";
    const int32_t n = model().auxVariableCounter();
    const int32_t r = model().auxConstraintCounter();
    // The four variables of one construction are numbered in a row, so k is the offset from the
    // counter read before the tree ran.
    const auto name = [&](const char* suffix, int32_t k) {
      return "@@" + base + suffix + "_" + std::to_string(n + k);
    };
    runTree("a" + std::to_string(statement), tree(i_vabs, {termLeaf(c.operand)}));
    EXPECT_EQ(bounds(name("_xp", 0)), c.xp);
    EXPECT_EQ(bounds(name("_xm", 1)), c.xm);
    EXPECT_EQ(bounds(name("_bp", 2)), "1 [0, 1]");
    EXPECT_EQ(bounds(name("_re", 3)), c.re);
    // The expected rows use placeholders because the real names contain the case and the running
    // number. Each key is four characters long, which is the 4 in replace, and only its first
    // occurrence is filled in.
    const auto expand = [&](std::string text) {
      for (const auto& [key, suffix, k] :
           {std::tuple{"{xp}", "_xp", 0}, std::tuple{"{xm}", "_xm", 1},
            std::tuple{"{bp}", "_bp", 2}})
        if (size_t at = text.find(key); at != std::string::npos)
          text.replace(at, 4, name(suffix, k));
      return text;
    };
    EXPECT_EQ(rowOf(base + "_a_" + std::to_string(r)), expand(c.rowA));
    // Row "_c" lets bp = 1 force xm to 0. For x = -2, row "_a" needs xm - xp = 2, so xm = 2, and 2
    // bp + 2 <= 2 leaves bp = 0.
    EXPECT_EQ(rowOf(base + "_c_" + std::to_string(r + 2)), expand(c.rowC));
    EXPECT_EQ(model().auxConstraintCounter() - r, 4);
    EXPECT_EQ(lastCollected(), name("_re", 3));
  }
}

TEST_F(LogicNamesTest, UnequalRelationsShareTheModelCounters) {
  run("subto c: k != 3; subto d: k != 5;");
  EXPECT_EQ(collected(), (std::vector<std::string>{"c_1_b_0", "d_1_b_1"}));
  // Unlike the auxiliaries of a relation inside a condition, this selector is a true binary, hence
  // class 2.
  EXPECT_EQ(bounds("@@c_1_b_0"), "2 [0, 1]");
  // M = max(10 - 3 + 1, 3 + 1 - 0) = 8, then max(10 - 5 + 1, 5 + 1 - 0) = 6.
  EXPECT_EQ(rowOf("c_1_a_0"), "-8 @@c_1_b_0 +1 k <= 2");
  // The selector chooses the side: b = 0 gives k <= 2 and makes this row the idle k >= -4, while b
  // = 1 gives k >= 4 and relaxes the other row to k <= 10. So k = 3 fits neither.
  EXPECT_EQ(rowOf("c_1_b_1"), "-8 @@c_1_b_0 +1 k >= -4");
  // The second statement goes on with variable 1 and rows 2 and 3. With M = 6, b = 0 means k <= 4
  // and b = 1 means k >= 6.
  EXPECT_EQ(rowOf("d_1_a_2"), "-6 @@d_1_b_1 +1 k <= 4");
  EXPECT_EQ(rowOf("d_1_b_3"), "-6 @@d_1_b_1 +1 k >= 0");
  // Statements of auxiliary rows alone register nothing.
  EXPECT_EQ(printed("print _ncons;"), "0\n");
  EXPECT_EQ(instance_.constraints().count(), 0u);
}

TEST_F(LogicNamesTest, ConditionalRowsOfBothFormsAndTheirRecords) {
  qarn_test::VerbosityGuard quiet(0);
  run("subto c: if y >= 2 then k = 3 end;");
  // k = 3 with k in [0, 10]: the "<=" row, then the ">=" row.
  EXPECT_EQ(rowOf("c_1_t_r"), "+7 @@c_1_re_4 +1 k <= 10");
  // With re = 1 the two rows read k <= 3 and k >= 3; with re = 0 they fall back to k's own bounds,
  // 10 and 0.
  EXPECT_EQ(rowOf("c_1_t_l"), "-3 @@c_1_re_4 +1 k >= 0");
  EXPECT_LT(row("c_1_t_r").index(), row("c_1_t_l").index());

  run("subto e: if y >= 2 then k <= 5 else k >= 2 end;");
  EXPECT_EQ(rowOf("e_1_t_r"), "+5 @@e_1_re_9 +1 k <= 10");
  // The else row is active when re = 0, giving k >= 2, and re = 1 relaxes it to k >= 0. Its
  // coefficient therefore has the opposite sign to that of a ">=" then row.
  EXPECT_EQ(rowOf("e_1_e_l"), "+2 @@e_1_re_9 +1 k >= 2");

  run("subto f: if y >= 2 then k <= 5 else k >= 2 end, indicator;");
  // In the indicator form the row keeps its own bound, 5, and refers to the result variable
  // instead of containing it with a coefficient. Its name has no "_r" or "_l".
  const Cons& then = row("f_1_t");
  EXPECT_EQ(then.indicatorVar()->name(), "@@f_1_re_14");
  EXPECT_TRUE(then.indicatorValue());
  EXPECT_EQ(then.upper(), 5);
  EXPECT_EQ(then.flags(), 8u);
  // Both parts share one result variable; only the value that activates them differs.
  const Cons& otherwise = row("f_1_f");
  EXPECT_EQ(otherwise.indicatorVar()->name(), "@@f_1_re_14");
  EXPECT_FALSE(otherwise.indicatorValue());
  EXPECT_EQ(otherwise.lower(), 2);

  // One record per execution, keyed by the index values.
  run("subto g {i in 1..2}: if y >= i then k <= 5 end;");
  EXPECT_EQ(keys("g"), (std::vector<std::string>{"[1]", "[2]"}));
  // The number after the statement name counts the executions, so the rows for i = 2 start with
  // g_2.
  EXPECT_EQ(rowsStartingWith("g_2_t"), (std::vector<std::string>{"g_2_t_r"}));
  // One each for c, e and f, and two for the executions of g.
  EXPECT_EQ(printed("print _ncons;"), "5\n");
  EXPECT_EQ(instance_.constraints().last()->name(), "g");
}

TEST_F(LogicNamesTest, ErrorsBeforeAnythingIsMade) {
  qarn_test::VerbosityGuard quiet(0);
  const struct {
    const char* statement;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"if x >= 2.5 then w <= 1 end", ErrorKind::ValueError, "boolean constraint not all integer"},
      {"if 0.5*x + y <= 2 then w <= 1 end", ErrorKind::ValueError,
       "boolean constraint not all integer"},
      {"if x + z >= 1 then w <= 1 end", ErrorKind::ValueError,
       "boolean constraint not all integer"},
      {"if x*z >= 1 then w <= 1 end", ErrorKind::ValueError, "boolean constraint not all integer"},
      {"if x + u >= 1 then w <= 1 end", ErrorKind::BoundError,
       "term in Boolean constraint not bounded"},
      {"x != 2.5", ErrorKind::ValueError, "!= only work on integer or binary value"},
      {"1.5*x != 3", ErrorKind::ValueError, "!= only work on integer or binary value"},
      {"z != 1", ErrorKind::ValueError, "!= only work on integer or binary value"},
      {"u != 1", ErrorKind::ValueError, "variable in '!=' operator not bounded"},
  };
  // One snapshot serves all cases, since no failing statement may change it. It holds the counters
  // too, so a number used up and never given back would also show.
  const Counts before = counts();
  int statement = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    expectFailure("subto c" + std::to_string(++statement) + ": " + c.statement + ";", c.kind,
                  c.message);
    EXPECT_TRUE(counts() == before);
  }
  // The statement name "a" can serve every case because each run is expected to fail.
  const auto vabs = [&](TermPtr operand) {
    runTree("a", tree(i_vabs, {termLeaf(std::move(operand))}));
  };
  const struct {
    TermPtr operand;
    ErrorKind kind;
    const char* message;
  } absolute[] = {
      {term({}, 3), ErrorKind::BoundError, "empty LHS in variable vabs"},
      {term({{1, "x"}}, 0.5), ErrorKind::ValueError, "vabs term not all integer"},
      {term({{1, "z"}}), ErrorKind::ValueError, "vabs term not all integer"},
      {term({{1, "u"}}), ErrorKind::BoundError, "vabs term not bounded"},
  };
  for (const auto& c : absolute) {
    SCOPED_TRACE(c.message);
    qarn_test::expectError([&] { vabs(c.operand); }, c.kind, c.message);
    EXPECT_TRUE(counts() == before);
  }
}

TEST_F(LogicNamesTest, ErrorsOfThenAndElseParts) {
  qarn_test::VerbosityGuard quiet(0);
  // v has no upper bound, so there is no finite value to which a row v <= 3 could be relaxed when
  // the condition is false.
  run("var v >= 0;");
  const struct {
    const char* part;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"w != 2", ErrorKind::ValueError, "\"!=\" not allowed in a then or else constraint"},
      {"3 <= 4", ErrorKind::BoundError, "empty LHS, not allowed in conditional constraint"},
      {"w - w <= 4", ErrorKind::BoundError, "empty LHS, not allowed in conditional constraint"},
      {"x*y <= 2", ErrorKind::RuntimeError, "term inside a then or else constraint not linear"},
      {"v <= 3", ErrorKind::BoundError, "conditional only possible on bounded constraints"},
      {"v = 3", ErrorKind::BoundError, "conditional only possible on bounded constraints"},
  };
  int statement = 0;
  for (const auto& c : cases) {
    // Each part is tried in both forms and must fail with the same message, except for the two on
    // v, which apply only to the form without the attribute.
    for (const char* attributes : {"", ", indicator"}) {
      // An unbounded part is fine in the indicator form.
      if (*attributes && c.kind == ErrorKind::BoundError && c.part[0] == 'v') continue;
      SCOPED_TRACE(std::string(c.part) + attributes);
      const std::string name = "c" + std::to_string(++statement);
      expectFailure("subto " + name + ": if x >= 1 then " + c.part + " end" + attributes + ";",
                    c.kind, c.message);
      // The prefix covers "_t_r" and "_t_l" as well as the plain "_t" of the indicator form.
      EXPECT_TRUE(rowsStartingWith(name + "_1_t").empty());
    }
  }
  // An error in the else part takes the then rows and every auxiliary back
  // with the statement; the constraint is not filed in "_con".
  const std::string ncons = printed("print _ncons;");
  const size_t variables = model().variables().size();
  // The then part is valid and the failure comes only from the else part, after the condition has
  // been built.
  expectFailure("subto e: if x >= 1 then w <= 1 else w != 0 end;", ErrorKind::ValueError,
                "\"!=\" not allowed in a then or else constraint");
  // The short prefix takes in the condition's numbered rows as well as the then row.
  EXPECT_TRUE(rowsStartingWith("e_1").empty());
  EXPECT_EQ(model().variables().size(), variables);
  EXPECT_EQ(printed("print _ncons;"), ncons);
}

TEST_F(LogicNamesTest, FiniteValueSets) {
  EXPECT_EQ(printed("var s in {2, 4, 8};"), "Pseudo: |0|{}\n");
  // The declaration puts no range on s itself; the maximal double appears in shortened form. What
  // confines s to 2, 4 and 8 is the pair of rows checked below.
  EXPECT_EQ(bounds("s"), "0 [-1.79769e+308, 1.79769e+308]");
  for (const char* selector :
       {"QARN_aux_var_mulval_s@@0", "QARN_aux_var_mulval_s@@1", "QARN_aux_var_mulval_s@@2"})
    EXPECT_EQ(bounds(selector), "2 [0, 1]") << selector;
  // Exactly one selector is 1, and the next row copies its value into s: the third selector gives
  // s = 8. Without this row s could be 0 or a sum such as 2 + 4.
  EXPECT_EQ(
      rowOf("QARN_aux_con_mulval_s_1"),
      "+1 QARN_aux_var_mulval_s@@0 +1 QARN_aux_var_mulval_s@@1 +1 QARN_aux_var_mulval_s@@2 = 1");
  EXPECT_EQ(rowOf("QARN_aux_con_mulval_s_2"),
            "+2 QARN_aux_var_mulval_s@@0 +4 QARN_aux_var_mulval_s@@1 +8 QARN_aux_var_mulval_s@@2 "
            "-1 s = 0");
  EXPECT_EQ(keys("QARN_aux_var_mulval_s"), (std::vector<std::string>{"[0]", "[1]", "[2]"}));

  // Per member: its own variable, selectors and rows; the selector symbol
  // keeps the last member's selectors.
  EXPECT_EQ(printed("var v{i in {\"a\", \"b\"}} in {1, 3};"), "List: |1|{\"a\", \"b\"}\n");
  EXPECT_EQ(keys("v"), (std::vector<std::string>{"[a]", "[b]"}));
  EXPECT_EQ(rowOf("QARN_aux_con_mulval_v@@a_2"),
            "+1 QARN_aux_var_mulval_v@@[a, 0] +3 QARN_aux_var_mulval_v@@[a, 1] -1 v@@a = 0");
  // The row numbers start again at 1 for each member, because the member's key is already part of
  // the base name.
  EXPECT_EQ(rowOf("QARN_aux_con_mulval_v@@b_1"),
            "+1 QARN_aux_var_mulval_v@@[b, 0] +1 QARN_aux_var_mulval_v@@[b, 1] = 1");
  EXPECT_EQ(keys("QARN_aux_var_mulval_v"), (std::vector<std::string>{"[b, 0]", "[b, 1]"}));
  // Rows of finite value sets are not registered.
  EXPECT_EQ(printed("print _ncons;"), "0\n");

  const Counts before = counts();
  expectFailure("var e in {};", ErrorKind::ValueError, "variable 'e' has an empty set of values");
  EXPECT_TRUE(counts() == before);
  // The failed declaration must not leave the name behind as a symbol either.
  EXPECT_FALSE(symbol("e"));
  // Run twice, the declaration finds its rows' base name taken.
  testing::internal::CaptureStdout();
  // Stays empty if the loop does not throw, and the search at the end then fails. The exception is
  // caught here so that the capture is closed before anything is asserted.
  std::string message;
  try {
    run("forall {i in 1..2} do { var t in {1, 2}; }");
  } catch (const ParserException& e) {
    message = e.what();
  }
  testing::internal::GetCapturedStdout();
  EXPECT_NE(message.find("NameError: duplicate auxiliary constraint name 't'"), std::string::npos)
      << message;
}

}  // namespace
}  // namespace core
