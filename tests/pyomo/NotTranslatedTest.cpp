// Statements the script cannot express: each becomes one comment line that
// names it, never a partial or broken statement, and still runs in QARN.
#include "PyomoFixture.h"
#include "algebra/FlatModel.h"
#include "algebra/Var.h"
#include "interp/SymbolRegistry.h"

namespace pyomo_test {
namespace {

class NotTranslatedTest : public PyomoTest {};

constexpr const char* kModel =
    "set I := {1,2,3}; set A := {1,2}; param u[I] := 1: 5, 2: 6, 3: 7; param p := <> 1;"
    "var x[I] >= 0; var s; var t;";

TEST_F(NotTranslatedTest, OneCommentLineNamingTheStatement) {
  const struct {
    const char* statement;
    const char* expected;
  } cases[] = {
      {"subto c: s != 3;", "# statement c not translated: relation !="},
      {"subto s != 3;", "# statement _QARN_ANON_CONS_1 not translated: relation !="},
      // Nothing of the loop is left behind when its body cannot be written.
      {"subto c: forall {i in I} x[i] != 1;", "# statement c not translated: relation !="},
      {"subto c: if p > 0 then s <= 1 end;",
       "# statement c not translated: conditional constraint"},
      {"subto c: if s >= 1 then t <= 2 end;", "# statement c not translated: instruction i_vif"},
      {"subto c: s^2 <= 4;", "# statement c not translated: instruction i_term_power"},
      {"minimize o: s * s .* t;", "# statement o not translated: instruction i_term_emul"},
      {"set T := union {i in I} {i};", "# statement T not translated: instruction i_set_union2"},
      {"set T[i in I] := {i};", "# statement T not translated: set value depends on the index"},
      {"param c[I] := 7 mod 2;", "# statement c not translated: instruction i_expr_mod"},
      {"param c[I] := sum {j in A} j;", "# statement c not translated: instruction i_expr_sum"},
      {"var b[i in I] <= if u[i] > 5 then 1 else infinity end;",
       "# statement b not translated: instruction i_expr_if_else"},
      {"var m(2,3);", "# statement m not translated: shaped variable"},
      {"subto c: forall {model in I} x[model] >= 0;",
       "# statement c not translated: name 'model' is taken in Python"},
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

TEST_F(NotTranslatedTest, TheStatementStillRuns) {
  newLines(kModel);
  const std::vector<std::string> added =
      newLines("var b[i in I] <= if u[i] > 5 then 1 else infinity end; set T[i in I] := {i};");
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].rfind("# statement b not translated", 0), 0u) << added[0];
  const core::VarMap& variables = model().model().variables();
  ASSERT_EQ(variables.count("b@@[2]"), 1u);
  EXPECT_EQ(variables.at("b@@[2]")->upper(), 1);
  EXPECT_NE(model().symbols().find("T"), nullptr);
  // The variable that was not translated gets no pprint line.
  EXPECT_EQ(script().find("inst.b"), std::string::npos);
}

}  // namespace
}  // namespace pyomo_test
