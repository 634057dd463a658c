// After a solve the model's variables stand for their values, in a statement
// parsed before the solve (a loop's body) as in one parsed after it; after a
// solve that loads no values they are variables again, in both as well. The
// stand-in solver answers each solve as told, and solves the model (x = 2
// and y = 3) unless told otherwise.
#include "InstanceFixture.h"

namespace core {
namespace {

struct Outcome {
  std::string output;
  std::string error;  // the kind's name and the message, without the location
  size_t rows = 0;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{\"" << o.output << "\", \"" << o.error << "\", " << o.rows << " rows}";
}

class SolvedVariablesTest : public qarn_test::TempDirTest {
 protected:
  // `model`, then `script`, whose solves the stand-in answers in turn with
  // the lines of `outcomes` before it goes back to solving. With
  // `modelText`, the model the script leaves is written there as LP text.
  Outcome run(const std::string& model, const std::string& script, const std::string& outcomes = "",
              std::string* modelText = nullptr) {
    ModelInstance instance(path("m"));
    instance.setOption("solver_path", QARN_STANDIN_DIR);
    instance.setOption("solver", "palvion");
    instance.setOption("solver_output", "0");
    instance.setOption("solver_options", "outcomes=" + writeFile("outcomes", outcomes));
    instance.eval(model);
    Outcome outcome;
    testing::internal::CaptureStdout();
    try {
      instance.eval(script);
    } catch (const Exception& e) {
      outcome.error = fmt::format("{}: {}", e.kindName(), e.message());
    }
    outcome.output = testing::internal::GetCapturedStdout();
    outcome.rows = instance.model().constraints().size();
    if (modelText) {
      instance.write("", "lp");
      *modelText = readFile(path("m.lp"));
    }
    return outcome;
  }

  // The model solved, then `relation` stated, through `statements` ("{}"
  // stands for the relation).
  Outcome runRelation(const std::string& statements, const std::string& relation) {
    return run("var x >= 0 <= 2; var y >= 0 <= 3; maximize o: x + y;",
               fmt::format(fmt::runtime(statements), relation));
  }

