// Reading written-out entries from the text, token by token as the scanner
// cuts them, without the scanner and the parser.
#include "frontend/WrittenEntries.h"

#include "frontend/EntryTable.h"
#include "frontend/WrittenText.h"
#include "values/InterruptScope.h"

namespace core {

namespace {

// An entry written out in full and its comma: the key's components, each
// but the last followed by a comma, a colon, and the value.
bool readEntry(WrittenText& entry, Literal (&literals)[kMaxRowKeySize + 1], size_t& count) {
  for (;;) {
    entry.skipSpace();
    if (count == kMaxRowKeySize || !entry.readLiteral(literals[count++], WrittenText::kMinus))
      return false;
    entry.skipSpace();
    if (entry.readMark(':')) break;
    if (!entry.readMark(',')) return false;
  }
  entry.skipSpace();
  if (!entry.readLiteral(literals[count++], WrittenText::kMinus)) return false;
  entry.skipSpace();
  return entry.readMark(',');
}

}  // namespace

size_t readWrittenEntries(std::string_view text, CellTable& rows, Location& location) {
  size_t read = 0;
  Literal literals[kMaxRowKeySize + 1];
  for (;;) {
    checkStatementInterrupt();
    WrittenText entry(text, read);
    size_t count = 0;
    if (!readEntry(entry, literals, count)) return read;
    addLiteralRow(rows, std::span<const Literal>(literals, count));
    entry.moveOver(location);
    read = entry.at();
  }
}

}  // namespace core
