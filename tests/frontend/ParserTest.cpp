// The parser: syntax and name errors with their located reports, debug
// traces, and a model that uses every statement form of the grammar.
#include <memory>
#include <string>

#include "FrontendFixture.h"
#include "sets/SimpleSets.h"
#include "values/Symbol.h"

namespace core {
namespace {

class ParserTest : public FrontendTest {};

TEST_F(ParserTest, SyntaxErrorReports) {
  const struct {
    const char* text;
    const char* report;
  } cases[] = {
      // More than ten tokens could follow: only the unexpected one is named.
      {"x = (1 + ;",
       "*** File \"<stdin>\", line 1, column 10\n***   x = (1 + ;\n               ^\n"
       "SyntaxError: unexpected `;`"},
      {"def f(a b) := 1;",
       "*** File \"<stdin>\", line 1, column 9\n***   def f(a b) := 1;\n              ^\n"
       "SyntaxError: unexpected `name`, expected `,` or `)`"},
      {"set S := {1, 2}",
       "*** File \"<stdin>\", line 1, column 16\n***   set S := {1, 2}\n                     \n"
       "SyntaxError: unexpected `end of file`, expected `;` or `+` or `-` or `*` or `INTER` or "
       "`UNION` or `CROSS` or `SYMDIFF` or `WITHOUT`"},
      {"let = 3;",
       "*** File \"<stdin>\", line 1, column 5\n***   let = 3;\n          ^\n"
       "SyntaxError: unexpected `=`, expected `name`"},
      // The very first token, located over its whole text.
      {"self;",
       "*** File \"<stdin>\", line 1, column 1\n***   self;\n      ^^^^\n"
       "SyntaxError: unexpected `SELF`"},
      // A source without a statement fails at its end.
      {"  \n# only a comment\n",
       "*** File \"<stdin>\", line 3, column 1\n***   \n      \n"
       "SyntaxError: unexpected `end of file`"},
      // A data row must start on the line after "=".
      {"param : a b = 1 2\n3 4\n;",
       "*** File \"<stdin>\", line 1, column 15\n***   param : a b = 1 2\n                    ^\n"
       "SyntaxError: unexpected `number`, expected `newline` or `name`"},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), c.report) << c.text;
}

// A number expression takes one sign before a factor, as data rows do; the
// report names the second sign. A sign after an operator, and a sign before
// parentheses holding a signed factor, are single signs.
TEST_F(ParserTest, ASignBeforeANumberIsNotRepeated) {
  const struct {
    const char* text;
    const char* report;
  } cases[] = {
      {"print - -2;", "*** File \"<stdin>\", line 1, column 9\n***   print - -2;\n              ^\n"
                      "SyntaxError: unexpected `-`"},
      {"param a := +-5;",
       "*** File \"<stdin>\", line 1, column 13\n***   param a := +-5;\n                  ^\n"
       "SyntaxError: unexpected `-`"},
      {"print 2 * - + 3;",
       "*** File \"<stdin>\", line 1, column 13\n***   print 2 * - + 3;\n                  ^\n"
       "SyntaxError: unexpected `+`"},
      {"print 2 ^ - -1;",
       "*** File \"<stdin>\", line 1, column 13\n***   print 2 ^ - -1;\n                  ^\n"
       "SyntaxError: unexpected `-`"},
      // In entries, written out in full or not, and in a data row.
      {"param p := 0: +-5;",
       "*** File \"<stdin>\", line 1, column 16\n***   param p := 0: +-5;\n                     ^\n"
       "SyntaxError: unexpected `-`"},
      {"param q := 0: 1, 1: - -3, 2: 4;",
       "*** File \"<stdin>\", line 1, column 23\n***   param q := 0: 1, 1: - -3, 2: 4;\n"
       "                            ^\nSyntaxError: unexpected `-`"},
      {"param : r :=\n1 +-5\n;",
       "*** File \"<stdin>\", line 2, column 4\n***   1 +-5\n         ^\n"
       "SyntaxError: unexpected `-`, expected `number`"},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), c.report) << c.text;
  const std::string out = qarn_test::captureStdout(
      [&] { run("print 3 - -2, \" \", -(-2), \" \", 2^-1, \" \", -2^2, \" \", - (+ 4);"); });
  EXPECT_EQ(out, "5 2 0.5 -4 -4\n");
}

