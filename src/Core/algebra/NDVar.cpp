#include "algebra/NDVar.h"

#include <vector>

#include "algebra/NDExpr.h"
#include "algebra/NDMono.h"

namespace core {

NDVar::NDVar(const std::vector<int64_t>& dims) {
  shape_ = std::make_shared<Shape>(dims);
  shape_->cellCount();  // refuse what cannot be represented now, not at expansion
}

NDVar::NDVar(const NDExprPtr& expression)
    : definition_(expression ? NDExpr::shallowCopy(*expression) : std::make_shared<NDExpr>()) {}

// Auxiliary variables stand for expressions over earlier auxiliary variables,
// so their definitions chain as far as the model goes. What only this chain
// holds is taken apart in a loop, so each variable freed on the way has no
// definition left and its own destructor returns at once.
NDVar::~NDVar() {
  if (!definition_) return;
  std::vector<NDExprPtr> expressions{std::move(definition_)};
  std::vector<NDMonoPtr> monos;
  std::vector<NDVarPtr> vars;
  while (!expressions.empty() || !monos.empty() || !vars.empty()) {
    if (!vars.empty()) {
      NDVarPtr var = std::move(vars.back());
      vars.pop_back();
      if (var.use_count() == 1 && var->definition_)
        expressions.push_back(std::move(var->definition_));
    } else if (!monos.empty()) {
      NDMonoPtr mono = std::move(monos.back());
      monos.pop_back();
      if (mono.use_count() == 1)
        for (NDVarPtr& operand : mono->operands_) vars.push_back(std::move(operand));
    } else {
      NDExprPtr expression = std::move(expressions.back());
      expressions.pop_back();
      if (expression.use_count() == 1)
        for (NDMonoPtr& mono : expression->monomials_) monos.push_back(std::move(mono));
    }
  }
}

void NDVar::nameParameters(TensorModel& model) {
  if (definition_) definition_->nameParameters(model);
}

}  // namespace core
