/*
 * Builds tensor sums as lists of monomial pointers. A shallow copy shares the monomials, so
 * negating in place shows through every holder, while adding and subtracting append clones and
 * leave the other operand's monomials as they were.
 */
#include "algebra/NDExpr.h"

#include "algebra/NDMono.h"

namespace core {

NDExpr::NDExpr(const NDVarPtr& var) {
  auto mono = std::make_shared<NDMono>();
  mono->addOperand(var);
  monomials_.push_back(std::move(mono));
}

NDExprPtr NDExpr::shallowCopy(const NDExpr& expression) {
  auto copy = std::make_shared<NDExpr>();
  copy->monomials_ = expression.monomials_;
  return copy;
}

// Both loops index up to the count taken first, so an expression may be
// added to or subtracted from itself.
void NDExpr::add(const NDExpr& other) {
  const size_t count = other.monomials_.size();
  monomials_.reserve(monomials_.size() + count);
  for (size_t i = 0; i < count; ++i) monomials_.push_back(other.monomials_[i]->clone());
}

void NDExpr::subtract(const NDExpr& other) {
  const size_t count = other.monomials_.size();
  monomials_.reserve(monomials_.size() + count);
  for (size_t i = 0; i < count; ++i) {
    // The sign is flipped on the clone, since the monomial itself may be shared; x minus x ends as
    // two monomials, x and -1 times x.
    NDMonoPtr negated = other.monomials_[i]->clone();
    negated->negate();
    monomials_.push_back(std::move(negated));
  }
}

void NDExpr::negate() {
  for (const NDMonoPtr& mono : monomials_) mono->negate();
}

void NDExpr::nameParameters(TensorModel& model) {
  for (const NDMonoPtr& mono : monomials_) mono->nameParameters(model);
}

}  // namespace core
