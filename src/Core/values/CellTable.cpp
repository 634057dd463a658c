// Rows of number and text cells.
#include "values/CellTable.h"

#include <utility>

namespace core {

void CellTable::startRow() { rowStarts_.push_back(cells_.size()); }

void CellTable::addNumber(double number) {
  Cell cell;
  cell.number = number;
  addCell(cell, false);
}

void CellTable::addText(std::string text) {
  Cell cell;
  cell.text = texts_.size();
  texts_.push_back(std::move(text));
  addCell(cell, true);
}

void CellTable::addCell(Cell cell, bool text) {
  // The flags start with the first text: the cells before it are numbers.
  if (!texts_.empty()) {
    textCells_.resize(cells_.size(), false);
    textCells_.push_back(text);
  }
  cells_.push_back(cell);
}

void CellTable::clear() {
  cells_ = ChunkedVector<Cell>();
  rowStarts_ = ChunkedVector<size_t>();
  textCells_ = std::vector<bool>();
  texts_ = std::vector<std::string>();
}

}  // namespace core
