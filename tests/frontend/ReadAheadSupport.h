// Shared by the tests of the readers that take entries or rows straight from
// model text into a cell table: the rows as text, what a reader took, and
// the entries that whole statements give.
#pragma once

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <string_view>

#include "FrontendFixture.h"
#include "frontend/Location.h"
#include "values/CellTable.h"
#include "values/Entry.h"
#include "values/Symbol.h"

namespace core {

// Cells separated by blanks and rows by " | "; a text in quotes, a negative
// zero as -0.
inline std::string cellTableText(const CellTable& rows) {
  std::string text;
  for (size_t row = 0; row < rows.rowCount(); ++row) {
    if (row > 0) text += " | ";
    for (size_t cell = rows.rowStart(row); cell < rows.rowStart(row) + rows.rowSize(row); ++cell) {
      if (cell > rows.rowStart(row)) text += ' ';
      if (rows.isText(cell))
        text += '"' + rows.text(cell) + '"';
      else if (rows.number(cell) == 0 && std::signbit(rows.number(cell)))
        text += "-0";
      else
        text += fmt::format("{}", rows.number(cell));
    }
  }
  return text;
}

// What a reader took: the rows, and the text it left for the scanner.
struct TakenText {
  std::string rows;
  std::string left;
};

using TextReader = size_t (*)(std::string_view text, CellTable& rows, Location& location);

inline TakenText readWith(TextReader reader, const std::string& text, Location& location) {
  CellTable rows;
  const size_t read = reader(text, rows, location);
  return {cellTableText(rows), text.substr(read)};
}

inline TakenText readWith(TextReader reader, const std::string& text) {
  Location location;
  return readWith(reader, text, location);
}

// Whole statements read ahead beside the grammar: the entries of a symbol.
class ReadAheadTest : public FrontendTest {
 protected:
  std::string entries(const std::string& name) {
    std::string text;
    for (const EntryPtr& entry : model().symbols().find(name)->entries()) {
      if (!text.empty()) text += "; ";
      text += entry->toString(1);
    }
    return text;
  }
};

}  // namespace core
