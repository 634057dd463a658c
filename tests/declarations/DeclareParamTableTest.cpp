// Parameters from data sections: the table form indexed by row number and the
// group form with its set of row keys.
#include "DeclareDataFixture.h"
#include "values/WorkLimits.h"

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

// Keys are told apart exactly and in any order: -0 is 0, a number and a text
// are different keys, and so are numbers one step of precision apart, at
// every magnitude. A repeat keeps the value given first.
TEST_F(DeclareParamTableTest, RepeatedKeysAreFoundInAnyOrder) {
  const struct {
    const char* rows;
    int64_t members;
    double sum;
  } cases[] = {
      {"1 1\n2 2\n3 3\n1 4\n", 3, 6},
      {"3 1\n1 2\n2 3\n1 4\n3 5\n", 3, 6},
      {"b 1\na 2\nb 3\nc 4\n", 3, 7},
      {"0 1\n-0 2\n", 1, 1},
      {"-0 1\n0 2\n", 1, 1},
      {"1 5\n\"1\" 6\n1 7\n", 2, 11},
      {"1 1\n1.0000000000000002 2\n1 4\n", 2, 3},
      {"1e10 1\n10000000000.000002 2\n10000000000 4\n", 2, 3},
      {"1e15 1\n1000000000000000.125 2\n1000000000000000 4\n", 2, 3},
      {"2 1 1\n1 1 2\n2 1 3\n1 2 4\n", 3, 7},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    const std::string set = "K" + std::to_string(++round), parameter = "v" + std::to_string(round);
    runForWarnings("param : " + set + " : " + parameter + " :=\n" + c.rows + ";");
    EXPECT_EQ(symbol(set)->entries()[0]->asSet()->count(), c.members);
    double sum = 0;
    for (const EntryPtr& entry : symbol(parameter)->entries()) sum += entry->asNumber();
    EXPECT_EQ(sum, c.sum);
  }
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

// A number and a text in one key column are different keys, never an error.
TEST_F(DeclareParamTableTest, KeysOfMixedKindsInAColumnAreDifferentKeys) {
  run("param : K : v :=\n1 \"a\" 5\n\"b\" 2 6\n;\nparam : L : w :=\n7 1\n\"7\" 2\n;");
  EXPECT_EQ(entries("v"), "[1, \"a\"] -> 5; [\"b\", 2] -> 6");
  EXPECT_EQ(run("print v[\"b\", 2] + w[7] + w[\"7\"];"), "9\n");
}

// Two key columns tell near numbers apart whatever the table's size: a
// column is scanned while small and looked up by hash once larger.
TEST_F(DeclareParamTableTest, NearKeysInTwoColumnsAreTwoKeysAtAnySize) {
  for (int more : {0, 20}) {
    SCOPED_TRACE(more);
    std::string rows = "0.3 1 10\n0.30000000000000004 1 20\n";
    for (int i = 0; i < more; ++i) rows += std::to_string(i + 2) + " 1 1\n";
    const std::string n = std::to_string(more);
    EXPECT_EQ(runForWarnings("param : K" + n + " : v" + n + " :=\n" + rows + ";"), "");
    EXPECT_EQ(run("print card(K" + n + "); print v" + n + "[0.30000000000000004, 1];" +
                  "print sum {(k, s) in K" + n + "} v" + n + "[k, s];"),
              std::to_string(2 + more) + "\n20\n" + std::to_string(30 + more) + "\n");
  }
}

// A data section refused partway declares none of its names, so the corrected
// section can declare them.
TEST_F(DeclareParamTableTest, ARefusedDataSectionDeclaresNothing) {
  struct MemberCap {
    MemberCap() { setWorkLimits({.setMembers = 2}); }
    ~MemberCap() { setWorkLimits({}); }
  } cap;
  expectFailure("param : K : v w :=\n1 5 6\n2 7 8\n3 9 10\n;", ErrorKind::RuntimeError,
                "work limit reached: a set of more than 2 members");
  EXPECT_FALSE(symbol("K"));
  EXPECT_FALSE(symbol("v"));
  EXPECT_FALSE(symbol("w"));
  EXPECT_EQ(run("param : K : v w :=\n1 5 6\n2 7 8\n;\nprint sum {k in K} (v[k] + w[k]);"), "26\n");
}

}  // namespace
}  // namespace core
