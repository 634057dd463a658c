// The module registry, read_csv, Ones and Zeros as module functions, and the
// table-to-parameter loader on hand-made tables.
#include <any>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BuiltinsFixture.h"
#include "algebra/Shape.h"
#include "builtins/CSVReader.h"
#include "builtins/DataFunctions.h"
#include "builtins/ModuleRegistry.h"
#include "interp/CodeNode.h"
#include "sets/Set.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/StringPool.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

// Builds argument lists and tables by hand, so that the functions and the loader can be called
// directly without running a statement. The nodes are created through the model's own parser, and
// the loader declares its symbols in that same model.
class DataFunctionsTest : public BuiltinsTest {
 protected:
  using Argument = std::pair<const char*, NodePtr>;

  NodePtr number(double value) { return CodeNode::createNumber(&parser(), value); }
  NodePtr text(const std::string& value) { return CodeNode::createString(&parser(), value); }

  // Keeps the order given and allows a name to repeat, which the tests use to check which of
  // several values for one argument counts.
  HirListPtr arguments(std::initializer_list<Argument> list) {
    HirListPtr made = parser().newHirList<std::shared_ptr<HIRNode>>();
    for (const auto& [name, value] : list) made->push_back(parser().newNameExpr(name, value));
    return made;
  }

  std::shared_ptr<CSVReader> readCsv(std::initializer_list<Argument> list) {
    // An empty std::any is the function's way of saying that it read nothing, and it becomes
    // nullptr here. The cast must name the exact stored type, or std::any_cast throws.
    std::any result = builtinReadCsv(arguments(list).get());
    return result.has_value() ? std::any_cast<std::shared_ptr<CSVReader>>(result) : nullptr;
  }

  // Options such as header or pattern are set on `reader` beforehand, since they take effect while
  // the text is being read. Reading from a string keeps the loader tests free of files.
  static CSVReader table(const std::string& text, CSVReader reader = CSVReader()) {
    std::istringstream input(text);
    reader.read(input);
    return reader;
  }

  static ListPtr names(std::initializer_list<const char*> list) {
    auto made = std::make_shared<List>();
    for (const char* name : list) made->append(List::kElem, makeElem(std::string_view(poolString(name))));
    return made;
  }

  void load(std::string_view setName, std::initializer_list<const char*> params,
            const CSVReader& reader) {
    // An empty set name means that no index set is declared. The number of parameters is passed
    // separately from the list of names, and both come from `params` so that they agree.
    fillParamsFromCsv(setName, names(params), params.size(), &model(), reader);
  }
  // Loads a table that fits and returns what went to standard error.
  std::string warningsOf(std::string_view setName, std::initializer_list<const char*> params,
                         const CSVReader& reader) {
    // No error is caught here, so a table that does not fit must be loaded under expectError
    // instead.
    return qarn_test::captureStderr([&] { load(setName, params, reader); });
  }
};

TEST_F(DataFunctionsTest, RegistryFindsFunctionsByExactName) {
  ModuleRegistry registry;
  // The name read_csv leads to the guarded function, not to builtinReadCsv itself, so calls found
  // through the registry get their errors replaced by the guard's general one.
  EXPECT_EQ(registry.lookup("", "read_csv"), &builtinReadCsvGuard);
  EXPECT_EQ(registry.lookup("", "Ones"), &builtinOnes);
  EXPECT_EQ(registry.lookup("", "Zeros"), &builtinZeros);
  // Lookup is case-sensitive, and an unknown or empty name gives a null pointer, not an error.
  for (const char* name : {"ones", "zeros", "READ_CSV", ""}) EXPECT_EQ(registry.lookup("", name), nullptr);
  EXPECT_EQ(registry.lookup("io", "read_csv"), nullptr);
  // dynamic_cast gives null for a null pointer as well as for another type, so this checks both
  // that the unnamed module exists and that it is an IOModule.
  EXPECT_NE(dynamic_cast<const IOModule*>(registry.findModule("")), nullptr);
  EXPECT_EQ(registry.findModule("la"), nullptr);
  // The parser must resolve names to the same functions as a registry built on its own.
  EXPECT_EQ(parser().findModuleFunction("", "Ones"), &builtinOnes);
}

