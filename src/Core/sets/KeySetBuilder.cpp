// The set of the keys of table rows, each key once.
#include "sets/KeySetBuilder.h"

#include <string_view>

#include "sets/SetList.h"
#include "sets/SetMulti.h"
#include "values/CellTable.h"
#include "values/ChunkPool.h"
#include "values/Elem.h"
#include "values/Exception.h"
#include "values/KeyName.h"
#include "values/Tuple.h"

namespace core {

namespace {

// Whether `next` comes after `last` in the order keys rise in: numbers by
// value, texts in byte order.
bool comesAfter(const Elem& last, const Elem& next) {
  if (last.kind() != next.kind()) return false;
  if (next.isNumber()) return next.asNumber() > last.asNumber();
  if (next.isString()) return std::string_view(last.asString()) < std::string_view(next.asString());
  return false;
}

// A key of several components where one is wanted: IndexError, as an index
// tuple of the wrong size is; an empty one is ValueError (firstKeyComponent).
[[noreturn, gnu::cold]] void refuseSingleKey(std::span<const ElemPtr> components) {
  if (components.empty()) firstKeyComponent(components);
  raise(ErrorKind::IndexError, "index tuple {} has wrong dimension {}, expected 1",
        keyText(Tuple(std::vector<ElemPtr>(components.begin(), components.end()))),
        components.size());
}

}  // namespace

KeySetBuilder::KeySetBuilder(WarningSink* warnings, size_t keySize, size_t rows, RowPlace place)
    : keySize_(keySize), repeats_(warnings, std::move(place)) {
  if (keySize == 1)
    single_ = std::make_shared<SetList>(static_cast<int64_t>(rows), 0);
  else
    multi_ = std::make_shared<SetMulti>(keySize, static_cast<int64_t>(rows));
}

KeySetBuilder::~KeySetBuilder() = default;

TuplePtr KeySetBuilder::add(std::span<const ElemPtr> components, size_t row) {
  if (!single_) return addMulti(components, row);
  if (components.size() != 1) [[unlikely]]
    refuseSingleKey(components);
  return addSingle(components[0], row);
}

TuplePtr KeySetBuilder::addMulti(std::span<const ElemPtr> components, size_t row) {
  auto key = makePooled<Tuple>();
  key->reserve(components.size());
  for (const ElemPtr& component : components) key->push_back(component);
  // A key of another size is refused by the set before anything else.
  if (components.size() == keySize_) rejectNan(components, row);
  if (!multi_->add(nullptr, *key, kDropDuplicates)) {
    repeats_.drop(*key, row);
    return {};
  }
  return key;
}

// Keys in rising order, the usual order of large tables, need no lookup (a
// NaN never rises).
TuplePtr KeySetBuilder::addSingle(const ElemPtr& component, size_t row) {
  // The first key is checked too: nothing comes after a NaN.
  const bool first = !last_;
  rising_ = rising_ && (first || comesAfter(*last_, *component));
  if (!rising_ || first) rejectNan({&component, 1}, row);
  const int64_t count = single_->count();
  const int64_t position =
      single_->addShared(nullptr, component, rising_ ? kKeepDuplicates : kDropDuplicates);
  if (position < count) {
    repeats_.drop(*component, row);
    return {};
  }
  const ElemPtr& member = single_->item(position);
  last_ = member.get();
  auto key = makePooled<Tuple>();
  key->push_back(member);
  return key;
}

void KeySetBuilder::rejectNan(std::span<const ElemPtr> components, size_t row) const {
  if (holdsNan(components)) [[unlikely]]
    refuseNanKey(repeats_.place(row));
}

TuplePtr KeySetBuilder::add(const CellTable& cells, size_t cell, size_t size, size_t row) {
  components_.clear();
  for (size_t i = cell; i < cell + size; ++i)
    components_.push_back(cells.isText(i) ? makeElem(cells.text(i)) : sharedNumberElem(cells.number(i)));
  return add(components_, row);
}

SetPtr KeySetBuilder::build() {
  repeats_.finish();
  if (single_) {
    single_->releaseIndex();
    return single_;
  }
  multi_->finish();
  return multi_;
}

}  // namespace core
