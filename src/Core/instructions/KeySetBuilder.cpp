// The set of the keys of table rows, each key once.
#include "instructions/KeySetBuilder.h"

#include <string_view>

#include <fmt/format.h>

#include "instance/ModelInstance.h"
#include "sets/SetList.h"
#include "sets/SetMulti.h"
#include "values/CellTable.h"
#include "values/ChunkPool.h"
#include "values/Elem.h"
#include "values/OrderedOutput.h"
#include "values/Tuple.h"

namespace core {

namespace {

// Keys are told apart exactly: numbers by value (-0 is 0), texts byte for
// byte, elements of different kinds always.
bool sameKeyElem(const Elem& a, const Elem& b) {
  if (a.kind() != b.kind()) return false;
  if (a.isNumber()) return a.asNumber() == b.asNumber();
  return compareElems(a, b) == 0;
}

// Whether `next` comes after `last` in the order keys rise in: numbers by
// value, texts in byte order.
bool comesAfter(const Elem& last, const Elem& next) {
  if (last.kind() != next.kind()) return false;
  if (next.isNumber()) return next.asNumber() > last.asNumber();
  if (next.isString()) return std::string_view(last.asString()) < std::string_view(next.asString());
  return false;
}

}  // namespace

KeySetBuilder::KeySetBuilder(ModelInstance* instance, size_t firstKeySize, size_t rows,
                             RowPlace place)
    : instance_(instance), place_(std::move(place)) {
  if (firstKeySize == 1)
    single_ = std::make_shared<SetList>(static_cast<int64_t>(rows), 0);
  else
    multi_ = std::make_shared<SetMulti>(firstKeySize, static_cast<int64_t>(rows));
}

KeySetBuilder::~KeySetBuilder() = default;

TuplePtr KeySetBuilder::add(std::span<const ElemPtr> components, size_t row) {
  auto key = makePooled<Tuple>();
  if (single_) {
    // A one-column set takes the first component of every key.
    const ElemPtr& component = firstKeyComponent(components);
    if (!risesAboveMembers(*component) && repeatsMember(*component)) {
      dropRepeat(*component, row);
      return {};
    }
    key->push_back(single_->item(single_->addShared(instance_, component, kKeepDuplicates)));
    return key;
  }
  key->reserve(components.size());
  for (const ElemPtr& component : components) key->push_back(component);
  if (!multi_->add(instance_, *key, kDropDuplicates)) {
    dropRepeat(*key, row);
    return {};
  }
  return key;
}

// Keys in rising order, the usual order of large tables, need no lookup.
bool KeySetBuilder::risesAboveMembers(const Elem& component) const {
  const int64_t count = single_->count();
  return seen_.empty() && (count == 0 || comesAfter(*single_->item(count - 1), component));
}

// Once a key comes out of order, a table of the members tells keys apart.
bool KeySetBuilder::repeatsMember(const Elem& component) {
  const int64_t count = single_->count();
  const auto memberHash = [&](int64_t m) { return hashElem(*single_->item(m)); };
  const auto equalsNew = [&](int64_t m) { return sameKeyElem(*single_->item(m), component); };
  const auto expected = static_cast<size_t>(single_->capacity());
  return seen_.findOrAdd(count, hashElem(component), expected, memberHash, equalsNew) >= 0;
}

TuplePtr KeySetBuilder::add(const CellTable& cells, size_t cell, size_t size, size_t row) {
  components_.clear();
  for (size_t i = cell; i < cell + size; ++i)
    components_.push_back(cells.isText(i) ? makeElem(cells.text(i)) : sharedNumberElem(cells.number(i)));
  return add(components_, row);
}

// The first repeated key is always told, whatever the warning gate says: a
// value dropped without a word is data lost unseen. The others are counted
// and told at the end, unless the gate lets each through.
template <typename Member>
void KeySetBuilder::dropRepeat(const Member& key, size_t row) {
  dropped_.push_back(row);
  if (!instance_) return;
  const bool gateOpen = instance_->shouldReport(164);
  if (dropped_.size() > 1 && !gateOpen) return;
  ++reported_;
  writeToStderr(fmt::format("{}\n  {} repeats an earlier key; the values given first are kept\n",
                            duplicateMemberWarning(key), place_(row)));
}

SetPtr KeySetBuilder::build() {
  if (instance_ && dropped_.size() > reported_)
    writeToStderr(fmt::format(
        "Warning: {} more duplicate key(s) discarded; the values given first are kept.\n",
        dropped_.size() - reported_));
  seen_.release();
  if (single_) return single_;
  multi_->finish();
  return multi_;
}

}  // namespace core
