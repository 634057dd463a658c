// QARN::setData: names derived from the frame, the errors raised before the
// model changes, and the set and parameters the model receives.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ApiFixture.h"
#include "DataNames.h"
#include "ScratchDir.h"
#include "builtins/CSVReader.h"
#include "qarn/QARN.h"

namespace {

using core::ErrorKind;

std::string textOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

core::CSVReader tableWith(std::vector<std::string> headers, std::vector<size_t> indexColumns,
                          size_t columns) {
  core::CSVReader table;
  table.headers = std::move(headers);
  table.indexColumns = std::move(indexColumns);
  table.widths.assign(columns, 0);
  return table;
}

TEST(DataNamesTest, NamesFromTheFrame) {
  struct Case {
    const char* what;
    core::CSVReader table;
    std::string setName;
    std::vector<std::string> parameters;
  };
  core::CSVReader explicitNames = tableWith({"i", "x"}, {0}, 2);
  explicitNames.indexColumnName = "k";
  explicitNames.dataColumnNames = {"a", "b"};
  core::CSVReader halfExplicit = tableWith({"i", "x"}, {0}, 2);
  halfExplicit.indexColumnName = "k";

  const std::vector<Case> cases = {
      {"explicit names win", explicitNames, "k", {"a", "b"}},
      {"listed order", tableWith({"i", "j", "x", "y"}, {1, 0}, 4), "ji", {"x", "y"}},
      {"an index column in the middle", tableWith({"x", "i", "y"}, {1}, 3), "i", {"x", "y"}},
      {"no index columns", tableWith({"x", "y"}, {}, 2), "", {"x", "y"}},
      {"an index name alone is not used", halfExplicit, "i", {"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qarn::DataNames names = qarn::deriveDataNames(c.table);
    EXPECT_EQ(names.setName, c.setName);
    EXPECT_EQ(names.parameterNames, c.parameters);
  }
}

class SetDataTest : public ::testing::Test {
 protected:
  // What `print` shows of a model symbol.
  std::string printed(const std::string& expression) {
    return qarn_test::captureStdout([&] { model_.eval("print " + expression + ";"); });
  }

  qarn::QARN model_;
};

TEST_F(SetDataTest, IndexColumnsGiveTheKeysInTheirListedOrder) {
  qarn::DataFrame frame;
  frame.setHeaders({"i", "j", "x", "y"}).setIndexColumns({1, 0});
  frame.addRow({1.0, std::string("a"), 10.0, 20.0});
  frame.addRow({2.0, std::string("b"), 30.0, 40.0});
  model_.setData(frame);
  EXPECT_EQ(printed("card(ji)"), "2\n");
  EXPECT_EQ(printed("x[\"a\", 1]"), "10\n");
  EXPECT_EQ(printed("y[\"b\", 2]"), "40\n");
  // The frame itself is only read.
  EXPECT_TRUE(frame.getUseColumns().empty());
}

TEST_F(SetDataTest, ExplicitNamesAndLeadingKeys) {
  qarn::DataFrame frame;
  frame.setIndexColumnName("K").setDataColumnNames({"cost"});
  frame.addRow({std::string("tea"), 2.5}).addRow({std::string("milk"), 1.0});
  model_.setData(frame);
  EXPECT_EQ(printed("cost[\"milk\"]"), "1\n");
  EXPECT_EQ(printed("card(K)"), "2\n");
}

// A key cell of -0 is the key 0, as it is in the model's own data; a key of
// two cells too.
TEST_F(SetDataTest, AKeyOfMinusZeroIsTheKeyZero) {
  qarn::DataFrame frame;
  frame.setHeaders({"K", "v"}).setIndexColumns({0});
  frame.addRow({-0.0, 4.0}).addRow({1.0, 5.0});
  model_.setData(frame);
  EXPECT_EQ(printed("v[0]"), "4\n");
  qarn::DataFrame pairs;
  pairs.setHeaders({"i", "j", "w"}).setIndexColumns({0, 1});
  pairs.addRow({std::string("a"), -0.0, 6.0});
  model_.setData(pairs);
  EXPECT_EQ(printed("w[\"a\", 0]"), "6\n");
}

TEST_F(SetDataTest, BuiltinNamesAreRefusedBeforeTheModelChanges) {
  model_.eval("var x >= 0 <= 1; var y; subto c: x + y >= 1;");
  qarn::DataFrame frame;
  frame.setHeaders({"_con", "_ncons"}).setIndexColumns({0}).addRow({1.0, 2.0});
  qarn_test::expectError([&] { model_.setData(frame); }, ErrorKind::NameError,
                         "name `_con` already in use");
  EXPECT_EQ(model_.getConstraint("_con").numInstances(), 1u);
  EXPECT_EQ(printed("_ncons"), "1\n");
}

// A name the model text holds as an assigned value would go on reading that
// value: such a name is refused and nothing of the table is loaded. Symbols
// setData replaces (an indexed parameter, an earlier table) take the data.
TEST_F(SetDataTest, NamesHoldingAssignedValuesAreRefusedAndNothingLoads) {
  struct Case {
    const char* before;
    std::vector<std::string> headers;
    std::string error;           // empty: the table loads
    const char* shown;           // what `print v0` shows afterwards
    const char* otherName = "";  // a name of the table that must stay free
  };
  const std::vector<Case> cases = {
      {"param v0 = 5;", {"K", "v0"}, "name `v0` already in use", "5\n", "K"},
      {"param v0 := 5;", {"K", "v0"}, "name `v0` already in use", "5\n", "K"},
      {"v0 = 7;", {"K", "v0"}, "name `v0` already in use", "7\n", "K"},
      {"param v0 := 5; param K := 3;", {"K", "w"}, "name `K` already in use", "5\n", "w"},
      {"param v0{i in {\"x\"}} := 9;", {"K", "v0"}, "", "1.5\n"},
      {"var z;", {"K", "v0"}, "", "1.5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    qarn::QARN model;
    model.eval(c.before);
    qarn::DataFrame frame;
    frame.setHeaders(c.headers).setIndexColumns({0});
    frame.addRow({std::string("x"), 1.5}).addRow({std::string("y"), 2.5});
    if (c.error.empty()) {
      model.setData(frame);
      model.setData(frame);  // a second hand-over replaces the first
      EXPECT_EQ(qarn_test::captureStdout([&] { model.eval("print v0[\"x\"];"); }), c.shown);
      continue;
    }
    qarn_test::expectError([&] { model.setData(frame); }, ErrorKind::NameError, c.error);
    EXPECT_EQ(qarn_test::captureStdout([&] { model.eval("print v0;"); }), c.shown);
    EXPECT_NO_THROW(model.eval(std::string("set ") + c.otherName + " := {1};"));
  }
}

// A column named as a set, variable, constraint or objective of the model,
// or as a define, is refused with the NameError the language gives for such
// a clash, whether it would be the index set or a parameter: nothing of the
// frame is declared, and the model is written as before.
TEST_F(SetDataTest, NamesOfModelEntitiesAreRefusedAndNothingLoads) {
  const char* text =
      "set S := {1, 2}; var y >= 0 <= 4; var w{S} >= 0 <= 3;"
      "minimize o: y + w[1]; subto c: y + w[2] >= 2; def twice(a) = 2 * a;";
  const struct {
    std::vector<std::string> headers;
    std::string refused;
  } cases[] = {
      {{"K", "y"}, "y"},      {{"K", "w"}, "w"},         {{"K", "S"}, "S"},
      {{"K", "c"}, "c"},      {{"K", "o"}, "o"},         {{"K", "twice"}, "twice"},
      {{"K", "v", "y"}, "y"}, {{"y", "v"}, "y"},         {{"c", "v"}, "c"},
      {{"o", "v"}, "o"},
  };
  const qarn_test::ScratchDir dir("set-data");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    qarn::QARN model("m");
    model.eval(text);
    model.write(dir.path().string(), "lp");
    const std::string before = textOf(dir / "m.lp");
    qarn::DataFrame frame;
    frame.setHeaders(c.headers).setIndexColumns({0});
    std::vector<qarn::DataElem> row{std::string("x")};
    row.resize(c.headers.size(), 1.5);
    frame.addRow(row);
    qarn_test::expectError([&] { model.setData(frame); }, ErrorKind::NameError,
                           "name `" + c.refused + "` already in use");
    model.write(dir.path().string(), "lp");
    EXPECT_EQ(textOf(dir / "m.lp"), before);
    EXPECT_EQ(model.getVariable("y").name(), "y");
    // The frame's other names are free.
    for (const std::string& name : c.headers) {
      if (name == c.refused) continue;
      EXPECT_NO_THROW(model.eval("param " + name + " := 1;")) << name;
    }
  }
}

}  // namespace
