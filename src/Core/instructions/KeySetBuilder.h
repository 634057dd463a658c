// core::KeySetBuilder: the set of the keys of table rows (a data section's
// leading cells, the keys of entries written out in full), made as it would
// be from the list of those keys with repeated keys kept (makeSetFromList):
// keys of one component go straight into a list set and each key shares the
// set's element; wider keys are collected and made a set at the end.
//
//   KeySetBuilder keys(instance, 1, rows.rowCount());
//   for (size_t r = 0; r < rows.rowCount(); ++r) TuplePtr key = keys.add(rows, rows.rowStart(r), 1);
//   SetPtr set = keys.build();
//
// Whole numbers of moderate size are the process's shared elements.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "Forward.h"

namespace core {

class CellTable;
class SetList;

class KeySetBuilder {
 public:
  // For `rows` keys of the instance's model; the first of them has
  // `firstKeySize` components.
  KeySetBuilder(ModelInstance* instance, size_t firstKeySize, size_t rows);
  KeySetBuilder(const KeySetBuilder&) = delete;
  KeySetBuilder& operator=(const KeySetBuilder&) = delete;
  ~KeySetBuilder();

  // The key of these components, added to the set.
  TuplePtr add(std::span<const ElemPtr> components);
  // The key of the `size` cells from `cell` on, added to the set.
  TuplePtr add(const CellTable& cells, size_t cell, size_t size);
  // The set of the keys added.
  SetPtr build();

 private:
  ModelInstance* instance_;
  std::shared_ptr<SetList> single_;
  ListPtr keys_;
  std::vector<ElemPtr> components_;
};

}  // namespace core