TEST_F(DataFunctionsTest, ReadCsvArguments) {
  const std::string file = write("t.csv", "1,2,3\n");
  // Of two "p_#" arguments the first is the file name and the later one is ignored; had the second
  // counted, fileName would be other.csv.
  std::shared_ptr<CSVReader> plain = readCsv({{"p_#", text(file)}, {"p_#", text("other.csv")}});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->fileName, file);
  EXPECT_EQ(plain->delimiter, ",");
  EXPECT_EQ(plain->header, -1);
  EXPECT_EQ(plain->skip, -1);
  EXPECT_EQ(plain->encode, 1);
  EXPECT_EQ(plain->rows.size(), 1u);

  // Repeated arguments behave differently by name: a later "input" replaces the earlier one, while
  // each "use_col" adds to the columns chosen so far. Whole numbers may also come as text, as skip
  // does here.
  std::shared_ptr<CSVReader> full = readCsv(
      {{"input", text("ignored.csv")}, {"input", text(file)}, {"header", number(0)},
       {"use_col", number(1)}, {"use_col", text("0,,2")}, {"keys", text("2,3")},
       {"sep", text(";")}, {"delimiter", text(",")}, {"skip", text("4")},
       {"comment", text("#")}, {"pattern", text("nn")}, {"encoding", text("UTF8")}});
  ASSERT_TRUE(full);
  EXPECT_EQ(full->fileName, file);
  EXPECT_EQ(full->header, 0);
  // 1 comes from the first use_col, then 0 and 2 from "0,,2", whose empty piece is passed over.
  // The order given is kept, not sorted, because it decides which columns become keys.
  EXPECT_EQ(full->useColumns, (std::vector<size_t>{1, 0, 2}));
  EXPECT_EQ(full->indexColumns, (std::vector<size_t>{2, 3}));
  EXPECT_EQ(full->skip, 4);
  EXPECT_EQ(full->comment, "#");
  EXPECT_EQ(full->pattern, "nn");

  // Both calls share one capture, so the exact comparison below also shows that "GBK" is accepted
  // without a warning. An unknown encoding is not an error: it falls back to encode 1.
  std::string warning = qarn_test::captureStderr([&] {
    EXPECT_EQ(readCsv({{"p_#", text(file)}, {"encoding", text("latin1")}})->encode, 1);
    EXPECT_EQ(readCsv({{"p_#", text(file)}, {"encoding", text("GBK")}})->encode, 0);
  });
  EXPECT_EQ(warning,
            "Warning: not supported encoding: latin1, try to use utf-8 as default. Supported "
            "encodings are GBK and UTF-8.\n");
  // Without a file name nothing is read.
  EXPECT_EQ(readCsv({{"header", number(0)}}), nullptr);
}

TEST_F(DataFunctionsTest, ReadCsvFailuresReachTheCallerThroughTheGuard) {
  const std::string file = write("t.csv", "1\n");
  // `inner` is the message of the error as first thrown, and an empty one means that only the kind
  // is checked. The skip case shows that empty text is refused and not read as "unset".
  const struct {
    std::initializer_list<Argument> arguments;
    ErrorKind kind;
    std::string inner;
  } cases[] = {
      {{{"p_#", text(file)}, {"header", text("x")}}, ErrorKind::TypeError,
       "value should be integer, but you set to x, will set to -1 no header"},
      {{{"p_#", text(file)}, {"skip", text("")}}, ErrorKind::TypeError,
       "value should be integer, but you set to , will set to -1 no header"},
      {{{"p_#", text(file)}, {"use_col", text("1,a")}}, ErrorKind::ValueError,
       "use_col piece 'a' is not a column number"},
      {{{"p_#", text(file)}, {"colour", text("red")}}, ErrorKind::KeyError, ""},
      {{{"p_#", text(path("none.csv"))}}, ErrorKind::IOReadError,
       path("none.csv") + " open failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inner);
    // The unguarded call comes first to pin down the original kind and message; the guarded call
    // below is then compared against that kind.
    try {
      readCsv(c.arguments);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.kind(), static_cast<int32_t>(c.kind));
      if (!c.inner.empty()) {
        EXPECT_EQ(e.message(), c.inner);
      }
    }
    // The guard turns every one of these kinds into the same IOReadError, so the original can be
    // seen only in what it prints.
    std::string shown = qarn_test::captureStderr([&] {
      qarn_test::expectError([&] { builtinReadCsvGuard(arguments(c.arguments).get()); },
                             ErrorKind::IOReadError, "something wrong without message");
    });
    // The replaced error is shown once, with its kind.
    EXPECT_EQ(shown.rfind(std::string(errorKindName(static_cast<int32_t>(c.kind))) + ": ", 0), 0u)
        << shown;
  }
}

