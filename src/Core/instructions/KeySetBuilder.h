// core::KeySetBuilder: the set of the keys of table rows (a data section's
// leading cells, the keys of entries written out in full), made as it would
// be from the list of those keys with repeated keys kept (makeSetFromList):
// keys of one component go straight into a list set and each key shares the
// set's element; wider keys are collected and made a set at the end.
//
//   KeySetBuilder keys(node, 1, rows.rowCount());
//   for (size_t r = 0; r < rows.rowCount(); ++r) TuplePtr key = keys.add(rows, rows.rowStart(r), 1);
//   SetPtr set = keys.build();
#pragma once

#include <cstddef>
#include <memory>

#include "Forward.h"

namespace core {

class CellTable;
class SetList;

class KeySetBuilder {
 public:
  // For `rows` keys; the first of them has `firstKeySize` components.
  KeySetBuilder(const NodePtr& node, size_t firstKeySize, size_t rows);
  KeySetBuilder(const KeySetBuilder&) = delete;
  KeySetBuilder& operator=(const KeySetBuilder&) = delete;
  ~KeySetBuilder();

  // The key of the `size` cells from `cell` on, added to the set.
  TuplePtr add(const CellTable& cells, size_t cell, size_t size);
  // The set of the keys added; errors carry the node's location.
  SetPtr build();

 private:
  const NodePtr& node_;
  ModelInstance* instance_;
  std::shared_ptr<SetList> single_;
  ListPtr keys_;
};

}  // namespace core
