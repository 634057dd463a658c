// Rows of number and text cells.
#include "values/CellTable.h"

#include <utility>

#include "values/InterruptScope.h"

namespace core {

// A copy is an append to an empty table, so a Ctrl-C can end it by an exception too.
CellTable::CellTable(const CellTable& other) { append(other); }

void CellTable::append(const CellTable& other) {
  constexpr size_t kRowsBetweenLooks = 4096;
  // Counted first: `other` may be this table.
  const size_t rows = other.rowCount();
  // Taken before the first row is added, so that a failure midway can be undone.
  const Extent before{rowStarts_.size(), cells_.size(), texts_.size(), textCells_.size()};
  try {
    for (size_t row = 0; row < rows; ++row) {
      if (row % kRowsBetweenLooks == 0) checkStatementInterrupt();
      startRow();
      // startRow() has already closed the row before it: when a table is appended to itself, its
      // last row's size stays fixed while cells are added.
      const size_t first = other.rowStart(row);
      for (size_t cell = first; cell < first + other.rowSize(row); ++cell) {
        if (other.isText(cell))
          addText(other.text(cell));
        else
          addNumber(other.number(cell));
      }
    }
  } catch (...) {
    shrinkTo(before);
    throw;
  }
}

// The flags go back to their own count, which is 0 if the table held no text before.
void CellTable::shrinkTo(const Extent& extent) noexcept {
  texts_.shrinkTo(extent.texts);
  textCells_.resize(extent.flags);
  cells_.shrinkTo(extent.cells);
  rowStarts_.shrinkTo(extent.rows);
}

CellTable& CellTable::operator=(const CellTable& other) {
  // The copy is finished before it is moved in, so a failed copy leaves this table as it was.
  if (this != &other) *this = CellTable(other);
  return *this;
}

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
    // After the numbers 1 and 2, a first text "a" makes the flags false, false, true.
    if (textCells_.size() < cells_.size()) textCells_.resize(cells_.size(), false);
    textCells_.push_back(text);
  }
  cells_.push_back(cell);
}

void CellTable::setNumber(size_t cell, double number) {
  // A replaced text stays in texts_, as other cells hold positions there.
  markText(cell, false);
  cells_[cell].number = number;
}

void CellTable::setText(size_t cell, std::string text) {
  if (isText(cell)) {
    texts_[cells_[cell].text] = std::move(text);
    return;
  }
  cells_[cell].text = texts_.size();
  texts_.push_back(std::move(text));
  markText(cell, true);
}

void CellTable::markText(size_t cell, bool text) {
  if (text && textCells_.size() < cells_.size()) textCells_.resize(cells_.size(), false);
  // A cell past the flags already counts as a number.
  if (cell < textCells_.size()) textCells_[cell] = text;
}

void CellTable::clear() {
  // Assigning new containers also releases their memory.
  cells_ = ChunkedVector<Cell>();
  rowStarts_ = ChunkedVector<size_t>();
  textCells_ = std::vector<bool>();
  texts_ = ChunkedVector<std::string>();
}

}  // namespace core
