// Key columns: stored or computed keys of numbers and their tuples.
#include "values/KeyColumn.h"

#include <vector>

#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace core {

namespace {

// Keys of this many components are read into a buffer on the stack.
constexpr size_t kInlineComponents = 8;

}  // namespace

// No numbers are stored yet: numbersAt computes each key from this copy of the positions until
// storeMembers writes them out.
KeyColumn::KeyColumn(const MemberPositions& positions)
    : positions_(std::make_unique<MemberPositions>(positions)),
      arity_(positions.dim()),
      membersInOrder_(true) {}

KeyColumn::KeyColumn(size_t arity) : arity_(arity), membersInOrder_(false) {}

KeyColumn::~KeyColumn() = default;

// Turns a computed column into a stored one holding members 0 to count - 1; on a column that
// already stores its keys it does nothing.
void KeyColumn::storeMembers(size_t count) {
  if (!membersInOrder_) return;
  membersInOrder_ = false;
  numbers_.reserve(count * arity_);
  std::vector<double> values(arity_);
  for (size_t i = 0; i < count; ++i) {
    positions_->valuesAt(static_cast<int64_t>(i), values.data());
    append(values.data());
  }
  // Released only now, because the loop above reads every row from it.
  positions_.reset();
}

void KeyColumn::numbersAt(size_t i, double* values) const {
  if (membersInOrder_) {
    positions_->valuesAt(static_cast<int64_t>(i), values);
    return;
  }
  // Keys lie one after another: with arity 3, component 1 of key 2 is numbers_[7]. The index is
  // not checked.
  for (size_t k = 0; k < arity_; ++k) values[k] = numbers_[i * arity_ + k];
}

Tuple KeyColumn::keyAt(size_t i) const {
  Tuple key;
  key.reserve(arity_);
  if (arity_ <= kInlineComponents) {
    double values[kInlineComponents];
    numbersAt(i, values);
    for (size_t k = 0; k < arity_; ++k) key.push_back(sharedNumberElem(values[k]));
  } else {
    std::vector<double> values(arity_);
    numbersAt(i, values.data());
    for (double value : values) key.push_back(sharedNumberElem(value));
  }
  return key;
}

// Hashes the plain numbers, so no Elem or Tuple is built for a lookup.
uint32_t KeyColumn::hashAt(size_t i) const {
  if (arity_ <= kInlineComponents) {
    double values[kInlineComponents];
    numbersAt(i, values);
    return hashNumberTuple(values, arity_);
  }
  std::vector<double> values(arity_);
  numbersAt(i, values.data());
  return hashNumberTuple(values.data(), arity_);
}

// The caller provides room for key.size() numbers. On false, the components before the failing one
// are already written; an empty key gives true.
bool keyNumbers(const Tuple& key, double* values) {
  for (size_t k = 0; k < key.size(); ++k) {
    if (!key[k] || !key[k]->isNumber()) return false;
    values[k] = key[k]->asNumber();
  }
  return true;
}

// The pointer carries no type, so inColumn must tell truly whether it holds a KeyColumn or a
// Tuple. Without a column, position is ignored and the result shares the caller's tuple, so a
// change through it alters that key.
TuplePtr recordKeyTuple(const std::shared_ptr<const void>& key, bool inColumn, uint32_t position) {
  if (!key) return {};
  if (inColumn) return makeTuple(static_cast<const KeyColumn*>(key.get())->keyAt(position));
  return std::const_pointer_cast<Tuple>(std::static_pointer_cast<const Tuple>(key));
}

}  // namespace core
