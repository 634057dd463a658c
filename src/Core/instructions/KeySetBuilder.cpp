// The set of the keys of table rows.
#include "instructions/KeySetBuilder.h"

#include "sets/SetAlgebra.h"
#include "sets/SetList.h"
#include "values/CellTable.h"
#include "values/ChunkPool.h"
#include "values/Elem.h"
#include "values/List.h"
#include "values/Tuple.h"

namespace core {

KeySetBuilder::KeySetBuilder(ModelInstance* instance, size_t firstKeySize, size_t rows)
    : instance_(instance) {
  if (firstKeySize == 1) {
    single_ = std::make_shared<SetList>(static_cast<int64_t>(rows), 0);
  } else {
    keys_ = std::make_shared<List>();
    keys_->reserve(rows);
    keys_->itemKinds.reserve(rows);
  }
}

KeySetBuilder::~KeySetBuilder() = default;

TuplePtr KeySetBuilder::add(std::span<const ElemPtr> components) {
  auto key = makePooled<Tuple>();
  if (single_) {
    // A one-column set takes the first component of every key.
    const int64_t position =
        single_->addShared(instance_, firstKeyComponent(components), kKeepDuplicates);
    key->push_back(single_->item(position));
    return key;
  }
  key->reserve(components.size());
  for (const ElemPtr& component : components) key->push_back(component);
  keys_->append(List::kTuple, key);
  return key;
}

TuplePtr KeySetBuilder::add(const CellTable& cells, size_t cell, size_t size) {
  components_.clear();
  for (size_t i = cell; i < cell + size; ++i)
    components_.push_back(cells.isText(i) ? makeElem(cells.text(i)) : sharedNumberElem(cells.number(i)));
  return add(components_);
}

SetPtr KeySetBuilder::build() {
  if (single_) return single_;
  SetPtr set = makeSetFromList(instance_, keys_, kKeepDuplicates);
  keys_.reset();
  return set;
}

}  // namespace core
