// Parameter declarations from entry lists: keyed entries with their checks
// (written out in full or computed), values assigned in the order of the
// index set, the declaration of a read without data, and lists of plain
// values.
#include <memory>
#include <vector>

#include "DeclareDataFixture.h"
#include "instructions/DeclareParam.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/List.h"
#include "values/WorkLimits.h"

namespace core {
namespace {

class DeclareParamTest : public DeclareDataTest {
 protected:
  // `declaration` parsed, its data list replaced by `list`, then run: the
  // lists a read statement hands over.
  void runWithData(const std::string& declaration, ListPtr list) {
    NodePtr tree = parse(declaration);
    NodePtr data = leaf();
    data->setList(std::move(list));
    tree->setChild(2, data);
    tree->eval();
  }
  static ListPtr entryList(const std::vector<EntryPtr>& items) {
    auto list = std::make_shared<List>();
    for (const EntryPtr& item : items) list->append(List::kEntry, item);
    return list;
  }
  static EntryPtr value(double number) { return makeEntry(std::make_shared<Tuple>(), number); }
  static EntryPtr value(const std::string& text) {
    return makeEntry(std::make_shared<Tuple>(), text);
  }
  static EntryPtr setValue() {
    return makeEntry(std::make_shared<Tuple>(), SetPtr(std::make_shared<SetEmpty>(1)));
  }
};

TEST_F(DeclareParamTest, KeyedEntriesWithDefault) {
  EXPECT_EQ(run("param p{1..3} := 1: 5, <3> 7 default 9; print p[2]; print p[3];"), "9\n7\n");
  EXPECT_EQ(entries("p"), "[1] -> 5; [3] -> 7");
  run("param s{i in 1..3, j in 1..2 | i == j} := 1, 1: \"a\", 2, 2: \"b\";");
  EXPECT_EQ(entries("s"), "[1, 1] -> \"a\"; [2, 2] -> \"b\"");
}

TEST_F(DeclareParamTest, UnindexedDeclarationsTakeTheKeysAsIndexSet) {
  run("param p := <1> 5, <2> 6, <1> 7;");
  EXPECT_EQ(indexMembers("p"), "[1] [2]");  // a repeated key is dropped with its value
  EXPECT_EQ(entries("p"), "[1] -> 5; [2] -> 6");
  run("param q := <> 5;");
  EXPECT_EQ(indexMembers("q"), "");
  EXPECT_EQ(entries("q"), "5");
}

// A key given twice over a declared index set is dropped with the warning
// the other routes give and the first value kept, whatever the set, the
// order the keys come in and the form of the data.
TEST_F(DeclareParamTest, AKeyGivenTwiceOverADeclaredSetKeepsTheFirstValue) {
  std::string listed = "20";
  for (int i = 19; i > 0; --i) listed += ", " + std::to_string(i);
  const std::string place = " of the statement in file: <stdin> line 1" +
                            std::string(" repeats an earlier key; the values given first are kept\n");
  const std::string one = "Warning: duplicate element 1when add it into set. discard.\n  entry 3 of the ";
  const struct {
    std::string text;
    const char* name;
    const char* entries;
    std::string warning;
  } cases[] = {
      {"param c[1..3] := 1: 2, 2: 3, 1: 9, 3: 4;", "c", "[1] -> 2; [2] -> 3; [3] -> 4",
       one + "values" + place},
      {"param c[1..3] := 2: 3, 1: 2, 1: 9, 3: 4;", "c", "[2] -> 3; [1] -> 2; [3] -> 4",
       one + "values" + place},
      {"set L := {" + listed + "}; param c[L] := 1: 2, 2: 3, 1: 9;", "c", "[1] -> 2; [2] -> 3",
       one + "values" + place},
      {"set L := {" + listed + "}; param c[L] := 20: 2, 19: 3, 20: 9, 18: 4;", "c",
       "[20] -> 2; [19] -> 3; [18] -> 4",
       "Warning: duplicate element 20when add it into set. discard.\n  entry 3 of the values" +
           place},
      {"param t[1..2, 1..2] := | 1, 2 | |1| 3, 4 | |1| 5, 6 |;", "t", "[1, 1] -> 3; [1, 2] -> 4",
       "Warning: duplicate element [1, 1] for set rejected.\n  entry 3 of the values" + place +
           "Warning: 1 more duplicate key(s) discarded; the values given first are kept.\n"},
      {"set S[1..2] := 1: {1}, 2: {2}, 1: {3};", "S", "[1] -> List: |1|{1}; [2] -> List: |1|{2}",
       one + "sets" + place},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ModelInstance fresh;
    EXPECT_EQ(qarn_test::captureStderr([&] { fresh.eval(c.text); }), c.warning);
    std::string shown;
    for (const EntryPtr& entry : fresh.symbols().find(c.name)->entries())
      shown += (shown.empty() ? "" : "; ") + entry->toString(1);
    EXPECT_EQ(shown, c.entries);
  }
}

TEST_F(DeclareParamTest, KeyedErrors) {
  const struct {
    const char* text;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"param p{1..3} := 4: 1;", ErrorKind::NameError, "invalid element 4 for symbol"},
      {"param p{1..2} := 1: 5, 2: \"abc\";", ErrorKind::TypeError,
       "illegal type in element abc for symbol"},
      {"param p{1..3} := <1, 2> 5;", ErrorKind::IndexError,
       "index tuple [1, 2] has wrong dimension 2, expected 1"},
      {"param p{1..3} := \"x\": 5;", ErrorKind::IndexError,
       "incompatible index tuple, component 1 of <x> is not compatible with <1>"},
      {"param p{i in 1..3 | i > 5} := 1: 2;", ErrorKind::IndexError,
       "empty index set for parameter"},
  };
  for (const auto& c : cases) {
    ModelInstance fresh;
    SCOPED_TRACE(c.text);
    qarn_test::expectLocatedError([&] { fresh.eval(c.text); }, c.kind, c.message);
    EXPECT_FALSE(fresh.symbols().find("p"));  // a refused declaration declares nothing
  }
}

// Entries written out in full (numbers, negated numbers, strings) are read
// from the rows the parser keeps for them; computed entries are evaluated
// wherever they stand among them. Either way the parameter is the same:
// entries in order, a repeated key dropped with its value, keys and
// values of every kind, the same errors with the entries added before them.
TEST_F(DeclareParamTest, ComputedEntriesAnywhereGiveWhatWrittenOnesGive) {
  run("param first := \"b\"; param two := 2;");
  // Each list written out, then with computed entries at its head, in its
  // middle, at its end and at several places, keys and values.
  const struct {
    const char* written;
    std::vector<const char*> computed;
  } lists[] = {
      {"3: 5, 1: -0.5, 3: 7, <4> 1e300, -1: 2, -0: 3",
       {"1 + 2: 5, 1: -0.5, 3: 7, <4> 1e300, -1: 2, -0: 3",
        "3: 5, 1: -0.5, 3: 0 + 7, <4> 1e300, -1: 2, -0: 3",
        "3: 5, 1: -0.5, 3: 7, <4> 1e300, -1: 2, -0: 3 * 1",
        "3: 5 * 1, 1: -0.5, two + 1: 7, <4> 1e300, -1: 2, -0: two + 1"}},
      {"\"b\": \"x\", \"a\": \"y\", \"b\": \"z\"",
       {"first: \"x\", \"a\": \"y\", \"b\": \"z\"",
        "\"b\": \"x\", \"a\": \"\" + \"y\", \"b\": \"z\"",
        "\"b\": \"x\", \"a\": \"y\", first: \"z\"",
        "first: \"x\", \"a\": \"y\", first: \"\" + \"z\""}},
      {"1, \"a\": 5, (2, \"b\") 6, <1, \"a\"> -7, 3, \"c\": 8",
       {"0 + 1, \"a\": 5, (2, \"b\") 6, <1, \"a\"> -7, 3, \"c\": 8",
        "1, \"a\": 5, (two, first) 6, <1, \"a\"> -7, 3, \"c\": 8",
        "1, \"a\": 5, (2, \"b\") 6, <1, \"a\"> -7, 3, \"c\": two * 4",
        "1, \"a\": 5, (2, \"b\") two * 3, <1, \"a\"> -7, two + 1, \"c\": 8"}},
  };
  int round = 0;
  for (const auto& list : lists) {
    const std::string rows = "rows" + std::to_string(++round);
    run("param " + rows + " := " + list.written + ";");
    for (size_t k = 0; k < list.computed.size(); ++k) {
      SCOPED_TRACE(list.computed[k]);
      const std::string nodes = "nodes" + std::to_string(round) + "_" + std::to_string(k);
      run("param " + nodes + " := " + list.computed[k] + ";");
      EXPECT_EQ(entries(rows), entries(nodes));
      EXPECT_EQ(indexMembers(rows), indexMembers(nodes));
      EXPECT_EQ(symbol(rows)->kind(), symbol(nodes)->kind());
    }
  }
  EXPECT_EQ(entries("rows1"), "[3] -> 5; [1] -> -0.5; [4] -> 1e+300; [-1] -> 2; [0] -> 3");
  EXPECT_EQ(run("print rows1[3]; print nodes1_1[3]; print nodes2_3[\"b\"];"
                "print nodes3_2[3, \"c\"];"),
            "5\n5\nx\n8\n");

  // Over a declared index set, with a default for the members left out.
  run("param d1{1..6} := 2: 5, 4: -6, 5: 7, 2: 8 default 9;");
  run("param d2{1..6} := 2: 5, 2 + 2: -6, 5: 7, 2: 8 default 9;");
  EXPECT_EQ(entries("d1"), entries("d2"));
  EXPECT_EQ(run("print d2[1]; print d2[2]; print d2[4];"), "9\n5\n-6\n");

  const struct {
    const char* entries;
    std::vector<const char*> computed;
    ErrorKind kind;
    const char* message;
  } errors[] = {
      {"1: 5, 2: 6, 4: 7, 3: 8", {"1: 5, 2: 0 + 6, 4: 7, 3: 8", "1: 5, 2: 6, 4: 7, 3: 0 + 8"},
       ErrorKind::NameError, "invalid element 4 for symbol"},
      {"1: 5, 2: -6, 3: \"abc\"", {"1: 5, 2: 0 - 6, 3: \"abc\"", "1: 5, 2: -6, 3: \"\" + \"abc\""},
       ErrorKind::TypeError, "illegal type in element abc for symbol"},
      {"1: \"a\", 2: -6", {"1: \"\" + \"a\", 2: -6", "1: \"a\", 2: 0 - 6"}, ErrorKind::TypeError,
       "illegal type in element -6 for symbol"},
      {"1: 5, 2, 3: 6", {"1: 5, 2, 0 + 3: 6", "1: 0 + 5, 2, 3: 6"}, ErrorKind::IndexError,
       "index tuple [2, 3] has wrong dimension 2, expected 1"},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.entries);
    const std::string rows = "rows" + std::to_string(++round);
    expectFailure("param " + rows + "{1..3} := " + e.entries + ";", e.kind, e.message);
    EXPECT_NE(entries(rows), "");
    std::vector<std::string> computed = {std::string("0 + ") + e.entries};
    computed.insert(computed.end(), e.computed.begin(), e.computed.end());
    for (size_t k = 0; k < computed.size(); ++k) {
      const std::string nodes = "nodes" + std::to_string(round) + "_" + std::to_string(k);
      expectFailure("param " + nodes + "{1..3} := " + computed[k] + ";", e.kind, e.message);
      EXPECT_EQ(entries(rows), entries(nodes));
    }
  }
}

