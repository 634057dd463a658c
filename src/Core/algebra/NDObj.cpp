#include "algebra/NDObj.h"

#include "algebra/NDExpr.h"

namespace core {

void NDObj::addExpression(const NDExprPtr& expression) {
  if (!expression) return;
  if (!expression_)
    expression_ = NDExpr::shallowCopy(*expression);
  else
    expression_->add(*expression);
}

void NDObj::nameParameters(TensorModel& model) {
  if (expression_) expression_->nameParameters(model);
}

}  // namespace core
