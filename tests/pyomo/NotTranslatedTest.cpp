// Statements the script cannot express: each becomes one comment line that
// names it, never a partial or broken statement, is listed for the stop
// before the solve, and still runs in QARN. A statement that QARN refuses is
// taken back out of the script.
#include "PyomoFixture.h"
#include "algebra/FlatModel.h"
#include "algebra/Var.h"
#include "interp/SymbolRegistry.h"

namespace pyomo_test {
namespace {

class NotTranslatedTest : public PyomoTest {};

constexpr const char* kModel =
    "set I := {1,2,3}; set A := {1,2}; param u[I] := 1: 5, 2: 6, 3: 7; param p := <> 1;"
    "var x[I] >= 0; var s; var t; var n integer >= 0 <= 9; var h integer >= 0 <= 9;";

TEST_F(NotTranslatedTest, OneCommentLineNamingTheStatement) {
  const struct {
    const char* statement;
    const char* expected;
  } cases[] = {
      {"subto c: n != 3;", "# statement c not translated: relation !="},
      {"subto n != 3;", "# statement _QARN_ANON_CONS_1 not translated: relation !="},
      // Nothing of the loop is left behind when its body cannot be written.
      {"subto c: forall {i in I} n != i;", "# statement c not translated: relation !="},
      {"subto c: if p > 0 then s <= 1 end;",
       "# statement c not translated: conditional constraint"},
      {"subto c: if n >= 1 then h <= 2 end;", "# statement c not translated: instruction i_vif"},
      {"subto c: s^2 <= 4;", "# statement c not translated: instruction i_term_power"},
      {"minimize o: s * s .* t;", "# statement o not translated: instruction i_term_emul"},
      {"set T := union {i in I} {i};", "# statement T not translated: instruction i_set_union2"},
      {"set T[i in I] := {i};", "# statement T not translated: set value depends on the index"},
      {"param c[I] := 7 mod 2;", "# statement c not translated: instruction i_expr_mod"},
      {"param c[I] := sum {j in A} j;", "# statement c not translated: instruction i_expr_sum"},
      {"var b[i in I] <= if u[i] > 5 then 1 else infinity end;",
       "# statement b not translated: instruction i_expr_if_else"},
      {"var m(2,3);", "# statement m not translated: shaped variable"},
      // Statements without text of their own that change the model.
      {"sos q: : x[1] + 2 * x[2] + 3 * x[3];", "# statement q not translated: instruction i_sos"},
      {"if p > 0 then { subto c: s <= 1; }",
       "# statement c not translated: model statement inside a loop or branch"},
      {"if p > 0 then { var z >= 0; }",
       "# statement z not translated: model statement inside a loop or branch"},
      // Declarations that no translator writes.
      {"set T := 1: {2, 3}, 2: {1};",
       "# statement T not translated: set given by entries without an index set"},
      {"var w in {1, 3, 5};", "# statement w not translated: instruction i_newsym_mulval_var"},
      {"var z1, z2 >= 0;", "# statement z1, z2 not translated: instruction i_newsym_ndvar"},
      {"param : K : a b :=\n1 2 3\n;",
       "# statement K, a, b not translated: instruction i_newsym_parm_group"},
      {"param : a b :=\n1 2\n;",
       "# statement a, b not translated: instruction i_newsym_parm_table"},
  };
  for (const auto& c : cases) EXPECT_EQ(lineOf(kModel, c.statement), c.expected) << c.statement;
}

// A statement that reads a name the script cannot define or write in place.
TEST_F(NotTranslatedTest, NamesTheScriptDoesNotDefine) {
  expectLines(
      kModel,
      {
          // Declarations that were not translated themselves.
          {"set T := union {i in I} {i};", "subto c: forall {k in T} x[k] >= 0;",
           "# statement c not translated: name 'T' is not in the script"},
          {"set T := union {i in I} {i};", "minimize o: sum {k in T} x[k];",
           "# statement o not translated: name 'T' is not in the script"},
          {"var z in {1, 2};", "subto c: z + s <= 1;",
           "# statement c not translated: name 'z' is not in the script"},
          {"var z1, z2 >= 0;", "subto c: s <= z2;",
           "# statement c not translated: name 'z2' is not in the script"},
          {"var lambda >= 2;", "param b[I] := lambda.lb;",
           "# statement b not translated: instruction i_object_getter"},
          // Names bound where the script cannot follow, or to values it cannot write.
          {"a = 1; forall {i in I} { a = a + i; }", "subto c: s <= a;",
           "# statement c not translated: value of 'a': bound inside a loop or branch"},
          {"b = 1; if p > 0 then { b = 5; }", "var z <= b;",
           "# statement z not translated: value of 'b': bound inside a loop or branch"},
          {"e = s^2;", "subto c: e <= 4;",
           "# statement c not translated: value of 'e': instruction i_term_power"},
          {"e = s^2; f = e + t;", "subto c: f <= 4;",
           "# statement c not translated: value of 'f': value of 'e': instruction i_term_power"},
          {"S2 := union {i in I} {i};", "var y[S2];",
           "# statement y not translated: value of 'S2': instruction i_set_union2"},
          {"L = [1, 2];", "subto c: s <= L[1];",
           "# statement c not translated: instruction i_object_access"},
          // Defines are not written in place.
          {"def f(i) = x[i] + s;", "subto c: f(1) <= 3;",
           "# statement c not translated: instruction i_define_deref"},
      });
}

TEST_F(NotTranslatedTest, TheStatementStillRunsAndIsListedByNameAndLine) {
  newLines(kModel);
  const std::vector<std::string> added =
      newLines("var b[i in I] <= if u[i] > 5 then 1 else infinity end;\n\nset T[i in I] := {i};");
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].rfind("# statement b not translated", 0), 0u) << added[0];
  const core::VarMap& variables = model().model().variables();
  ASSERT_EQ(variables.count("b@@[2]"), 1u);
  EXPECT_EQ(variables.at("b@@[2]")->upper(), 1);
  EXPECT_NE(model().symbols().find("T"), nullptr);
  const std::vector<core::PyomoGen::Untranslated>& listed = generator().untranslated();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "b");
  EXPECT_EQ(listed[0].line, 1);
  EXPECT_EQ(listed[0].reason, "instruction i_expr_if_else");
  EXPECT_EQ(listed[1].name, "T");
  EXPECT_EQ(listed[1].line, 3);
  // The variable that was not translated gets no pprint line; the stop
  // before the solve lists both statements.
  const std::string text = script();
  EXPECT_EQ(text.find("inst.b"), std::string::npos);
  EXPECT_NE(text.find("#   b (line 1): instruction i_expr_if_else\n"
                      "#   T (line 3): set value depends on the index\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nrun_incomplete_script = False\n"), std::string::npos) << text;
  EXPECT_LT(text.find("if not run_incomplete_script:\n    raise SystemExit("),
            text.find("opt = SolverFactory"));
}

