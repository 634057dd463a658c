// core::CellTable: rows of cells, each a number or a text, in the order they
// were added. A row of data costs the eight bytes of each number and eight
// for the row: data sections and entry lists of a million lines are held
// whole until their statement runs. Texts are kept beside the numbers.
//
//   CellTable table;
//   table.startRow();
//   table.addNumber(1);
//   table.addText("a");
//   size_t cell = table.rowStart(0) + 1;
//   if (table.isText(cell)) use(table.text(cell));  // "a"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "values/ChunkedVector.h"

namespace core {

class CellTable {
 public:
  CellTable() = default;
  CellTable(const CellTable& other);
  CellTable& operator=(const CellTable& other);
  CellTable(CellTable&&) = default;
  CellTable& operator=(CellTable&&) = default;

  // A new row; the cells added next belong to it.
  void startRow();
  void addNumber(double number);
  void addText(std::string text);
  // Adds the rows of `other` (this table too) after these, in their order;
  // a Ctrl-C stops it (InterruptedError), and then none are added.
  void append(const CellTable& other);

  size_t rowCount() const { return rowStarts_.size(); }
  bool empty() const { return rowStarts_.empty(); }
  // Cells are numbered through the table: row r holds the cells
  // rowStart(r) to rowStart(r) + rowSize(r) - 1.
  size_t rowStart(size_t row) const { return rowStarts_[row]; }
  size_t rowSize(size_t row) const {
    return (row + 1 < rowStarts_.size() ? rowStarts_[row + 1] : cells_.size()) - rowStarts_[row];
  }
  bool isText(size_t cell) const { return cell < textCells_.size() && textCells_[cell]; }
  double number(size_t cell) const { return cells_[cell].number; }
  const std::string& text(size_t cell) const { return texts_[cells_[cell].text]; }

  // Replace one cell's value; the cell keeps its place.
  void setNumber(size_t cell, double number);
  void setText(size_t cell, std::string text);

  // Lets go of every row.
  void clear();

 private:
  union Cell {
    double number;
    uint64_t text;  // position in texts_
  };

  void addCell(Cell cell, bool text);
  void markText(size_t cell, bool text);
  // What the table held at some moment, to go back to.
  struct Extent {
    size_t rows;
    size_t cells;
    size_t texts;
    size_t flags;
  };
  void shrinkTo(const Extent& extent) noexcept;

  ChunkedVector<Cell> cells_;
  ChunkedVector<size_t> rowStarts_;
  // One flag per cell once a text has come; none while all are numbers.
  std::vector<bool> textCells_;
  ChunkedVector<std::string> texts_;
};

}  // namespace core