TEST_F(ParserTest, StatementsBeforeAnErrorHaveRun) {
  std::string report;
  std::string out =
      qarn_test::captureStdout([&] { report = errorOf("x = 1; print x;\nprint x )"); });
  EXPECT_EQ(out, "1\n");
  EXPECT_EQ(report,
            "*** File \"<stdin>\", line 2, column 9\n***   print x )\n              ^\n"
            "SyntaxError: unexpected `)`");
  // The failed source counts as run: the next evaluation starts afresh.
  out = qarn_test::captureStdout([&] { run("print x + 1;"); });
  EXPECT_EQ(out, "2\n");
}

TEST_F(ParserTest, NameErrorsOfTheGrammar) {
  EXPECT_EQ(errorOf("param p = 5; param p = 6;"),
            "*** File \"<stdin>\", line 1, column 20\n***   param p = 5; param p = 6;\n"
            "                         ^\n"
            "NameError: name `p` already in use");
  EXPECT_EQ(errorOf("param q[J] := 1;"),
            "*** File \"<stdin>\", line 1, column 9\n***   param q[J] := 1;\n"
            "              ^\n"
            "NameError: name `J` is not defined");
  qarn_test::expectError([&] { run("set T := {i in K};"); }, ErrorKind::NameError,
                         "name `K` is not defined");
  qarn_test::expectError([&] { run("param r{L} := 1;"); }, ErrorKind::NameError,
                         "name `L` is not defined");
}

TEST_F(ParserTest, UnsupportedConstraintFormsAreRejected) {
  model().symbols().add("x", static_cast<int32_t>(SymbolKind::Var), std::make_shared<SetPseudo>(),
                        1, nullptr);
  model().symbols().add("I", static_cast<int32_t>(SymbolKind::Set), std::make_shared<SetPseudo>(),
                        1, nullptr);
  const struct {
    const char* text;
    const char* form;
  } cases[] = {
      {"subto c: not x >= 1;", "not"},
      {"subto c: x >= 1 or x <= 2;", "or"},
      {"subto c: atmost(1) {i in I} x >= 1;", "atmost"},
      {"subto c: atleast(1) {i in I} x >= 1;", "atleast"},
      {"subto c: exactly(1) {i in I} x >= 1;", "exactly"},
      {"subto c: exists {i in I} x >= 1;", "exists"},
      {"subto c: alldiff {i in I} x >= 1;", "alldiff"},
  };
  for (const auto& c : cases) {
    qarn_test::expectError([&] { run(c.text); }, ErrorKind::UnsupportedOperationError,
                           std::string("constraint form `") + c.form + "` is not supported");
  }
  qarn_test::expectError([&] { run("minimize variance(x);"); },
                         ErrorKind::UnsupportedOperationError,
                         "expression form `variance` is not supported");
}

TEST_F(ParserTest, DebugTraces) {
  parser().setDebugLevel(1);
  std::string out;
  std::string err = qarn_test::captureStderr(
      [&] { out = qarn_test::captureStdout([&] { errorOf("x = 1;\n)"); }); });
  EXPECT_EQ(err.rfind("Starting parse\nEntering state 0\nStack now 0\nReading a token\n", 0), 0u)
      << err;
  // Traces number the rules from 0: the assignment rule 550 shows as 549.
  EXPECT_NE(err.find("Reducing stack by rule 549 (line"), std::string::npos);
  EXPECT_NE(err.find("Exception caught: cleaning lookahead and stack"), std::string::npos);
  // Statements that ran were dumped first.
  EXPECT_EQ(out, "unknown(1)\n[1]  unknown(0)\n");
}