// What a refused statement had added is gone, whether text, comment, pprint
// line, component name or assigned value.
TEST_F(NotTranslatedTest, StatementsQarnRefusesAreTakenBackOut) {
  const struct {
    const char* refused;
    const char* statement;
    const char* expected;
  } cases[] = {
      {"subto c: s <= t <= 8;", "subto d: s <= 1;",
       "model.d = pyo.ConstraintList()\nadd_row(model.d, model.s<=1)"},
      {"subto c: s != 3;", "subto d: s <= 1;",
       "model.d = pyo.ConstraintList()\nadd_row(model.d, model.s<=1)"},
      {"var z >= 1 <= 0;", "subto d: s <= 1;",
       "model.d = pyo.ConstraintList()\nadd_row(model.d, model.s<=1)"},
  };
  for (const auto& c : cases) {
    resetModel();
    newLines(kModel);
    const size_t before = generator().lines().size();
    EXPECT_THROW(model().eval(c.refused), core::Exception) << c.refused;
    EXPECT_EQ(generator().lines().size(), before) << c.refused;
    EXPECT_EQ(newLines(c.statement), std::vector<std::string>{c.expected}) << c.refused;
    EXPECT_TRUE(generator().untranslated().size() <= 1) << c.refused;
    const std::string text = script();
    EXPECT_EQ(text.find("model.c ="), std::string::npos) << text;
    EXPECT_EQ(text.find("model.z ="), std::string::npos) << text;
  }
  // A value bound again by a refused assignment keeps the one it had.
  resetModel();
  newLines(kModel);
  newLines("a = 1;");
  EXPECT_THROW(model().eval("a = 1 / 0;"), core::Exception);
  EXPECT_EQ(
      newLines("subto d: s <= a;"),
      std::vector<std::string>{"model.d = pyo.ConstraintList()\nadd_row(model.d, model.s<=1)"});
}

}  // namespace
}  // namespace pyomo_test