// Errors of the computed entries themselves, wherever they stand: the
// entries are evaluated last to first, so the last faulty one is reported,
// and the keys of an unindexed list make its index set.
TEST_F(DeclareParamTest, ComputedEntriesReportTheirOwnErrors) {
  const struct {
    const char* text;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"param p := 1: 5, 2: zz, 3: 7, 4: yy;", ErrorKind::NameError, "unknown symbol 'yy'"},
      {"param p := 1: 1 / 0, 2: 1 + 1, 3: 7;", ErrorKind::ZeroDivisionError,
       "Error: Division by zero"},
      {"param p := 1: 5, 2: 0 + \"a\", 3: 7;", ErrorKind::TypeError,
       "unsupported operand type(s) for +: 'string' and 'number'"},
      {"param p := 1: 5, <> 0 + 6, 3: 7;", ErrorKind::ValueError, "set member without components"},
      {"param p := 1, 2: 5, <> 0 + 6, 3, 4: 7;", ErrorKind::ValueError,
       "different dimension tuples in set initialisation, 2 vs. 0"},
      {"param p{1..3} := 1: 5, 2: 6, 3: 1 / 0;", ErrorKind::ZeroDivisionError,
       "Error: Division by zero"},
  };
  for (const auto& c : cases) {
    ModelInstance fresh;
    SCOPED_TRACE(c.text);
    qarn_test::expectLocatedError([&] { fresh.eval(c.text); }, c.kind, c.message);
    EXPECT_FALSE(fresh.symbols().find("p"));
  }
}

