// qarn::DataFrame: defaults, rows and column widths, cells, CSV reading and
// the text form, and shared copies.
#include <filesystem>
#include <fstream>

#include "ScratchDir.h"
#include "TestSupport.h"
#include "qarn/DataFrame.h"

namespace {

namespace fs = std::filesystem;
using core::ErrorKind;
using qarn::DataElem;
using qarn_test::expectError;

class DataFrameTest : public ::testing::Test {
 protected:
  qarn_test::ScratchDir scratch_{"qarn_api_data_frame"};

  // The stream is a temporary, so the file is flushed and closed before the path is returned and
  // can be read at once. Binary mode keeps the newlines exactly as given.
  std::string writeFile(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }

  // Must stay below scratch_: members are initialized in declaration order, and this reference is
  // taken from scratch_.
  const fs::path& dir_ = scratch_.path();
};

TEST_F(DataFrameTest, ANewFrame) {
  qarn::DataFrame frame;
  EXPECT_EQ(frame.getDelimiter(), ",");
  EXPECT_EQ(frame.getHeader(), -1);
  EXPECT_EQ(frame.getSkip(), -1);
  EXPECT_EQ(frame.getEncode(), ENCODE::UTF8);
  EXPECT_EQ(frame.getRowCount(), 0u);
  EXPECT_EQ(frame.getColumnCount(), 0u);
  EXPECT_TRUE(frame.getUseColumns().empty());
  EXPECT_TRUE(frame.getIndexColumns().empty());
  EXPECT_EQ(frame.getComment(), "");
  EXPECT_EQ(frame.getPattern(), "");
  EXPECT_EQ(frame.toString(), "");

  qarn::DataFrame selected({0, 2}, {0});
  EXPECT_EQ(selected.getUseColumns(), (std::vector<size_t>{0, 2}));
  EXPECT_EQ(selected.getIndexColumns(), (std::vector<size_t>{0}));
}

TEST_F(DataFrameTest, RowsFixTheColumnsAndWidenThem) {
  qarn::DataFrame frame;
  frame.addRow({1.5, std::string("ab")});
  EXPECT_EQ(frame.getColumnCount(), 2u);
  EXPECT_EQ(frame.getValue(0, 0), DataElem(1.5));
  EXPECT_EQ(frame.getValue(0, 1), DataElem(std::string("ab")));
  // Columns without a header show an empty name as wide as the column.
  EXPECT_EQ(frame.toString(), "       \n1.5 ab ");

  frame.addRow({std::string("longer"), 2.0});
  // Each cell is padded to its column's width plus one space. "longer" widens the first column
  // from 3 to 6, so the blank header line grows from 4 + 3 = 7 to 7 + 3 = 10 characters.
  EXPECT_EQ(frame.toString(), "          \n1.5    ab \nlonger 2  ");
  frame.setValue(1, 1, std::string("z"));
  EXPECT_EQ(frame.getValue(1, 1), DataElem(std::string("z")));
  // A cell set in place leaves the widths as they were.
  frame.setValue(1, 0, std::string("s"));
  EXPECT_EQ(frame.toString(), "          \n1.5    ab \ns      z  ");
  EXPECT_THROW(frame.getValue(5, 0), std::out_of_range);
  EXPECT_THROW(frame.getValue(0, 2), std::out_of_range);
  // Row 2 is one past the end: setValue changes existing cells and does not append a row.
  EXPECT_THROW(frame.setValue(2, 0, 1.0), std::out_of_range);

  qarn::DataFrame headed;
  headed.setHeaders({"i", "x", "y"});
  EXPECT_EQ(headed.getColumnCount(), 3u);
  expectError(
      [&] {
        headed.addRow({1.0, 2.0, 3.0, 4.0});
      },
      ErrorKind::IOReadError, "row size not match");
  // The refused row must leave nothing behind.
  EXPECT_EQ(headed.getRowCount(), 0u);
  // A first row shorter than the headers is accepted, and the text then shows only i and x.
  headed.addRow({1.0, 2.0});
  EXPECT_EQ(headed.getRowCount(), 1u);
  EXPECT_EQ(headed.toString(), "i x \n1 2 ");
}

TEST_F(DataFrameTest, ReadingACsvFile) {
  const std::string path =
      writeFile("prices.csv", "# prices\nitem;price\ntea;2.5\n\"milk; fresh\";1\n");
  qarn::DataFrame frame;
  // The separator inside the quotes does not split the cell, the quotes are dropped, and 2.5
  // arrives as a number.
  frame.readCSV(path, "", 1, -1, ";", "#", ENCODE::UTF8);
  EXPECT_EQ(frame.getHeaders(), (std::vector<std::string>{"item", "price"}));
  EXPECT_EQ(frame.getRowCount(), 2u);
  EXPECT_EQ(frame.getValue(1, 0), DataElem(std::string("milk; fresh")));
  EXPECT_EQ(frame.getValue(0, 1), DataElem(2.5));
  EXPECT_EQ(frame.toString(), "item        price \ntea         2.5   \nmilk; fresh 1     ");

  // A second read with the options as they stand appends its rows.
  frame.setHeader(-1).setComment("#").setSkip(2);
  // The skip of 2 counts the comment line as well as the header line, so both data lines are
  // added: 2 + 2 = 4. The semicolon is still in force from the first read; with a comma these
  // lines would not give the two cells a row needs.
  frame.readCSV(path);
  EXPECT_EQ(frame.getRowCount(), 4u);

  // With a pattern every cell stays text.
  qarn::DataFrame texts;
  texts.setDelimiter(";").setSkip(2).setPattern("s+").readCSV(path);
  EXPECT_EQ(texts.getValue(0, 1), DataElem(std::string("2.5")));
}

TEST_F(DataFrameTest, ReadFailuresKeepTheRows) {
  qarn::DataFrame frame;
  frame.addRow({1.0, 2.0});
  const std::string missing = (dir_ / "missing.csv").string();
  expectError([&] { frame.readCSV(missing); }, ErrorKind::IOReadError, missing + " open failed");

  // A data line with fewer cells than the first is refused, naming its line.
  const std::string shortLine = writeFile("short.csv", "1,2\n3\n");
  expectError(
      [&] { frame.readCSV(shortLine); }, ErrorKind::IOReadError,
      "row size not match in file: " + shortLine + " line 2: 1 cells where the first row has 2");
  // The file's first line, 1,2, would fit the frame, yet it is not kept either: a read that fails
  // partway adds none of its rows.
  EXPECT_EQ(frame.getRowCount(), 1u);
}

TEST_F(DataFrameTest, CopiesShareTheTable) {
  qarn::DataFrame frame;
  qarn::DataFrame copy = frame;
  // The frame was copied while empty, so the header and row seen through the original can only
  // come from a table both handles share, not from a copy of its contents.
  copy.setHeaders({"a"}).addRow({std::string("x")});
  EXPECT_EQ(frame.getRowCount(), 1u);
  EXPECT_EQ(frame.getHeaders(), (std::vector<std::string>{"a"}));
}

}  // namespace
