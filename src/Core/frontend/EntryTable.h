// Keyed entry lists of the grammar, which a parameter's data often makes a
// million entries long (`param v[K] := 0: 0.13, 1: -2.5, 2: "x";`), are one
// i_entry_table node: the entries written out in full are rows of its table
// (the key's components, then the value), and each other entry is a child
// node that the table places among the rows, so that the list keeps its
// order without a tree of nodes for each entry. A list that goes on from a
// read or a table has that as its first child.
//
// An entry is written out in full when its key has one to seven components
// and the key's components and the value are each a number, a negated
// number or a string. A negative number in a row stands for a negated one:
// the language writes no other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Forward.h"
#include "frontend/LiteralTable.h"

namespace core {

class BaseParser;

// The most components of a key held in a row: the tuples i_tuple_new fills
// from its list of components in one go.
inline constexpr size_t kMaxRowKeySize = 7;

// The table of an i_entry_table node: the rows of the entries written out,
// and where its computed entries stand among them.
class EntryRows : public LiteralTable {
 public:
  // Whether the entries go on from the list of the node's first child.
  bool goesOnFromList() const { return goesOnFromList_; }
  void setGoesOnFromList() { goesOnFromList_ = true; }

  // The computed entries are the node's children after that list, in
  // order; computed entry `k` stands after the first rowsBefore(k) rows.
  size_t computedCount() const { return rowsBefore_.size(); }
  size_t rowsBefore(size_t computed) const { return rowsBefore_[computed]; }
  // A computed entry stands after the rows made so far.
  void placeComputed() { rowsBefore_.push_back(rowCount()); }

 private:
  std::vector<size_t> rowsBefore_;
  bool goesOnFromList_ = false;
};

// An entry as the grammar reads it: its key, a tuple node or the list of the
// key's components (`keyIsList`), and its value.
struct EntryParts {
  NodePtr key;
  bool keyIsList = false;
  NodePtr value;
};

// The grammar's entry lists: the first entry, and each further one, which
// may follow a read or a table. An entry that is not written out in full
// becomes its i_entry node.
NodePtr entryListStart(BaseParser& parser, EntryParts entry);
NodePtr entryListAppend(BaseParser& parser, NodePtr list, EntryParts entry);

// The table of an i_entry_table node.
const EntryRows& entryRowsOf(const CodeNode& node);
EntryRows& entryRowsOf(CodeNode& node);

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