// A computed value used twice, in one list and across statements, gives
// each entry its value; the entries of one list do not change another's.
TEST_F(DeclareParamTest, ComputedValueUsedTwice) {
  run("param k := 2; param w := \"v\";");
  run("param a := k: 1, 3: k, k + 2: k, k + 3: k * 1;");
  run("param b := 1: w, k: \"x\", 3: w;");
  EXPECT_EQ(entries("a"), "[2] -> 1; [3] -> 2; [4] -> 2; [5] -> 2");
  EXPECT_EQ(entries("b"), "[1] -> \"v\"; [2] -> \"x\"; [3] -> \"v\"");
  EXPECT_EQ(run("print a[2]; print a[3]; print b[3];"), "1\n2\nv\n");
}

// Reading rows counts the work steps, and so passes the points where a
// Ctrl-C stops a statement, that evaluating their nodes counts: a list
// with computed entries anywhere counts the steps of the list written out
// and those of its computations, and a cap below them stops it.
TEST_F(DeclareParamTest, EntriesWrittenOutCountTheStepsOfTheirNodes) {
  auto stepsOf = [&](const std::string& text) {
    setWorkLimits({.steps = int64_t{1} << 40});
    run(text);
    const int64_t steps = work_detail::stepsDone;
    setWorkLimits({});
    return steps;
  };
  const std::string more = ", 2: -6, -3: 7, <4> -0, 5: 1e9;";
  EXPECT_EQ(stepsOf("param rows1 := 1: 5" + more) - stepsOf("param rows2 := 1: 5;"),
            stepsOf("param nodes1 := 0 + 1: 5" + more) - stepsOf("param nodes2 := 0 + 1: 5;"));

  const int64_t written = stepsOf("param w0 := 1: 5, 2: -6, -3: 7, <4> -0, 5: 1e9;");
  const char* computed[] = {
      "0 + 1: 5, 2: -6, -3: 7, <4> -0, 5: 1e9",   "1: 5, 2: 0 - 6, -3: 7, <4> -0, 5: 1e9",
      "1: 5, 2: -6, -3: 7, <4> -0, 5: 0 + 1e9",   "1: 5, 2: -6, -2 - 1: 7, <4> -0, 5: 1e9",
      "0 + 1: 5, 2: -6, -3: 7 * 1, <4> -0, 5: 0 + 1e9",
  };
  // The steps the computations take beyond the rows: "0 - 6" takes those of "-6".
  const int64_t computations[] = {1, 0, 1, 1, 3};
  for (size_t k = 0; k < std::size(computed); ++k) {
    SCOPED_TRACE(computed[k]);
    const std::string text = "param w" + std::to_string(k + 1) + " := " + computed[k] + ";";
    const int64_t steps = stepsOf(text);
    EXPECT_EQ(steps, written + computations[k]);
    setWorkLimits({.steps = steps - 1});
    std::string error = "no error";
    try {
      instance_.eval("param c" + std::to_string(k + 1) + " := " + computed[k] + ";");
    } catch (const Exception& e) {
      error = e.message();
    }
    setWorkLimits({});
    EXPECT_EQ(error, "work limit reached: more than " + std::to_string(steps - 1) + " steps");
    EXPECT_FALSE(symbol("c" + std::to_string(k + 1)));
  }
}