  // `body` run `passes` times, each followed by a solve answered by the next
  // of `outcomes`, all after a solve with values: read anew each time at top
  // level, and read once as a loop's body. Both must give the same.
  Outcome runBody(const std::string& body, int passes, const std::string& outcomes) {
    const std::string model =
        "var x >= 0 <= 4; var y >= 0 <= 3; maximize o: x + 2*y; subto c: x + y <= 5;";
    std::string script = "solve;";
    for (int pass = 0; pass < passes; ++pass) script += body + " solve;";
    const Outcome atTopLevel = run(model, script, "solve\n" + outcomes);
    const std::string loop =
        fmt::format("solve; forall {{k in 1..{}}} {{ {} solve; }}", passes, body);
    EXPECT_EQ(run(model, loop, "solve\n" + outcomes), atTopLevel);
    return atTopLevel;
  }
};

// Every form the parser gives over variables (and a few of its errors), in a
// loop body read while the variables held values, after a solve that loads
// none, against the same statement at top level after that solve: the same
// output, error and model, row for row. One case per group of forms.
struct FormCase {
  const char* body;
  std::string error = "";
};

class SolvedFormsTest : public SolvedVariablesTest {
 protected:
  void expectEachAsAtTopLevel(const std::vector<FormCase>& cases) {
    const std::string model =
        "param p := 2; var x >= 0 <= 4; var y >= 0 <= 3; var n integer >= 0 <= 9; var b binary;"
        "maximize o: x + 2*y + n + b; subto c: x + y <= 5; solve;";
    const std::string valuesThenNone = "solve\ninfeasible\n";
    for (const FormCase& c : cases) {
      SCOPED_TRACE(c.body);
      std::string atTopLevelModel;
      std::string inLoopModel;
      const Outcome atTopLevel =
          run(model, fmt::format("solve; {}", c.body), valuesThenNone, &atTopLevelModel);
      EXPECT_EQ(atTopLevel.error, c.error);
      EXPECT_EQ(run(model, fmt::format("forall {{k in 1..1}} {{ solve; {} }}", c.body),
                    valuesThenNone, &inLoopModel),
                atTopLevel);
      EXPECT_EQ(inLoopModel, atTopLevelModel);
    }
  }
};

// Sums, products, quotients, signs and powers with constants either side.
TEST_F(SolvedFormsTest, SumsProductsQuotientsSignsAndPowers) {
  expectEachAsAtTopLevel({
      {"subto 1 + 2 + x - y + p <= 6;"},
      {"subto 2 * 3 * x + x * p - x / 4 + 4 / (y + 1) <= 9;"},
      {"subto x * y + x / y + x .* y + 2 .* x <= 20;"},
      {"subto -x^2 + (x + y)**2 + y .^ 2 <= 30;"},
      {"subto sum {i in 1..3 | i > 1} i * x + sum {i in 1..2} {x + y} <= 20;"},
      {"print sum {i in 1..2} i * [x, y];", "TypeError: body of sum must be a term, not 'nmterm'"},
      {"subto if p > 1 then x else 2 end + if p < 1 then 2 else y end <= 5;"},
      {"subto 1 <= x * y <= 5;"},
      {"subto n != 3;"},
  });
}

// Functions of one argument, those of two with the parameter 1, sum().
TEST_F(SolvedFormsTest, Functions) {
  expectEachAsAtTopLevel({
      {"subto exp(x) + log1p(y) + abs(x - 2) <= 10;"},
      {"subto atan2(x + y) + pow(x + 1) <= 4;"},
      {"subto sum(x + y) <= 6;"},
      {"print atan2(x + y), \" \", pow(x + 1), \" \", sum(x + y);"},
      {"print hypot(x);",
       "TypeError: Input arguments of function \"hypot\" should be constant expression."},
  });
}

// Lists with terms, also after numbers.
TEST_F(SolvedFormsTest, ListsWithTerms) {
  expectEachAsAtTopLevel({
      {"subto [x, y] * 2 <= [8, 8];"},
      {"subto 2 * [1, x; y, 2] - [1, 2; 3, 4] <= [8, 8; 8, 8];"},
      {"subto [1, 2] + [x, y] + [n, b] <= [10, 10];"},
      {"subto [x, y]' <= [4; 3];"},
      {"subto -[x, y] .* [2, 3] >= [-8, -9];"},
      {"subto [x, y] .^ 2 / 2 <= [8, 5];"},
      {"subto [1, x] * [y; x] <= 20;"},
      {"print [x, y] * 2, [x, y] + [n, b];"},
  });
}

// Conditional rows.
TEST_F(SolvedFormsTest, ConditionalRows) {
  expectEachAsAtTopLevel({
      {"subto if b == 1 then n >= 4 end;"},
      {"subto if n >= 4 then b == 1 end;"},
      {"subto if b == 1 then x <= 3 else n <= 2 end;"},
      {"subto if 1 == b and n != 3 or not n < 2 then x + y <= 3 end;"},
      {"subto if b == p - 1 xor (n > 3 and n <= 5) then x == 3 end;"},
      {"subto c2 {i in 1..2}: if b == 1 and n >= i then x <= i else y <= i end;"},
      {"subto if p > 1 then x <= 3 else y <= 2 end;"},
      {"subto if b == 1 then x != 3 end;",
       "ValueError: \"!=\" not allowed in a then or else constraint"},
  });
}

// Conditional rows with attributes, and inside "and" lists.
TEST_F(SolvedFormsTest, ConditionalRowsWithAttributesAndInAndLists) {
  expectEachAsAtTopLevel({
      {"subto if b == 1 then n >= 4 end, indicator;"},
      {"subto if b == 1 then x <= 3 else n <= 2 end, indicator;"},
      {"subto if n >= 4 then x + y <= 4 end, separate, checkonly;"},
      {"subto x + y <= 4 and if b == 1 then n >= 4 end;"},
      {"subto if n >= 4 then b == 1 end, indicator and x - y <= 2 and y <= 2;"},
  });
}

// Norms, expectations and signs.
TEST_F(SolvedFormsTest, NormsExpectationsSignsAndSpecialOrderedSets) {
  expectEachAsAtTopLevel({
      {"subto norm1(x + y) + norm2(2 * x) + expectation(y - 1) <= 9;"},
      {"subto norm1([x, y]) + sum([x, y] * 2) <= 9;"},
      {"subto - - x + - + y <= 3;"},
      {"print - - x, \" \", norm2([x, y]), \" \", [x, y]'', \" \", x + (x + y);"},
      {"print - - sqrt(x + 1), \" \", - + -(x - y), \" \", - -sum {i in 1..2} i * x;"},
      {"sos s: type2 priority 3: x + 2*y + 3*n;"},
  });
}

// Matrices of terms, also with cells that cancel, as sides of relations.
TEST_F(SolvedFormsTest, MatricesOfTermsAsSidesOfRelations) {
  expectEachAsAtTopLevel({
      {"print 1, [x, y] * 0;"},
      {"print (x - x).*2, [x, y] - [x, y], [x, y] * 0 * 0, -([x, y] * 0);"},
      {"expand norm1([x, y] * 0); expand sum([x * 0, y * 0]);"},
      {"subto n <= abs([x, y] * 0 * 0);",
       "ValueError: the left side of a relation with a term matrix must not hold variables"},
      {"subto [x, y] <= [4, 3]; subto [2, 1] <= [x, y] * 1; subto 1 <= [x, y] <= 3;"},
  });
}

// Shapes and kinds that do not match.
TEST_F(SolvedFormsTest, ShapesAndKindsThatDoNotMatch) {
  expectEachAsAtTopLevel({
      {"print [x, y] .* [1, 2, 3];",
       "TypeError: shapes of two operand are not matched when call .* "},
      {"print [x, y] + [1, 2, 3];",
       "ShapeError: terms involved in matrix addition must have same shape"},
      {"print [1, 2, 3] - [x, y];",
       "ShapeError: terms involved in matrix subtraction must have same shape"},
      {"print [x, y] * [1, 2, 3];",
       "ShapeError: [op=*]the shape of two operator is not matched: (1,2) v.s. (1,3)"},
      {"subto [x, y] <= [1, 2, 3];",
       "ShapeError: terms involved in matrix subtraction must have same shape"},
      {"print [1, 2; 3] + [x, y];", "RuntimeError: Partitioned-matrix combine error"},
      {"print [x, y] / [1, 2];",
       "ArithmeticError: tensor division is not defined in this version, if you need "
       "element-wise division, please use operator './'"},
      {"print [x, y] * \"a\";",
       "TypeError: unsupported operand type(s) for coeff: 'list' and 'string'"},
  });
}

// Objectives, names and a value used twice.
TEST_F(SolvedFormsTest, ObjectivesNamesAndAValueUsedTwice) {
  expectEachAsAtTopLevel({
      {"maximize z: x * y + 1;"},
      {"e = [x, y]; subto e * 2 <= [8, 8]; subto e * 2 <= [8, 8]; print e * 2, e';"},
      {"e = x + y; subto if b == 1 then e <= 3 else e >= 1 end; print sum(e), e;"},
  });
}

TEST_F(SolvedVariablesTest, ARelationWithoutVariablesLeftIsAnsweredAsAtTopLevel) {
  const std::string violated = "BoundError: empty LHS, constraint trivially violated";
  const std::string anonymous = "_QARN_ANON_CONS_1_1";
  const struct {
    const char* relation;
    std::string error;
  } cases[] = {
      {"x + y <= 4", violated},
      {"x + y <= 5", ""},
      {"2*x - y/3 >= 4", violated},
      {"-x == -2", ""},
      {"x^2 + y <= 7", ""},
      {"exp(x - 2) + y^2 >= 10.5", violated},
      {"3 / y + x / y >= 2", violated},
      {"sum {i in 1..2} i * x <= 6", ""},
      {"1 <= x * y <= 5",
       "BoundError: empty term with nonempty LHS/RHS, constraint trivially violated"},
      // A NaN is refused as a row with variables refuses it.
      {"x + y <= log(-1)", "ValueError: upper bound of constraint '" + anonymous + "' is NaN"},
      {"x - log(-1) >= y", "ValueError: lower bound of constraint '" + anonymous + "' is NaN"},
      {"x == sqrt(-y)", "ValueError: bound of constraint '" + anonymous + "' is NaN"},
      {"log(-1) <= x * y <= 5",
       "ValueError: lower bound of constraint '" + anonymous + "' is NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relation);
    const Outcome atTopLevel = runRelation("solve; subto {};", c.relation);
    EXPECT_EQ(atTopLevel, (Outcome{"", c.error, 0}));
    EXPECT_EQ(runRelation("forall {{k in {{1..1}}}} {{ solve; subto {}; }}", c.relation),
              atTopLevel);
  }
  EXPECT_EQ(
      runRelation("forall {{k in {{1..1}}}} {{ solve; subto {}; }}", "x / (y - 3) <= 1").error,
      "ZeroDivisionError: Error: Division by zero");
}

// The body's first pass reads x = 2 and y = 3; the solve after it loads no
// values, and the second pass reads the variables.
TEST_F(SolvedVariablesTest, AStatementReadWithValuesTakesTheVariablesOfASolveWithoutValues) {
  const std::string noValues = "infeasible\ninfeasible\n";
  const struct {
    const char* body;
    Outcome expected;
  } cases[] = {
      {"print x + y;", {"5\nx +y\n", "", 1}},
      {"print x - y;", {"-1\nx -y\n", "", 1}},
      {"print x + 1;", {"3\nx +1\n", "", 1}},
      {"print -x;", {"-2\n-x\n", "", 1}},
      {"print x^2;", {"4\n(x)^2\n", "", 1}},
      {"print exp(x);", {"7.38906\ne^(x)\n", "", 1}},
      {"print x / 2;", {"1\n0.5*x\n", "", 1}},
      {"print x * y;", {"6\nx*y\n", "", 1}},
      {"print 3 / x;", {"1.5\n3*1/(x)\n", "", 1}},
      {"print x .* y;", {"6\nx*y\n", "", 1}},
      {"print sum {i in 1..2} i * x;", {"6\nx +2*x\n", "", 1}},
      {"print \"k=\", 2 * (x + 1) / 4 - y;", {"k=-1.5\nk=0.5*x -y +0.5\n", "", 1}},
      {"print norm1([x - 5, y]);", {"6\n|x -5| +|y|\n", "", 1}},
      {"print norm2([x, y - 7]);", {"4.47214\nsqrt((x)^2 +(y -7)^2)\n", "", 1}},
      {"print - -(x + 1), \" \", - + (y - 1);", {"3 -2\nx +1 -y +1\n", "", 1}},
      {"subto x + y <= 6;", {"", "", 2}},
      {"subto x * y <= 7;", {"", "", 2}},
      {"subto exp(x) - sum {i in 1..2} i * y >= -2;", {"", "", 2}},
      {"subto x <= y;", {"", "", 2}},
      {"print floor(x);",
       {"2\n", "TypeError: Input arguments of function \"floor\" should be constant expression.",
        1}},
      {"print [1, 2] / x;",
       {"0.5 1\n", "TypeError: numerator of a fraction must be a number, not 'list'", 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(runBody(c.body, 2, noValues), c.expected);
  }
}

// Values, none, then values again: the third pass reads numbers once more.
TEST_F(SolvedVariablesTest, AStatementFollowsItsVariablesThroughSolvesWithAndWithoutValues) {
  const std::string outcomes = "infeasible\nsolve\ninfeasible\n";
  EXPECT_EQ(runBody("print x + y, \" \", sum {i in 1..2} i * y / 3;", 3, outcomes),
            (Outcome{"5 3\nx +y 0.333333*y +0.666667*y\n5 3\n", "", 1}));
  EXPECT_EQ(runBody("subto 2 * x - y >= 0;", 3, outcomes), (Outcome{"", "", 2}));
}

}  // namespace
}  // namespace core