// Every statement form of the grammar, parsed without running: the
// declarations the text refers to are entered in the registry beforehand.
TEST_F(ParserTest, EveryStatementFormParses) {
  const struct {
    const char* name;
    SymbolKind kind;
  } symbols[] = {{"I", SymbolKind::Set},        {"J", SymbolKind::Set},
                 {"R", SymbolKind::Set},        {"p0", SymbolKind::Numb},
                 {"x", SymbolKind::Var},        {"y", SymbolKind::Var},
                 {"X", SymbolKind::MatrixVar},  {"xs", SymbolKind::VarSolved},
                 {"c", SymbolKind::Constraint}, {"o", SymbolKind::Objective}};
  for (const auto& s : symbols)
    model().symbols().add(s.name, static_cast<int32_t>(s.kind), std::make_shared<SetPseudo>(), 1,
                          nullptr);
  const std::string text = R"(
set A; set B := {1, 2, 3}; set C := {i in I | i > 1}; set D[I] := {1, 2};
set E[i in I] := <1> {1}, <2> {2}; set F[] := <1> {1}; set G := 1: {1}, 2 := {2};
set H := subsets(I, 2); set H2 := subsets(I, 1, 2); set P := powerset(I);
set Q := partition {i in I} by <1>; set R1 := {(1, 2), (2, 3)};
set R2 := {read "f.txt" as "n" skip 1 use 2 comment "#" match "x"};
set S1 := I union J inter I symdiff J - I without J \ I + J;
set S2 := union {i in I} R[i] union inter {i in I}: R[i];
set S3 := I cross J * I; set S4 := {1..3 by 1} + {1 to 3} + (1..3) + {1 to 5 by 2};
set S5 := argmin {i in I} i union argmin(2) {i in I} i union argmax {i in I}: i
  union argmax(2) {i in I} i;
set S6 := setof {i in I} <i> + setof {i in I} (i) + proj(R, <1>) + indexset(R);
set S7 := if 1 > 0 then I else J end; set S8 := {i in I: i * 2}; set S9 := {i in I do <i, i>};
set S10 := {}; set S11 := {i in I, j in J, (k, l) in R with i < j};
set stage T1 := {1}; set scenario T2 := {1};
param p := 5; param q[I] := <1> 2, <2> 3 default 0; param r[I] := 1; param r2[I] := default 2;
param s := <1> 1, (2, 3) 4, 5: 6, 7 := 8; param s2 := { <1> 1 }; param s3 := [1, 2; 3, 4];
param t[I] := read "f" as "n" skip 1; param u[I] := | 1, 2 | | 1 | 3, 4 | | 2 | 5, 6 |;
param : a b =
1 2

-3, +4 w "s"
;
param : K : a2 b2 = 
1 2
;
param df = read_csv(file = "x.csv", skip = 1, comment = "#", 3, shape = (2, 3));
param : d1 d2 = read_csv
  ("f");
param : K2 : e1 e2 = read_csv("f");
param probability pr[s in I] := 0.5; param probability pr2[s in I] := default 0.5;
param probability pr3[s in I] := <1> 0.5 default 0; param probability pr4 := <1> 0.5;
param random rd[s in I] := 1; param random rd2[s in I] := default 1;
param random rd3[s in I] := <1> 1; param random rd4 := <1> 1;
var v; var v1 >= 0 <= 10 integer priority 1 startval 2; var v2[I] binary;
var v3(2, 3) >= 0; var v4 in {1, 2}; var v5[I] in {1, 2}; var v6, v7[I], v8(2) real;
var v9(2), v10; var v9b(2), v10b implicit binary; var v11, v12 >= -infinity <= infinity;
var v13 >= if p0 > 0 then 1 else -infinity end <= if p0 > 0 then infinity else 5 end, implicit integer;
var v14 >= if p0 > 0 then -infinity else 1 end <= if p0 > 0 then 5 else infinity end;
var v15 := 3; stage 1; var v16(2) = 1; var v18, v19[I];
minimize obj: x + 1; maximize obj2: 3; minimize x; maximize x - y; minimize obj3: 2;
maximize obj4 do x;
subto c1: x + y <= 1; subto x >= 0; subto c2 {i in I}: x >= i;
subto c3: { x >= 1; y >= 2; }; subto c4 { x >= 1 } subto c5 { x >= 1; }
subto { x >= 1; } subto { x >= 1 } subto c6: { x >= 1 }
subto c7: x >= 1 and y >= 1 and x <= 2; subto c8: forall {i in I} x >= i;
subto c9: forall i in I: x >= i; subto c10: if 1 > 0 then x >= 1 end;
subto c11: if 1 > 0 then x >= 1 else y >= 1 end; subto c12: 1 <= x <= 2, scale, indicator;
subto c13: if x >= 1 and y >= 1 or not x <= 0 then y <= 0 else y >= 1 end, indicator;
subto c14: if (x != 1) xor 2 == x then y <= 0 end, separate, checkonly;
subto c15: x == y; subto c16: x != 1; subto c17: 3 >= x + 1 - 2 * y;
subto stage 2 {s in I} c18: x >= 0;
sos so1: : x + 2 * y; sos so2: type2 priority 3: x + 2 * y; sos so3: forall {i in I} type1: x;
print 1, 2; print 1 : "out.txt"; print 1 >> "out.txt"; print <1, 2>; print I; print 1 < 2;
print f'x'; print "{} {}" % 1, x, c, o, <1>, I, 1 < 2; print "{}" % x[1], c[1], o[1] : "f.txt";
print c; print c[1]; print o >> "f"; print o[1] : "g"; print x + 1; print x, 1; print 1, x;
print iis; expand x + 1; expand 3; check 1 < 2;
solve; display x; option solver ipopt; go "a" x;
def f(a) := a + 1; def g(a, b) := a > b; def h(a) := {a}; def k(a) := {i in I}; def w(a) := a * x;
e1 = f(1) + sum {i in I} i * 2 + sum {i in I} {i + 1} + sum {i in I}: i;
e2 = prod {i in I}: i + min {i in I} i + max {i in I}: i + max(1, 2) + min(I) + max(1..3);
e3 = card(I) + len("ab") + len(I) + substr("abc", 1, 2) + ord(I, 1, 1) + Timer + p++ + p--;
e4 = 7 mod 2 + 7 modulo 2 + 7 div 2 + 2^3^2 + -2^2 + 2**-1 + 2 .^ 2 + [1, 2; 3, 4]' + (3)';
e5 = x.val + xs.val + X.shape + c.dual + o.val + p0.val + xs[1] + p0[1] + x[1].lb + pi + PI;
e6 = e1.foo + e1.shape + e1[1, 2] + e1 + sum(e1) + if 1 > 0 then 1 else 2 end + [1, 2] .* [1, 2];
e7 = [1, 2] ./ [1, 2] + random(shape = (2, 3)) + 1 / 2 - -3 * +2;
l1 = 1 < 2 and not 2 > 3 or 1 == 1 xor 2 != 2; l2 = I >= J or I > J or I < J or I <= J;
l3 = I == J and I = J and I != J and <1> in I and 1 in I and exists({i in I}) and g(1, 2);
l4 = 1 = 1 and 1 >= 0 and 1 <= 2 and if 1 > 0 then l1 else l1 end and l1 and (l1);
v1x = x + 1 + 2 * x - x / 2 + 3 / x + x * y + x / y + 2 .* X + X .* 2 + X .* X + (x - 1);
v2x = -x^2 + x ** 3 + x .^ 2 + sum {i in I} x[i] + sum {i in I}: 2 * x[i] + sum {i in I} {x[i] + 1};
v3x = if 1 > 0 then x else y end + if 1 > 0 then 1 else y end + if 1 > 0 then x else 2 end;
v4x = sum(X) + norm2(X) + norm1(X) + w(1) + expectation(x) + X' + (X')';
v5x = [x, 1; 2, y] + [1, 2; x, 2] + [x, y] + [1, x] + 1 + 2 - x;
n1 = 1, n2 = 2; t1 = <1, 2>; t2 = (1, 2); t3 = (); t4 = <>; m1 = {1: 2, 3: {4: 5}, 6: {}};
s1x = I union J; n1 = 3; v1x = x; l1 = 1 > 2; let n3 = 4; let n3 = x; let n3 = 1 < 2;
let n3 = I;
if 1 > 0 then print 1; elif 2 > 1 then n4 = 2 else n4 = 3;
if 1 > 0 { n5 = 1; n6 = 2; } else do { n5 = 2; }
if 1 > 0 do n7 = 1 elif 1 > 2 then n7 = 2;
if 1 > 0 n8 = 1;
forall {i in I} do { print i; } for {i in I} continue; forall i in I: print i;
while 1 > 2 do break; while 1 > 2 { n9 = 1; }
function fn(a, b) { return a + 1; } function fn2() print 1;
import numpy as np, pandas; from m import n; import kk from m; import aa as bb, cc as dd;
@python code
end
block bl {i in I}: { param pb := 1; }
stages {t in I}: { param ps := 1; } stages {t in I} using (): { param ps2 := 1; }
;
)";
  int statements = 0;
  parser().setStatementObserver([&](const NodePtr&) { ++statements; });
  EXPECT_NO_THROW(run(text));
  EXPECT_GT(statements, 150);
}

}  // namespace
}  // namespace core