TEST_F(DeclareParamTest, ValuesWithoutKeysGoToTheMembersInOrder) {
  runWithData("param p{i in 1..3} := 1: 0;", entryList({value(5), value(6), value(7)}));
  EXPECT_EQ(entries("p"), "[1] -> 5; [2] -> 6; [3] -> 7");

  // Fewer values: the remaining members read as the default.
  runWithData("param q{1..3} := 1: 0 default 4;", entryList({value(5), value(6)}));
  EXPECT_EQ(entries("q"), "[1] -> 5; [2] -> 6");
  EXPECT_EQ(run("print q[3];"), "4\n");

  // More values: warning 205, the rest dropped.
  qarn_test::VerbosityGuard verbose(1);
  std::string warnings = qarn_test::captureStderr([&] {
    runWithData("param r{1..3} := 1: 0;", entryList({value(5), value(6), value(7), value(8)}));
  });
  EXPECT_EQ(warnings.rfind("Warning: 1 excess entries for symbol r ignored\n*** File", 0), 0u)
      << warnings;
  EXPECT_EQ(entries("r"), "[1] -> 5; [2] -> 6; [3] -> 7");
}

TEST_F(DeclareParamTest, ValuesWithoutKeysMustKeepOneType) {
  qarn_test::expectLocatedError(
      [&] { runWithData("param p1{1..3} := 1: 0;", entryList({value(5), value("a")})); },
      ErrorKind::TypeError, "illegal type in element 'string' for symbol");
  qarn_test::expectLocatedError(
      [&] {
        runWithData("param p2{1..3} := 1: 0;", entryList({value(5), setValue()}));
      },
      ErrorKind::TypeError, "illegal type in element 'set' for symbol");
  // One value without key is no positional list: its key must fit the index set.
  qarn_test::expectLocatedError(
      [&] { runWithData("param p3{1..3} := 1: 0;", entryList({value(5)})); }, ErrorKind::IndexError,
      "index tuple  has wrong dimension 0, expected 1");
}

