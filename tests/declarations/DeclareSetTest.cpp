// Set declarations: from a set expression per member, from keyed entries, and
// partitions; the index-set forms they accept.
#include "DeclareDataFixture.h"

namespace core {
namespace {

using DeclareSetTest = DeclareDataTest;

// The partition case shows the order of classes: i = 1 gives key 1 before i = 2 gives key 0, so
// the index set prints as {1, 0}, not sorted.
TEST_F(DeclareSetTest, PrintsTheDeclaredSets) {
  const struct {
    const char* text;
    const char* output;
  } cases[] = {
      {"set S := {3, 1, 2}; print S;", "List: |1|{3, 1, 2}\n"},
      {"set F{i in 1..3} := {1..i}; print F[2];", "Range: |1|{1, 2}\n"},
      {"set PT := partition {i in 1..6} by <i mod 2>; print indexset(PT); print PT[0];",
       "List: |1|{1, 0}\nList: |1|{2, 4, 6}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.text), c.output) << c.text;
}

TEST_F(DeclareSetTest, UnindexedSetsHaveOneEntryUnderTheEmptyKey) {
  run("set E; set A := {1, 2}; set B := A;");
  // The key has no components, so it prints as nothing, while the entry count is still one.
  EXPECT_EQ(indexMembers("E"), "");
  EXPECT_EQ(entries("E"), "Empty: |0|{}");
  // The entry holds the expression's own set object, not a copy.
  ASSERT_EQ(symbol("B")->entryCount(), 1);
  // Both sides are shared pointers, so this compares identity: a copy with equal members would
  // fail.
  EXPECT_EQ(symbol("B")->entries()[0]->asSet(), symbol("A")->entries()[0]->asSet());
}

TEST_F(DeclareSetTest, IndexedSetsEvaluateTheExpressionPerMember) {
  // The index i is visible inside the expression, so j <= i gives a different set for each member:
  // i = 2 keeps 1 and 2.
  run("set D{i in 1..3} := setof {j in 1..3 | j <= i} <j>;");
  EXPECT_EQ(entries("D"),
            "[1] -> List: |1|{1}; [2] -> List: |1|{1, 2}; [3] -> List: |1|{1, 2, 3}");
  // A condition covers the whole index list.
  run("set C{i in 1..3, j in 1..3 | i < j} := {i + j};");
  // Of the nine pairs only those with i < j become keys, in the order the ranges are walked, with
  // j running fastest.
  EXPECT_EQ(indexMembers("C"), "[1, 2] [1, 3] [2, 3]");
}

TEST_F(DeclareSetTest, EntryFormChecksKeysAgainstTheIndexSet) {
  run("set G{1..2} := <1> {5}, <2> {6, 7};");
  EXPECT_EQ(entries("G"), "[1] -> List: |1|{5}; [2] -> List: |1|{6, 7}");

  // Key 3 has the right dimension and type but is no member of 1..2, which is a NameError. A key
  // of the wrong dimension or component type, as for H3 and H4 below, is an IndexError.
  expectFailure("set H{1..2} := <1> {1}, <3> {1};", ErrorKind::NameError,
                "Invalid element 3 for symbol");
  EXPECT_FALSE(symbol("H"));  // a refused declaration declares nothing
  expectFailure("set H2{1..2, 1..2} := <1, 3> {1};", ErrorKind::NameError,
                "Invalid element [1, 3] for symbol");
  expectFailure("set H3{1..2} := <1, 2> {1};", ErrorKind::IndexError,
                "index tuple [1, 2] has wrong dimension 2, expected 1");
  expectFailure("set H4{1..2} := <\"a\"> {1};", ErrorKind::IndexError,
                "incompatible index tuple, component 1 of <a> is not compatible with <1>");
}

TEST_F(DeclareSetTest, UnindexedEntryFormTakesTheKeysAsIndexSet) {
  qarn_test::VerbosityGuard verbose(1);
  std::string warnings = runForWarnings("set T := <1> {1}, <2> {2}, <1> {3};");
  EXPECT_NE(warnings.find("Warning: duplicate element 1"), std::string::npos) << warnings;
  EXPECT_EQ(indexMembers("T"), "[1] [2]");
  EXPECT_EQ(entries("T"), "[1] -> List: |1|{1}; [2] -> List: |1|{2}");  // the first set stays
}

TEST_F(DeclareSetTest, EmptyIndexSet) {
  // Every form is refused, and the refused declaration leaves its name free.
  const char* const cases[] = {
      "set S{i in 1..3 | i > 5} := {i};",
      "set S{i in 1..3 | i > 5} := <1> {1};",
      "set S := partition {i in 1..3 | i > 5} by <i>;",
  };
  for (const char* text : cases) {
    ModelInstance fresh;
    SCOPED_TRACE(text);
    qarn_test::expectLocatedError([&] { fresh.eval(text); }, ErrorKind::IndexError,
                                  "empty index set for set");
    EXPECT_EQ(fresh.symbols().find("S"), nullptr);
    // This would throw and fail the test if the refused declaration had left S behind.
    fresh.eval("set S := {1};");
  }
}

TEST_F(DeclareSetTest, PartitionKeepsClassesInFirstSeenOrder) {
  // 1, 2 and 3 give remainders 1, 2 and 0, which sets the order of the keys. The constant "c" is
  // part of each key without splitting any class.
  run("set P := partition {i in 1..7} by <i mod 3, \"c\">;");
  EXPECT_EQ(indexMembers("P"), "[1, c] [2, c] [0, c]");
  EXPECT_EQ(entries("P"),
            "[1, \"c\"] -> List: |1|{1, 4, 7}; [2, \"c\"] -> List: |1|{2, 5}; "
            "[0, \"c\"] -> List: |1|{3, 6}");
}

TEST_F(DeclareSetTest, FixedPatternComponents) {
  qarn_test::VerbosityGuard verbose(1);
  std::string warnings = runForWarnings("set F{<2> in 1..3} := {5};");
  EXPECT_NE(warnings.find("Warning: indexing tuple is fixed"), std::string::npos) << warnings;
  // The pattern <2> keeps just the member it matches, so 1 and 3 get no entry.
  EXPECT_EQ(entries("F"), "[2] -> List: |1|{5}");
  run("set G{i in 1..2, <2> in 1..3} := {i};");
  // The fixed component stays in the key: i varies over 1..2 and the second place is 2 each time.
  EXPECT_EQ(indexMembers("G"), "[1, 2] [2, 2]");
}

}  // namespace
}  // namespace core
