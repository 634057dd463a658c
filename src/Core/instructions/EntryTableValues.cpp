// The entries of an entry table, evaluated.
#include "instructions/EntryTableValues.h"

#include "instructions/InstrSupport.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

// Counts the rows from `from` up to but not including `to`; an empty range counts nothing.
void countRowSteps(const EntryRows& rows, size_t from, size_t to) {
  for (size_t row = from; row < to; ++row) countWorkSteps(entryRowSteps(rows, row));
}

EntryPtr computedEntry(const NodePtr& node, size_t child) {
  EntryPtr entry = evalChildOf(node, static_cast<int32_t>(child), ValueKind::Entry,
                               "item of an entry list")->asEntry();
  // A value of kind Entry can still hold a null entry, which is refused here so that the table's
  // computed entries are never null.
  if (!entry) node->raise(ErrorKind::TypeError, "item of an entry list must be an entry");
  return entry;
}

}  // namespace

EntryTableValues evalEntryTable(const NodePtr& node) {
  EntryTableValues table;
  const EntryRows& rows = entryRowsOf(*node);
  // The table points at the rows instead of copying them, so they must outlive it.
  table.rows = &rows;
  // The start list, when there is one, is child 0 and moves computed entry k to child k + 1.
  const size_t firstComputed = rows.goesOnFromList() ? 1 : 0;
  table.computed.resize(rows.computedCount());
  size_t rowsAfter = rows.rowCount();
  // With 5 rows and computed entries after rows 2 and 4, this counts row 4, evaluates entry 1,
  // counts rows 2 and 3 and evaluates entry 0; rows 0 and 1 are left for the call after the loop.
  for (size_t k = rows.computedCount(); k-- > 0;) {
    countRowSteps(rows, rows.rowsBefore(k), rowsAfter);
    rowsAfter = rows.rowsBefore(k);
    table.computed[k] = computedEntry(node, firstComputed + k);
  }
  countRowSteps(rows, 0, rowsAfter);
  if (rows.goesOnFromList()) table.start = listToGoOnFrom(node->child(0));
  return table;
}

void appendTableEntries(const EntryTableValues& table, List& list) {
  // An upper bound, as the start list may be cut short below.
  const size_t size = list.size() + (table.start ? table.start->size() : 0) + table.size();
  list.reserve(size);
  list.itemKinds.reserve(size);
  if (table.start) {
    for (const ListItem& item : *table.start) {
      if (static_cast<int32_t>(item.index()) != List::kEntry) break;
      list.append(List::kEntry, item);
    }
  }
  forEachTableEntry(
      table, [&](const EntryPtr& entry) { list.append(List::kEntry, entry); },
      [&](size_t row) { list.append(List::kEntry, entryOfRow(*table.rows, row)); });
  list.listKind = List::kEntry;
}

}  // namespace core
