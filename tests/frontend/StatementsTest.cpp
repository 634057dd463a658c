// Program structure: statements run as they are parsed; assignments, let,
// branches, loops, break and continue, and what a parse leaves behind.
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "FrontendFixture.h"
#include "frontend/GrammarActions.h"

namespace core {
namespace {

// A statement that asks for its tree to be taken apart after it ran.
const NodePtr& markLargeTree(const NodePtr& node) {
  node->parser()->markLargeTree(true);
  node->setVoid();
  return node;
}

class StatementsTest : public FrontendTest {
 protected:
  std::string output(const std::string& text) {
    return qarn_test::captureStdout([&] { run(text); });
  }
};

TEST_F(StatementsTest, AssignmentsAndLet) {
  // The first assignment registers the name's kind, so the second meets it
  // as a typed name; let always takes the plain name.
  EXPECT_EQ(output("n = 1; n = 2; print n; let n = 3; let n = n + 1; print n;"), "2\n4\n");
  EXPECT_EQ(output("a = 1, b = a + 1; print b;"), "2\n");
  EXPECT_EQ(trees("a = 1, b = 2;"),
            "unknown(1)\n[1]  unknown(0)\n");  // one block whose list holds both
  NodePtr block = firstTree("c = 1, d = 2;");
  auto list = std::dynamic_pointer_cast<CodeList>(block->child(0)->hirNode());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0]->child(0)->asString(), "c");
  EXPECT_EQ((*list)[1]->child(0)->asString(), "d");
  EXPECT_EQ((*list)[1]->roleCode(), 4);
}

TEST_F(StatementsTest, NameKindsOfAssignments) {
  run("s = {1, 2}; l = 1 < 2; t = <1, 2>; m = {1: 2};");
  EXPECT_EQ(tokens("s l t m"), "set symbol name logical symbol name struct symbol struct symbol");
  EXPECT_EQ(parser().nameKind("m"), 9);
  parser().registerNameKind("m", 2);
  EXPECT_EQ(parser().nameKind("m"), 2);
}

TEST_F(StatementsTest, Branches) {
  const char* branches =
      "if k == 1 then print 1; elif k == 2 then print 2; else print 3;\n"
      "if k == 1 { print 10; } else do { print 30; }";
  EXPECT_EQ(output(std::string("k = 1; ") + branches), "1\n10\n");
  EXPECT_EQ(output(std::string("k = 2; ") + branches), "2\n30\n");
  EXPECT_EQ(output(std::string("k = 3; ") + branches), "3\n30\n");
  // elif and else belong to the nearest if: the elif chain is the third child.
  NodePtr tree = firstTree("if 1 == 1 then print 1; elif 2 == 2 then print 2; else print 3;");
  ASSERT_EQ(tree->childCount(), 3u);
  EXPECT_EQ(tree->child(2)->instruction(), &i_control_if);
  EXPECT_EQ(tree->child(2)->child(2)->instruction(), &i_print);
  // Without else the third child is a childless i_nop.
  tree = firstTree("if 1 == 1 then print 1;");
  EXPECT_EQ(tree->child(2)->instruction(), &i_nop);
  EXPECT_EQ(tree->child(2)->childCount(), 0u);
}

TEST_F(StatementsTest, LoopsBreakAndContinue) {
  EXPECT_EQ(output("forall {i in 1..2} do { print i; print i * 10; }"), "1\n10\n2\n20\n");
  EXPECT_EQ(output("n = 0; while n < 5 do { n = n + 1; if n == 2 then continue;"
                   " if n == 4 then break; print n; }"),
            "1\n3\n");
  // A while body that is one assignment: the ";" is a statement of its own.
  EXPECT_EQ(output("m = 0; while m < 3 m = m + 1; print m;"), "3\n");
}