TEST_F(DataFunctionsTest, ShapeArguments) {
  auto sizes = [&](std::initializer_list<Argument> list) {
    // The function returns only the sizes, held in a shared vector; the elements are not built at
    // this point.
    return *std::any_cast<std::shared_ptr<std::vector<size_t>>>(builtinOnes(arguments(list).get()));
  };
  EXPECT_EQ(sizes({{"p_#", number(3)}}), std::vector<size_t>{3});
  // Sizes are taken by position whatever the argument is called, so "rows" in second place becomes
  // the second dimension.
  EXPECT_EQ(sizes({{"p_#", number(2)}, {"rows", number(3)}}), (std::vector<size_t>{2, 3}));
  // An empty argument list gives an empty result, not an exception.
  EXPECT_FALSE(builtinZeros(arguments({}).get()).has_value());
  // Each argument is named by its place and shown as given.
  const struct {
    NodePtr size;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {number(2.5), ErrorKind::ValueError,
       "Ones() shape argument 2 should be a positive whole number, not 2.5"},
      {number(0), ErrorKind::ValueError,
       "Ones() shape argument 2 should be a positive whole number, not 0"},
      {number(-3), ErrorKind::ValueError,
       "Ones() shape argument 2 should be a positive whole number, not -3"},
      {number(std::nan("")), ErrorKind::ValueError,
       "Ones() shape argument 2 should be a positive whole number, not nan"},
      {text("2"), ErrorKind::ValueError,
       "Ones() shape argument 2 should be a positive whole number, not '2'"},
      {number(1e300), ErrorKind::ShapeError, "Ones() shape argument 2 is too large: 1e+300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    qarn_test::expectError(
        [&] { parseShapeArgs(arguments({{"p_#", number(4)}, {"p_#", c.size}}).get(), "Ones"); },
        c.kind, c.message);
  }
}

TEST_F(DataFunctionsTest, ColumnModeKeysAndValues) {
  load("I", {"a", "b"}, table("i,a,b\n1,10,20\n2,30,40\n", CSVReader().setHeader(0)));
  // The set symbol holds one entry, the set itself, and its members appear in row order.
  EXPECT_EQ(model().symbols().find("I")->entries().front()->asSet()->toString(1), "List: |1|{1, 2}");
  EXPECT_EQ(shape("I"), "2x1");
  EXPECT_EQ(entries("a"), "[1] -> 10 [2] -> 30");
  EXPECT_EQ(entries("b"), "[1] -> 20 [2] -> 40");
  // A keyed parameter has no shape, unlike the unkeyed column p below, which gets 3x1.
  EXPECT_EQ(shape("a"), "none");

  // Without key columns the keys count the rows used.
  load("", {"p"}, table("5\n6\n7\n"));
  EXPECT_EQ(entries("p"), "[0] -> 5 [1] -> 6 [2] -> 7");
  EXPECT_EQ(shape("p"), "3x1");

  load("K", {"v"}, table("x,1\ny,2\n", CSVReader().setPattern("sn")));
  EXPECT_EQ(entries("v"), R"(["x"] -> 1 ["y"] -> 2)");
  // The 's' keeps the key cells as text even though they look like numbers, so the keys are "1"
  // and "2" in quotes, not 1 and 2.
  load("J", {"w"}, table("1,5\n2,6\n", CSVReader().setPattern("sn")));
  EXPECT_EQ(entries("w"), R"(["1"] -> 5 ["2"] -> 6)");
  // The order of the used columns sets their roles: column 2 is listed first and becomes the key,
  // column 0 becomes the value, and the letters in column 1 are not loaded.
  load("L", {"u"}, table("10,x,1\n20,y,2\n", CSVReader().setUseColumns({2, 0})));
  EXPECT_EQ(entries("u"), "[1] -> 10 [2] -> 20");
}

