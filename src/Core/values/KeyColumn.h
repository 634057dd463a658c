// core::KeyColumn: the keys of the entries a symbol holds without entry
// objects, by position. Either key i is member i of an index set whose
// member positions are computed (nothing is stored), or keys are tuples of
// numbers of one length stored side by side. A record keeps the column with
// its position, so its key stays readable for as long as the record lives.
//
//   auto keys = std::make_shared<KeyColumn>(size_t{2});  // keys of two numbers
//   keys->append(values);                                // key 0
//   Tuple key = keys->keyAt(0);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Forward.h"
#include "values/ChunkedVector.h"
#include "values/Numbers.h"

namespace core {

class MemberPositions;

class KeyColumn {
 public:
  // Keys that are the members of the positions' set, in order.
  explicit KeyColumn(const MemberPositions& positions);
  // Stored keys of `arity` numbers each.
  explicit KeyColumn(size_t arity);
  ~KeyColumn();
  KeyColumn(const KeyColumn&) = delete;
  KeyColumn& operator=(const KeyColumn&) = delete;

  size_t arity() const { return arity_; }
  bool membersInOrder() const { return membersInOrder_; }
  // Appends a stored key of arity() numbers; a -0 is kept as 0.
  void append(const double* values) {
    for (size_t k = 0; k < arity_; ++k) numbers_.push_back(dropZeroSign(values[k]));
  }
  void reserve(size_t keys) { numbers_.reserve(keys * arity_); }
  // Stores the first `count` members as keys; the column keeps stored keys from then on.
  void storeMembers(size_t count);
  // Drops the stored keys from key `count` on.
  void shrinkTo(size_t count) noexcept {
    if (!membersInOrder_) numbers_.shrinkTo(count * arity_);
  }

  // The numbers of key i into `values` (arity() of them).
  void numbersAt(size_t i, double* values) const;
  Tuple keyAt(size_t i) const;
  // keyAt(i).hash(), without the tuple.
  uint32_t hashAt(size_t i) const;

 private:
  std::unique_ptr<MemberPositions> positions_;  // while the keys are the members
  size_t arity_;
  bool membersInOrder_;
  ChunkedVector<double> numbers_;
};

// The numbers of a key when each component is a number: true, and `values`
// (key.size() of them) filled; false otherwise.
bool keyNumbers(const Tuple& key, double* values);

// The index tuple of a record that keeps its key as `key`: null, a Tuple,
// or, when `inColumn`, the KeyColumn holding it at `position`.
TuplePtr recordKeyTuple(const std::shared_ptr<const void>& key, bool inColumn, uint32_t position);

}  // namespace core