TEST_F(StatementsTest, BreakOutsideALoop) {
  std::string error;
  std::string out = qarn_test::captureStdout([&] { error = errorOf("print 1; break; print 2;"); });
  EXPECT_EQ(out, "1\n");
  EXPECT_EQ(error, "StmtError: execute must return void element");
  // A branch that reaches continue outside any loop fails the same way.
  out = qarn_test::captureStdout([&] { error = errorOf("if 1 == 1 then continue; print 6;"); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(error, "StmtError: execute must return void element");
}

TEST_F(StatementsTest, BodiesWithoutCodeDoNothing) {
  EXPECT_EQ(output("forall {i in 1..2} ; if 1 == 1 then ; else ; while 1 == 2 ; print 7;"), "7\n");
  NodePtr tree = firstTree("forall {i in 1..2} import a;");
  EXPECT_EQ(tree->child(1)->instruction(), &i_nop);
}

TEST_F(StatementsTest, StatementsWithoutCodeNeverReachTheHook) {
  EXPECT_EQ(trees("; import a as b; from m import n; @py whatever end function f(a) { q = 1; }"),
            "");
  // The function body ran nothing, yet its assignment typed the name.
  EXPECT_EQ(tokens("q"), "const symbol name");
}

TEST_F(StatementsTest, NamesWhoseAssignmentNeverRan) {
  EXPECT_EQ(errorOf("if 1 == 2 then g = 1; print g;"),
            "*** File \"<stdin>\", line 1, column 23\n"
            "***   if 1 == 2 then g = 1; print g;\n"
            "                            ^^^^^^^^\n"
            "NameError: name 'g' is not defined");
  // An assignment that failed while it ran leaves the name as it was: one
  // never assigned, a bare name.
  EXPECT_NE(errorOf("h = 1 / 0;").find("ZeroDivisionError"), std::string::npos);
  EXPECT_EQ(output("print h;"), "h\n");
  run("h = 2; k = 3;");
  EXPECT_NE(errorOf("k = x + 1 / 0;").find("ZeroDivisionError"), std::string::npos);
  EXPECT_EQ(output("print h + k;"), "5\n");
}

// Names a statement gives while it is read (an assigned name's kind, a
// define) are given back when it fails before it bound them, or is never
// read to its end; a loop keeps those of the passes that completed.
TEST_F(StatementsTest, NamesGivenByAStatementThatNeverRanAreFree) {
  EXPECT_NE(errorOf("def g(a) := ;").find("SyntaxError"), std::string::npos);
  EXPECT_EQ(output("def g(a) := a + 1; print g(1);"), "2\n");
  EXPECT_NE(errorOf("forall {i in 1..2} { print 1 / 0; d = i; }").find("ZeroDivisionError"),
            std::string::npos);
  EXPECT_EQ(output("print d;"), "d\n");
  EXPECT_NE(errorOf("forall {i in 1..2} { c = i; def h(a) := a * 3; print 1 / (2 - i); }")
                .find("ZeroDivisionError"),
            std::string::npos);
  EXPECT_EQ(output("print c, h(3);"), "29\n");
}

// Instructions that let a standard-library exception escape.
const NodePtr& readsWrongAlternative(const NodePtr& node) {
  std::variant<int, double> value = 1;
  node->setNumber(std::get<double>(value));
  return node;
}
const NodePtr& readsPastTheEnd(const NodePtr& node) {
  node->setNumber(std::vector<double>{}.at(3));
  return node;
}
const NodePtr& failsInTheLibrary(const NodePtr&) { throw std::runtime_error("undefined mode x"); }

TEST_F(StatementsTest, LibraryExceptionsReachTheUserAsLocatedErrors) {
  auto source = std::make_shared<Stmt>("m.qrn", "print 1;", 1);
  parser().setCurrentStmt(source);
  const struct {
    Instruction instruction;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {readsWrongAlternative, ErrorKind::TypeError, "value of an unexpected type"},
      {readsPastTheEnd, ErrorKind::IndexError, "index out of range"},
      {failsInTheLibrary, ErrorKind::RuntimeError, "undefined mode x"},
  };
  for (const auto& c : cases) {
    qarn_test::expectLocatedError([&] { parser().onStatement(node(parser(), c.instruction)); },
                                  c.kind, c.message, "m.qrn");
  }
}

TEST_F(StatementsTest, DefinesAreTypedWhenDeclared) {
  EXPECT_EQ(output("def f(a, b) := a * b + 1; print f(2, 3);"), "7\n");
  EXPECT_EQ(tokens("f"), "CONSTDEF");
  run("def g(a) := a > 1; def h(a) := {a}; def k(a) := {i in 1..a};");
  EXPECT_EQ(tokens("g h k"), "BOOLDEF SETDEF SETDEF");
}

TEST_F(StatementsTest, DebugLevelDumpsEachStatementBeforeItRuns) {
  parser().setDebugLevel(1);
  std::string out = qarn_test::captureStdout(
      [&] { qarn_test::captureStderr([&] { run("print 1;\nprint 2;"); }); });
  EXPECT_EQ(out,
            "i_print(1)\n[1]  i_elem_list_new(1)\n[1]    i_nop(0)\n1\n"
            "i_print(1)\n[1]  i_elem_list_new(1)\n[1]    i_nop(0)\n2\n");
}

TEST_F(StatementsTest, AFailedParseLeavesNoModeOrKeywordBehind) {
  run("m = 5;");
  // A syntax error inside a data section, and one right after let.
  EXPECT_NE(errorOf("param : a b =\n1 2 (\n;").find("SyntaxError"), std::string::npos);
  EXPECT_NE(errorOf("let ;").find("SyntaxError"), std::string::npos);
  // Line ends are blanks again, and m is typed as before.
  EXPECT_EQ(output("print\nm\n;"), "5\n");
}

TEST_F(StatementsTest, LargeTreesAreTakenApartAfterTheyRan) {
  parser().setCurrentStmt(std::make_shared<Stmt>("t", "", 1));
  NodePtr plain = node(parser(), i_nop, node(parser(), i_nop, numberLeaf(parser(), 1)));
  parser().onStatement(plain);
  ASSERT_TRUE(plain->child(0));
  EXPECT_TRUE(plain->child(0)->child(0));

  NodePtr large = node(parser(), markLargeTree, node(parser(), i_nop, numberLeaf(parser(), 1)));
  std::weak_ptr<CodeNode> middle = large->child(0);
  parser().onStatement(large);
  EXPECT_FALSE(large->child(0));
  EXPECT_TRUE(middle.expired());
  EXPECT_FALSE(parser().largeTree());
}

TEST_F(StatementsTest, ExecuteAndListing) {
  {
    qarn_test::VerbosityGuard verbose(2);
    EXPECT_EQ(output("print 1;"), "Parsing <stdin>\n1\n");
  }
  EXPECT_EQ(Stmt::execute(nullptr, false), 38);
  std::ostringstream listing;
  Stmt(1, "model.qrn", "set S;", 1).print(listing);
  Stmt(Stmt::kSourceKind, "<stdin>", "x = 1;", 1).print(listing);
  Stmt(42, "f", "", 1).print(listing);
  EXPECT_EQ(listing.str(), "model.qrn Set     [set S;]\n<stdin> Source  [x = 1;]\nf Unknown []\n");
}

TEST_F(StatementsTest, ExpressionsNestedTooDeeplyAreRecursionErrors) {
  const int depth = 100000;
  std::string negations, brackets;
  for (int i = 0; i < depth; ++i) negations += "-(";
  negations += "1" + std::string(depth, ')');
  brackets = std::string(depth, '[') + "1" + std::string(depth, ']');
  for (const std::string& expression : {negations, brackets}) {
    std::string error = errorOf("print " + expression + ";");
    EXPECT_NE(error.find("RecursionError: expression nested too deeply to evaluate"),
              std::string::npos)
        << error.substr(0, 200);
  }
  EXPECT_EQ(output("print -(-(2));"), "2\n");
}

}  // namespace
}  // namespace core