// Every row is an entry, in row order, but a row whose key was given before
// is dropped with its values: the first value stays; a column keeps numbers
// and texts as they come, its first value fixing the parameter's kind.
TEST_F(DataFunctionsTest, RowsKeepTheirOrderAndARepeatedKeyIsDropped) {
  // The third row repeats key 2, so its 7.5 and "z" are both dropped; a and b keep the values of
  // the first row.
  load("I", {"a", "b"}, table("2,5,x\n1,-6,7\n2,7.5,z\n"));
  EXPECT_EQ(model().symbols().find("I")->entries().front()->asSet()->toString(1),
            "List: |1|{2, 1}");
  EXPECT_EQ(entries("a"), "[2] -> 5 [1] -> -6");
  EXPECT_EQ(entries("b"), R"([2] -> "x" [1] -> 7)");
  // The first value of b is "x", which makes it a string parameter although the later 7 is still
  // stored as a number.
  EXPECT_EQ(model().symbols().find("b")->kind(), static_cast<int32_t>(SymbolKind::Strg));
  // A key read from a cell must be equal to one built from an int, or lookups by whole number
  // would miss it.
  EXPECT_EQ(model().symbols().find("a")->findEntry(Tuple(std::vector<int>{2}))->asNumber(), 5);

  // The parameters take the last of the used columns and the rest form the key: three columns for
  // one parameter leave two, giving keys such as [1, "a"]. The repeated pair in the second row is
  // dropped with its 6.
  load("M", {"d"}, table("1,a,5\n1,a,6\n2,b,7\n", CSVReader().setUseColumns({0, 1, 2})));
  EXPECT_EQ(model().symbols().find("M")->entries().front()->asSet()->toString(1),
            R"(Multi: |2|{[1, "a"], [2, "b"]})");
  EXPECT_EQ(entries("d"), R"([1, "a"] -> 5 [2, "b"] -> 7)");
}

TEST_F(DataFunctionsTest, MatrixMode) {
  load("", {"m"}, table("1,2,3\n4,5,6\n"));
  // One parameter over several columns without an index set is keyed by row and column, both
  // counted from 0.
  EXPECT_EQ(entries("m"), "[0, 0] -> 1 [0, 1] -> 2 [0, 2] -> 3 [1, 0] -> 4 [1, 1] -> 5 [1, 2] -> 6");
  EXPECT_EQ(shape("m"), "2x3");
  load("", {"t"}, table("1,x\n3,4\n"));
  EXPECT_EQ(entries("t"), R"([0, 0] -> 1 [0, 1] -> "x" [1, 0] -> 3 [1, 1] -> 4)");
  // A single text cell leaves the parameter without a shape, though all four cells are still
  // stored.
  EXPECT_EQ(shape("t"), "none");
  load("", {"e"}, CSVReader());
  // A table without rows is not an error here: it declares a parameter of shape 0x0.
  EXPECT_EQ(shape("e"), "0x0");
  // The "+" repeats the letter before it, so "n+" reads each column as a number however many there
  // are.
  load("", {"n"}, table("1,2\n", CSVReader().setPattern("n+")));
  EXPECT_EQ(entries("n"), "[0, 0] -> 1 [0, 1] -> 2");
}

