// core::KeySetBuilder: the set of the keys of table rows (a data section's
// leading cells, the keys of entries, the key columns of a CSV table). A set
// never holds a member twice: a row whose key was given before is dropped,
// with warning 164 naming the row, and its values are to be dropped with it
// (the values given first stay). Keys of one component go straight into a
// list set and each key shares the set's element.
//
//   KeySetBuilder keys(instance, 1, rows.rowCount(),
//                      [](size_t r) { return fmt::format("row {}", r + 1); });
//   for (size_t r = 0; r < rows.rowCount(); ++r)
//     if (TuplePtr key = keys.add(rows, rows.rowStart(r), 1, r)) addValues(key, r);
//   SetPtr set = keys.build();
//
// Whole numbers of moderate size are the process's shared elements.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Forward.h"
#include "sets/MemberTable.h"

namespace core {

class CellTable;
class SetList;
class SetMulti;

class KeySetBuilder {
 public:
  // Names row `row` (counted from 0) of the keys' source for the warning,
  // as in "data row 3 in file: d.csv".
  using RowPlace = std::function<std::string(size_t row)>;

  // For `rows` keys of the instance's model (null: no warning is printed);
  // the first of them has `firstKeySize` components.
  KeySetBuilder(ModelInstance* instance, size_t firstKeySize, size_t rows, RowPlace place);
  KeySetBuilder(const KeySetBuilder&) = delete;
  KeySetBuilder& operator=(const KeySetBuilder&) = delete;
  ~KeySetBuilder();

  // The key of these components, added to the set; null when row `row`
  // repeats a key added before.
  TuplePtr add(std::span<const ElemPtr> components, size_t row);
  // The key of the `size` cells from `cell` on, as add does.
  TuplePtr add(const CellTable& cells, size_t cell, size_t size, size_t row);
  // The rows whose keys were dropped, in order.
  const std::vector<size_t>& droppedRows() const { return dropped_; }
  // The set of the keys added.
  SetPtr build();

 private:
  // Whether the component of a one-component key is new without a lookup.
  bool risesAboveMembers(const Elem& component) const;
  // Whether the component of a one-component key equals a member added before.
  bool repeatsMember(const Elem& component);
  // Drops row `row`, whose key (an element or a tuple) repeats one added
  // before, with the warning.
  template <typename Member>
  void dropRepeat(const Member& key, size_t row);

  ModelInstance* instance_;
  RowPlace place_;
  std::shared_ptr<SetList> single_;
  std::shared_ptr<SetMulti> multi_;
  MemberTable seen_;  // the list set's members, once needed (see repeatsMember)
  std::vector<ElemPtr> components_;
  std::vector<size_t> dropped_;
  size_t reported_ = 0;  // the dropped rows whose warning was printed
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
EntryKeys entryKeys(ModelInstance* instance, size_t count, KeyOf&& keyOf,
                    KeySetBuilder::RowPlace place) {
  KeySetBuilder keys(instance, count == 0 ? 0 : keyOf(0).size(), count, std::move(place));
  for (size_t position = 0; position < count; ++position)
    keys.add(keyOf(position).elems(), position);
  SetPtr set = keys.build();
  return {std::move(set), keys.droppedRows()};
}

}  // namespace core
