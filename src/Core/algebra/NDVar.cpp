#include "algebra/NDVar.h"

#include "algebra/NDExpr.h"

namespace core {

NDVar::NDVar(const std::vector<int64_t>& dims) {
  shape_ = std::make_shared<Shape>(dims);
  shape_->cellCount();  // refuse what cannot be represented now, not at expansion
}

NDVar::NDVar(const NDExprPtr& expression)
    : definition_(expression ? NDExpr::shallowCopy(*expression) : std::make_shared<NDExpr>()) {}

void NDVar::nameParameters(TensorModel& model) {
  if (definition_) definition_->nameParameters(model);
}

}  // namespace core
