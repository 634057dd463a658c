// Keyed entries written out in full, as a parameter's data often lists a
// million of them (`param v[K] := 0: 0.13, 1: -2.5, 2: "x";`): while an entry
// list begins with such entries, they become the rows of one LiteralTable
// (the key's components, then the value) carried by an i_entry_table node,
// in place of a tree of nodes for each. Entries of any other form follow as
// i_entry_list_add nodes over that node, as a list of them always is made.
//
// An entry is written out in full when its key has one to seven components
// and the key's components and the value are each a number, a negated
// number or a string. A negative number in a row stands for a negated one:
// the language writes no other.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Forward.h"

namespace core {

class BaseParser;
class CellTable;

// An entry as the grammar reads it: its key, a tuple node or the list of the
// key's components (`keyIsList`), and its value.
struct EntryParts {
  NodePtr key;
  bool keyIsList = false;
  NodePtr value;
};

// The grammar's entry lists: the first entry, and each further one. An
// entry that is not written out in full becomes its i_entry node.
NodePtr entryListStart(BaseParser& parser, EntryParts entry);
NodePtr entryListAppend(BaseParser& parser, NodePtr list, EntryParts entry);

// The rows of an i_entry_table node.
const CellTable& entryRowsOf(const CodeNode& node);

// Row `row` of entry rows: the size of its key, its key (a tuple of that
// size, refilled as i_tuple_new fills its own), its entry, and the work
// steps evaluating the row's nodes would have counted.
size_t entryKeySize(const CellTable& rows, size_t row);
void fillEntryKey(const CellTable& rows, size_t row, TuplePtr& key);
EntryPtr entryOfRow(const CellTable& rows, size_t row);
int64_t entryRowSteps(const CellTable& rows, size_t row);

// The i_entry node of row `row` as the grammar makes it for such an entry.
NodePtr entryNodeOfRow(BaseParser& parser, const CellTable& rows, size_t row);

}  // namespace core
