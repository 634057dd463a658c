// core::KeySetBuilder: the set of the keys of table rows (a data section's
// leading cells, the keys of entries, the key columns of a CSV table). A set
// never holds a member twice: a row whose key was given before is dropped,
// with warning 164 naming the row (RepeatedKeys), and its values are to be
// dropped with it (the values given first stay). Keys are told apart by
// compareElems. A key of another size than the first, or with a NaN, is
// refused. Keys of one component go straight into a list set, whose own
// index tells a repeat, and each key shares the set's element.
//
//   KeySetBuilder keys(warnings, 1, rows.rowCount(),
//                      [](size_t r) { return fmt::format("row {}", r + 1); });
//   for (size_t r = 0; r < rows.rowCount(); ++r)
//     if (TuplePtr key = keys.add(rows, rows.rowStart(r), 1, r)) addValues(key, r);
//   SetPtr set = keys.build();
//
// Whole numbers of moderate size are the process's shared elements.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "Forward.h"
#include "sets/RepeatedKeys.h"

namespace core {

class CellTable;
class SetList;
class SetMulti;

class KeySetBuilder {
 public:
  using RowPlace = RepeatedKeys::RowPlace;

  // For `rows` keys of `keySize` components each; warnings go through
  // `warnings` (null: none is printed).
  KeySetBuilder(WarningSink* warnings, size_t keySize, size_t rows, RowPlace place);
  KeySetBuilder(const KeySetBuilder&) = delete;
  KeySetBuilder& operator=(const KeySetBuilder&) = delete;
  ~KeySetBuilder();

  // The key of these components, added to the set; null when row `row`
  // repeats a key added before. A key of another size is an error (IndexError
  // for one-component keys, as an index tuple of the wrong size is; ValueError
  // for longer ones, as a set of tuples of different sizes is); a NaN
  // component is ValueError "key of <place> is NaN": no key could find it.
  TuplePtr add(std::span<const ElemPtr> components, size_t row);
  // The key of the `size` cells from `cell` on, as add does.
  TuplePtr add(const CellTable& cells, size_t cell, size_t size, size_t row);
  // The rows whose keys were dropped, rising.
  const std::vector<size_t>& droppedRows() const { return repeats_.rows(); }
  // The set of the keys added. The table that told repeats is given back:
  // it takes no room while the rows' values are still held, and is made
  // again for the set's first lookup.
  SetPtr build();

 private:
  TuplePtr addSingle(const ElemPtr& component, size_t row);
  TuplePtr addMulti(std::span<const ElemPtr> components, size_t row);
  void rejectNan(std::span<const ElemPtr> components, size_t row) const;

  size_t keySize_;
  std::shared_ptr<SetList> single_;
  std::shared_ptr<SetMulti> multi_;
  // While every key rose above the one before, a new key that rises too is
  // told new without a lookup.
  bool rising_ = true;
  const Elem* last_ = nullptr;  // the last member added
  RepeatedKeys repeats_;
  std::vector<ElemPtr> components_;
};

// The keys of a declaration's entries, each once: their set, and the
// positions of the entries dropped for repeating a key.
struct EntryKeys {
  SetPtr set;
  std::vector<size_t> droppedPositions;  // rising

  bool isDropped(size_t position) const {
    return std::binary_search(droppedPositions.begin(), droppedPositions.end(), position);
  }
};

// The keys of `count` entries, `keyOf(position)` giving each one's key tuple
// and `place` naming an entry for the warning.
template <typename KeyOf>
EntryKeys entryKeys(WarningSink* warnings, size_t count, KeyOf&& keyOf,
                    KeySetBuilder::RowPlace place) {
  KeySetBuilder keys(warnings, count == 0 ? 0 : keyOf(0).size(), count, std::move(place));
  for (size_t position = 0; position < count; ++position)
    keys.add(keyOf(position).elems(), position);
  SetPtr set = keys.build();
  return {std::move(set), keys.droppedRows()};
}

}  // namespace core
