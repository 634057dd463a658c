/*
 * Accumulates the objective by replacing its expression instead of growing it in place, so a
 * pointer taken before an addition still holds the earlier sum for restoreExpression.
 */
#include "algebra/NDObj.h"

#include "algebra/NDExpr.h"

namespace core {

void NDObj::addExpression(const NDExprPtr& expression) {
  if (!expression) return;
  if (!expression_) {
    expression_ = NDExpr::shallowCopy(*expression);
    return;
  }
  NDExprPtr grown = NDExpr::shallowCopy(*expression_);
  grown->add(*expression);
  expression_ = std::move(grown);
}

void NDObj::nameParameters(TensorModel& model) {
  if (expression_) expression_->nameParameters(model);
}

}  // namespace core
