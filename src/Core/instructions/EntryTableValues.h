// core::EntryTableValues: the entries of an i_entry_table node
// (frontend/EntryTable.h), evaluated: its rows as they are, and the values
// of its computed entries and of the list it goes on from. A declaration
// reads them in order without a list of a million entries:
//
//   EntryTableValues table = evalEntryTable(node);
//   forEachTableEntry(table, [&](const EntryPtr& entry) { use(entry); },
//                     [&](size_t row) { useRow(*table.rows, row); });
#pragma once

#include <cstddef>
#include <vector>

#include "Forward.h"
#include "frontend/EntryTable.h"

namespace core {

struct EntryTableValues {
  const EntryRows* rows = nullptr;
  // The list the entries go on from, or null.
  ListPtr start;
  // The computed entries, in order.
  std::vector<EntryPtr> computed;

  // The entries after the start list's.
  size_t size() const { return rows->rowCount() + computed.size(); }
  // Whether entry `position` is computed entry `passed`, when `passed`
  // computed entries stand before it.
  bool isComputed(size_t position, size_t passed) const {
    return passed < computed.size() && rows->rowsBefore(passed) + passed == position;
  }
};

// Calls onComputed(entry) for each computed entry and onRow(row) for each
// row, in the entries' order.
template <typename OnComputed, typename OnRow>
void forEachTableEntry(const EntryTableValues& table, OnComputed onComputed, OnRow onRow) {
  for (size_t position = 0, passed = 0; position < table.size(); ++position) {
    if (table.isComputed(position, passed))
      onComputed(table.computed[passed++]);
    else
      onRow(position - passed);
  }
}

// Evaluates the node's children as a list of entry nodes is evaluated, last
// to first, the start list last, and counts the work steps that evaluating
// the rows' nodes would count, each run of rows between two computed entries
// in its turn.
EntryTableValues evalEntryTable(const NodePtr& node);

// Appends the entries to `list`: those of the start list up to its first item
// that is not an entry, then the others in order, each row made an entry.
void appendTableEntries(const EntryTableValues& table, List& list);

}  // namespace core
