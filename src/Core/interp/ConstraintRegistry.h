// core::ConstraintRegistry: the model instance's constraint records numbered
// 1, 2, ... in creation order, and the last one a conditional constraint made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Forward.h"
#include "values/ChunkedVector.h"
#include "values/StatementJournal.h"

namespace core {

class ConstraintRegistry {
 public:
  // A registry whose changes `journal` notes.
  explicit ConstraintRegistry(StatementJournal& journal) : journal_(journal) {}
  ConstraintRegistry(const ConstraintRegistry&) = delete;
  ConstraintRegistry& operator=(const ConstraintRegistry&) = delete;
  ~ConstraintRegistry() = default;

  // Enters the record under the next number (count + 1).
  void add(const ConsPtr& constraint);
  // A new record with that name, entered with add(), then given the index
  // tuple (shared, not copied).
  ConsPtr create(const std::string& name, const TuplePtr& index);

  void setLast(const ConsPtr& constraint);
  ConsPtr last() const { return last_; }

  uint64_t count() const { return byNumber_.size(); }
  // The record with number `number` (from 1), or an empty pointer.
  ConsPtr find(int64_t number) const;

 private:
  // The registry as the running statement found it.
  struct Before;
  void noteChange() {
    if (journal_.firstChange(mark_)) [[unlikely]]
      noteFirstChange();
  }
  void noteFirstChange();

  // Numbers are dense and only ever appended, so record n sits at n - 1.
  ChunkedVector<ConsPtr> byNumber_;
  ConsPtr last_;
  StatementJournal& journal_;
  JournalMark mark_;
};

}  // namespace core
