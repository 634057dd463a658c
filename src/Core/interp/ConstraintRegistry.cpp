// The constraint registry: records numbered in creation order.
#include "interp/ConstraintRegistry.h"

#include "algebra/Cons.h"

namespace core {

void ConstraintRegistry::add(const ConsPtr& constraint) { byNumber_.push_back(constraint); }

ConsPtr ConstraintRegistry::create(const std::string& name, const TuplePtr& index) {
  auto constraint = std::make_shared<Cons>(name);
  add(constraint);
  constraint->setIndexTuple(index);
  return constraint;
}

ConsPtr ConstraintRegistry::find(int64_t number) const {
  if (number < 1 || static_cast<uint64_t>(number) > byNumber_.size()) return {};
  return byNumber_[static_cast<size_t>(number - 1)];
}

}  // namespace core
