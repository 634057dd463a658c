/*
 * Keeps a constraint's side matrices shared with the caller but gives it its own list of shared
 * monomials, and passes parameter naming on to that expression.
 */
#include "algebra/NDCon.h"

#include "algebra/NDExpr.h"

namespace core {

void NDCon::setSides(const TermMatrixPtr& lowerSide, const TermMatrixPtr& rhs) {
  lowerSide_ = lowerSide;
  rhs_ = rhs;
}

void NDCon::setExpression(const NDExprPtr& expression) {
  expression_ = expression ? NDExpr::shallowCopy(*expression) : NDExprPtr{};
}

void NDCon::nameParameters(TensorModel& model) {
  if (expression_) expression_->nameParameters(model);
}

}  // namespace core