TEST_F(DataFunctionsTest, PatternWarnings) {
  EXPECT_EQ(warningsOf("", {"p"}, table("abc\n2\n", CSVReader().setPattern("n"))),
            "read_csv() warning: failed to recognize double: abc, use 0 as replacement.\n");
  EXPECT_EQ(entries("p"), "[0] -> 0 [1] -> 2");
  // In matrix mode the warning has a space before its line feed, which the column mode's warning
  // above lacks; the comparison is exact, so the two texts must not be merged without changing a
  // test.
  EXPECT_EQ(warningsOf("", {"m"}, table("abc,1\n", CSVReader().setPattern("n+"))),
            "read_csv() warning: failed to recognize double: abc, use 0 as replacement. \n");
  // With an index set the pattern's one letter is the key's; the data column falls back to text.
  EXPECT_EQ(warningsOf("I", {"q"}, table("1,7\n", CSVReader().setPattern("n"))),
            "Warning: cannot parse pattern:n at position 1, use 's'(i.e. std::string) as default "
            "pattern.\n");
  EXPECT_EQ(entries("q"), R"([1] -> "7")");
  // The null character means that no pattern was given. Under "s+" position 9 still gives 's', and
  // an unknown letter falls back to 's' with a warning, which is captured to keep it out of the
  // test's output.
  EXPECT_EQ(parseColumnPattern("", 3), '\0');
  EXPECT_EQ(parseColumnPattern("s+", 9), 's');
  EXPECT_EQ(parseColumnPattern("ns", 1), 's');
  qarn_test::captureStderr([] { EXPECT_EQ(parseColumnPattern("x", 0), 's'); });
}

TEST_F(DataFunctionsTest, TablesThatDoNotFitDeclareNothing) {
  std::string printed;
  printed = qarn_test::captureStderr([&] {
    qarn_test::expectError([&] { load("I", {"a", "b"}, table("1,2,3\n", CSVReader().setUseColumns({0}))); },
                           ErrorKind::ShapeError,
                           "read_csv() format error: unmatched dimension. At least 2 params in LHS, "
                           "but use_col only select 1 columns.");
  });
  // The message is printed by the loader as well as thrown, so callers that replace the error
  // still leave the cause on standard error.
  EXPECT_EQ(printed,
            "read_csv() format error: unmatched dimension. At least 2 params in LHS, but use_col "
            "only select 1 columns.\n");
  qarn_test::captureStderr([&] {
    // Three columns for two parameters without an index set fit neither mode: a matrix needs a
    // single parameter, and columns need one parameter each.
    qarn_test::expectError(
        [&] { load("", {"a", "b"}, table("1,2,3\n", CSVReader().setUseColumns({0, 1, 2}))); },
        ErrorKind::ShapeError,
        "read_csv() format error: unmatched dimension. Try to assign 3 columns to 2 params.");
  });
  // A column beyond a row's cells, found before its pattern letter is looked at.
  printed = qarn_test::captureStderr([&] {
    qarn_test::expectError(
        [&] {
          load("I", {"a"},
               table("1,2,3\n4,5,6\n", CSVReader().setUseColumns({0, 5}).setPattern("x")));
        },
        ErrorKind::IndexError, "read_csv() format error: column 5 is beyond the 3 cells of row 1.");
  });
  // Only position 0 is warned about. Position 1 would give the same kind of warning if its letter
  // were read before the column number 5 had been checked against the row's 3 cells.
  EXPECT_EQ(printed,
            "Warning: cannot parse pattern:x at position 0, use 's'(i.e. std::string) as default "
            "pattern.\n");
  // Rows all too short: 20 warnings, then the error.
  std::string rows;
  // 25 rows exceed the 20 warnings allowed, so the count below shows the cap. Each row has one
  // cell where two are needed, one for the key and one for the parameter.
  for (int i = 0; i < 25; ++i) rows += "1\n";
  printed = qarn_test::captureStderr([&] {
    qarn_test::expectError([&] { load("I", {"a"}, table(rows)); }, ErrorKind::ValueError,
                           "read_csv() format error: no row has the 2 selected columns.");
  });
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 20);
  EXPECT_EQ(printed.substr(0, printed.find('\n')), "Warning: current row cols size is less than need: 1 < 2");
  // All the failures above ran in the same model, so this one check at the end covers every symbol
  // that any of them could have left behind.
  for (const char* name : {"I", "a", "b"}) EXPECT_EQ(model().symbols().find(name), nullptr) << name;
}

}  // namespace
}  // namespace core