TEST_F(DeclareParamTest, ReadWithoutDataLinesDeclaresAnEmptyParameter) {
  auto emptyRead = [&] { return entryList({setValue()}); };
  runWithData("param p{1..3} := 1: 0;", emptyRead());
  ASSERT_TRUE(symbol("p"));
  EXPECT_EQ(symbol("p")->kind(), 0);
  EXPECT_EQ(symbol("p")->entryCount(), 0);
  runWithData("param q{1..3} := 1: 0 default 2.5;", emptyRead());
  EXPECT_EQ(symbol("q")->kind(), static_cast<int32_t>(SymbolKind::Numb));
  EXPECT_EQ(run("print q[2];"), "2.5\n");

  qarn_test::expectLocatedError(
      [&] { runWithData("param r{1..3} := 1: 0;", std::make_shared<List>()); },
      ErrorKind::ValueError, "values in parameter list missing, probably wrong read template");
}

TEST_F(DeclareParamTest, PlainListsOfValues) {
  run("param x{i in 1..2} := [2, 3];");
  EXPECT_EQ(entries("x"), "[1] -> 2; [2] -> 3");
  expectFailure("param y{i in 1..3} := [2, 3];", ErrorKind::ValueError,
                "member size of index set should be the same with the right-hand side values");
  EXPECT_FALSE(symbol("y"));  // the refused declaration leaves its name free
  run("param y{i in 1..3} := [2, 3, 4];");
  EXPECT_EQ(entries("y"), "[1] -> 2; [2] -> 3; [3] -> 4");

  // Without an index set the values are keyed 0, 1, ...; only the first list of a list of lists counts.
  NodePtr node = parse("param z{1..2} := 1: 0;");
  auto inner = std::make_shared<List>(makeElem(2.0));
  inner->append(List::kElem, makeElem(std::string("t")));
  auto outer = std::make_shared<List>(inner);
  outer->append(List::kList, std::make_shared<List>(makeElem(9.0)));
  initParamFromList(node, "w", outer, nullptr);
  EXPECT_EQ(entries("w"), "[0] -> 2; [1] -> \"t\"");

  auto withTuple = std::make_shared<List>(makeElem(1.0));
  withTuple->append(List::kTuple, std::make_shared<Tuple>(std::vector<int>{1, 2}));
  qarn_test::expectLocatedError([&] { initParamFromList(node, "v", withTuple, nullptr); },
                                ErrorKind::TypeError, "illegal type in element 'tuple' for symbol");
}

}  // namespace
}  // namespace core
