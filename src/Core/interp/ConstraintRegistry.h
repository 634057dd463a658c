// core::ConstraintRegistry: the model instance's constraint records numbered
// 1, 2, ... in creation order, and the last one a conditional constraint made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Forward.h"
#include "values/ChunkedVector.h"

namespace core {

class ConstraintRegistry {
 public:
  ConstraintRegistry() = default;
  ConstraintRegistry(const ConstraintRegistry&) = delete;
  ConstraintRegistry& operator=(const ConstraintRegistry&) = delete;
  ~ConstraintRegistry() = default;

  // Enters the record under the next number (count + 1).
  void add(const ConsPtr& constraint);
  // A new record with that name, entered with add(), then given the index
  // tuple (shared, not copied).
  ConsPtr create(const std::string& name, const TuplePtr& index);

  void setLast(const ConsPtr& constraint) { last_ = constraint; }
  ConsPtr last() const { return last_; }

  uint64_t count() const { return byNumber_.size(); }
  // Drops the records numbered after `count`, and makes `last` the last one
  // a conditional constraint made: the registry as a failed statement found it.
  void dropSince(uint64_t count, ConsPtr last) noexcept {
    byNumber_.shrinkTo(count);
    last_ = std::move(last);
  }
  // The record with number `number` (from 1), or an empty pointer.
  ConsPtr find(int64_t number) const;

 private:
  // Numbers are dense and only ever appended, so record n sits at n - 1.
  ChunkedVector<ConsPtr> byNumber_;
  ConsPtr last_;
};

}  // namespace core
