// core::CellTable: rows of number and text cells, cells changed in place,
// copies, moves and appended rows (all or none, at a Ctrl-C), and more rows
// than one page of cells holds.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "values/CellTable.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"

namespace core {
namespace {

// The rows as text: numbers as they print, texts quoted, rows joined by '|'.
std::string textOf(const CellTable& table) {
  std::string text;
  for (size_t row = 0; row < table.rowCount(); ++row) {
    if (row > 0) text += '|';
    const size_t first = table.rowStart(row);
    for (size_t cell = first; cell < first + table.rowSize(row); ++cell) {
      if (cell > first) text += ' ';
      text += table.isText(cell) ? "'" + table.text(cell) + "'" : std::to_string(table.number(cell));
    }
  }
  return text;
}

TEST(CellTableTest, RowsOfNumbersAndTexts) {
  CellTable table;
  EXPECT_TRUE(table.empty());
  table.startRow();
  table.addNumber(1);
  table.addNumber(-0.5);
  table.startRow();  // a row without cells
  table.startRow();
  table.addText("a b");
  table.addNumber(2);
  EXPECT_EQ(table.rowCount(), 3u);
  EXPECT_EQ(table.rowSize(1), 0u);
  EXPECT_EQ(textOf(table), "1.000000 -0.500000||'a b' 2.000000");

  // A cell changes kind in place; the numbers before the first text stay numbers.
  table.setText(1, "x");
  table.setNumber(2, 7);
  table.setText(2 + 1, "y");
  EXPECT_EQ(textOf(table), "1.000000 'x'||7.000000 'y'");
  table.setText(1, "z");
  table.setNumber(3, 3);
  EXPECT_EQ(textOf(table), "1.000000 'z'||7.000000 3.000000");

  CellTable copy(table);
  const CellTable moved(std::move(table));
  EXPECT_EQ(textOf(copy), textOf(moved));
  copy.clear();
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(textOf(moved), "1.000000 'z'||7.000000 3.000000");
}

TEST(CellTableTest, AppendedRows) {
  CellTable table;
  table.startRow();
  table.addNumber(1);
  CellTable more;
  more.startRow();
  more.addText("a");
  more.addNumber(2);
  more.startRow();

  // Texts after rows of numbers alone, and a table appended to itself.
  table.append(more);
  EXPECT_EQ(textOf(table), "1.000000|'a' 2.000000|");
  table.append(table);
  EXPECT_EQ(textOf(table), "1.000000|'a' 2.000000||1.000000|'a' 2.000000|");
  EXPECT_EQ(textOf(more), "'a' 2.000000|");
}

// Stops the statements at the second time a step asks for deferred work.
int gAsked = 0;
void stopAtTheSecondStep() noexcept {
  if (++gAsked == 2)
    InterruptScope::stopRunningStatements();
  else
    requestDeferredWork();
}

// A Ctrl-C while rows of many pages are appended, after some of them: the
// table is as it was, its texts and text flags too, and takes rows again.
TEST(CellTableTest, AnAppendStoppedByACtrlCAddsNoRow) {
  CellTable table;
  table.startRow();
  table.addNumber(1);
  CellTable more;
  for (size_t row = 0; row < 20000; ++row) {
    more.startRow();
    more.addText("t" + std::to_string(row));
  }
  {
    const InterruptScope statement(InterruptScope::Use::StopStatements);
    gAsked = 0;
    setDeferredWork(stopAtTheSecondStep);
    requestDeferredWork();
    EXPECT_THROW(table.append(more), Exception);
    setDeferredWork(nullptr);
  }
  EXPECT_EQ(gAsked, 2);
  EXPECT_EQ(textOf(table), "1.000000");
  table.startRow();
  table.addText("u");
  EXPECT_EQ(textOf(table), "1.000000|'u'");
}

TEST(CellTableTest, RowsBeyondTheFirstPage) {
  CellTable table;
  constexpr size_t kRows = 100000;
  for (size_t row = 0; row < kRows; ++row) {
    table.startRow();
    table.addNumber(static_cast<double>(row));
    if (row % 1000 == 0) table.addText(std::to_string(row));
  }
  ASSERT_EQ(table.rowCount(), kRows);
  for (size_t row : {size_t{0}, size_t{8191}, size_t{8192}, size_t{56000}, kRows - 1}) {
    const size_t first = table.rowStart(row);
    EXPECT_EQ(table.number(first), static_cast<double>(row));
    EXPECT_EQ(table.rowSize(row), row % 1000 == 0 ? 2u : 1u);
    if (row % 1000 == 0) {
      EXPECT_EQ(table.text(first + 1), std::to_string(row));
    }
    EXPECT_FALSE(table.isText(first));
  }
}

}  // namespace
}  // namespace core
