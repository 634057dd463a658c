// Parameters from data sections: the table form indexed by row number and the
// group form with its set of row keys.
#include "DeclareDataFixture.h"

namespace core {
namespace {

using DeclareParamTableTest = DeclareDataTest;

TEST_F(DeclareParamTableTest, GroupFormDeclaresTheKeySetAndTheParameters) {
  EXPECT_EQ(run("param : I : cost :=\nx 10\ny 20\n;\nprint I; print cost[\"y\"];"),
            "List: |1|{\"x\", \"y\"}\n20\n");
  EXPECT_EQ(entries("I"), "List: |1|{\"x\", \"y\"}");
  EXPECT_EQ(indexMembers("cost"), "[x] [y]");

  // Two key cells; a row whose values stop early leaves the later parameters
  // without an entry; a repeated key is dropped with its row's values.
  run("param : E : w v :=\n1 a 2.5, 7\n1 b -3\n\n1 a +4 \"t\"\n;");
  EXPECT_EQ(entries("E"), "Multi: |2|{[1, \"a\"], [1, \"b\"]}");
  EXPECT_EQ(symbol("w")->indexSet(), symbol("E")->entries()[0]->asSet());
  EXPECT_EQ(entries("w"), "[1, \"a\"] -> 2.5; [1, \"b\"] -> -3");
  EXPECT_EQ(entries("v"), "[1, \"a\"] -> 7");
  EXPECT_EQ(symbol("v")->kind(), static_cast<int32_t>(SymbolKind::Numb));
}

TEST_F(DeclareParamTableTest, TableFormIndexesByRowNumber) {
  EXPECT_EQ(run("param : a b :=\n1 2\n3 4 5\n;\nprint a[1];"), "3\n");
  EXPECT_EQ(indexMembers("a"), "[0] [1]");
  EXPECT_EQ(entries("a"), "[0] -> 1; [1] -> 3");
  EXPECT_EQ(entries("b"), "[0] -> 2; [1] -> 4");  // cells past the head are ignored
  run("param : c :=\n1\nx\n;");
  EXPECT_EQ(entries("c"), "[0] -> 1; [1] -> \"x\"");
  // Once the statement has run, the parse context holds nothing it made for it.
  EXPECT_TRUE(instance_.parser().hirNodes().empty());
}

TEST_F(DeclareParamTableTest, ADataSectionInALoopIsReadEachTime) {
  run("forall {k in 1..2} param : I : c :=\nx 1\ny 2\n;\nforall {k in 1..3} param : d :=\n7\n;");
  EXPECT_EQ(entries("c"), "[\"x\"] -> 1; [\"y\"] -> 2");
  EXPECT_EQ(entries("d"), "[0] -> 7");
}

TEST_F(DeclareParamTableTest, RowsThatDoNotFitTheHeadDeclareNothing) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"param : a b :=\n1 2 3\n;", "table head should have the same column with data body"},
      {"param : a b :=\n1 2\n3\n;", "table head should have the same column with data body"},
      {"param : I : a :=\nx\n;", "data column size is not match with head definition"},
      {"param : I : a :=\nx 1\ny 2 3\n;", "data column size is not match with head definition"},
  };
  for (const auto& c : cases) {
    ModelInstance fresh;
    SCOPED_TRACE(c.text);
    qarn_test::expectLocatedError([&] { fresh.eval(c.text); }, ErrorKind::ValueError, c.message);
    EXPECT_FALSE(fresh.symbols().find("a"));
    EXPECT_FALSE(fresh.symbols().find("I"));
  }
}

}  // namespace
}  // namespace core
