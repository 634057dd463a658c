// Reading the rows of a data section from the text, token by token as the
// scanner cuts them, without the scanner and the parser.
#include "frontend/WrittenRows.h"

#include <vector>

#include "frontend/WrittenText.h"
#include "values/InterruptScope.h"

namespace core {

namespace {

// One line: the row's values, each ending where a token ends, a comma
// between two of them at most, then a comment if any and the line end. A
// line of blanks and a comment holds no values.
bool readRow(WrittenText& line, std::vector<Literal>& values) {
  for (line.skipBlanks(); !line.readLineEnd(); line.skipBlanks()) {
    if (line.readComment()) return line.readLineEnd();
    if (!values.empty() && line.readMark(',')) line.skipBlanks();
    Literal value;
    if (!line.readLiteral(value, WrittenText::kMinusOrPlus) || !line.atTokenEnd()) return false;
    values.push_back(value);
  }
  return true;
}

}  // namespace

size_t readWrittenRows(std::string_view text, CellTable& rows, Location& location) {
  size_t read = 0;
  std::vector<Literal> values;
  for (;;) {
    checkStatementInterrupt();
    WrittenText line(text, read);
    values.clear();
    if (!readRow(line, values)) return read;
    if (!values.empty()) addLiteralRow(rows, values);
    line.moveOver(location);
    read = line.at();
  }
}

}  // namespace core
