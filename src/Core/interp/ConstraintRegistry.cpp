// The constraint registry: records numbered in creation order.
#include "interp/ConstraintRegistry.h"

#include "algebra/Cons.h"

namespace core {

// Stores constraints in an append-only list whose positions give their numbers. Both add and
// setLast note the old count and last record before changing anything, which lets undo bring back
// that state.
struct ConstraintRegistry::Before {
  using Object = ConstraintRegistry;
  uint64_t count;
  ConsPtr last;
  static JournalMark& markOf(ConstraintRegistry& registry) { return registry.mark_; }
  void undo(ConstraintRegistry& registry) const noexcept {
    // With count 5 and 8 records now, numbers 6 to 8 are dropped.
    registry.byNumber_.shrinkTo(count);
    registry.last_ = last;
  }
};

void ConstraintRegistry::noteFirstChange() { journal_.note(*this, Before{byNumber_.size(), last_}); }

void ConstraintRegistry::add(const ConsPtr& constraint) {
  noteChange();
  byNumber_.push_back(constraint);
}

void ConstraintRegistry::setLast(const ConsPtr& constraint) {
  noteChange();
  last_ = constraint;
}

ConsPtr ConstraintRegistry::create(const std::string& name, const TuplePtr& index) {
  auto constraint = std::make_shared<Cons>(name);
  add(constraint);
  constraint->setIndexTuple(index);
  return constraint;
}

ConsPtr ConstraintRegistry::find(int64_t number) const {
  // Testing below 1 first keeps negatives out of the unsigned cast; with 3 records, 0 and 4 give
  // an empty pointer.
  if (number < 1 || static_cast<uint64_t>(number) > byNumber_.size()) return {};
  return byNumber_[static_cast<size_t>(number - 1)];
}

}  // namespace core
