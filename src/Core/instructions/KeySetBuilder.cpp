// The set of the keys of table rows.
#include "instructions/KeySetBuilder.h"

#include "instance/ModelInstance.h"
#include "instructions/InstrSupport.h"
#include "sets/SetAlgebra.h"
#include "sets/SetList.h"
#include "values/CellTable.h"
#include "values/ChunkPool.h"
#include "values/Elem.h"
#include "values/List.h"
#include "values/Tuple.h"

namespace core {

KeySetBuilder::KeySetBuilder(const NodePtr& node, size_t firstKeySize, size_t rows)
    : node_(node), instance_(&modelInstanceOf(node)) {
  if (firstKeySize == 1) {
    single_ = std::make_shared<SetList>(static_cast<int64_t>(rows), 0);
  } else {
    keys_ = std::make_shared<List>();
    keys_->reserve(rows);
    keys_->itemKinds.reserve(rows);
  }
}

KeySetBuilder::~KeySetBuilder() = default;

TuplePtr KeySetBuilder::add(const CellTable& cells, size_t cell, size_t size) {
  auto key = makePooled<Tuple>();
  if (single_) {
    // A one-column set takes the first component of every key. Whole
    // numbers of moderate size are the process's shared elements.
    const int64_t position =
        cells.isText(cell)
            ? single_->add(instance_, Elem(cells.text(cell)), kKeepDuplicates)
            : single_->addShared(instance_, sharedNumberElem(cells.number(cell)), kKeepDuplicates);
    key->push_back(single_->item(position));
    return key;
  }
  key->reserve(size);
  for (size_t i = cell; i < cell + size; ++i)
    key->push_back(cells.isText(i) ? makeElem(cells.text(i)) : makeElem(cells.number(i)));
  keys_->append(List::kTuple, key);
  return key;
}

SetPtr KeySetBuilder::build() {
  if (single_) return single_;
  SetPtr set;
  locateErrors(node_, [&] { set = makeSetFromList(instance_, keys_, kKeepDuplicates); });
  keys_.reset();
  return set;
}

}  // namespace core
