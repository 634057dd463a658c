#include "algebra/NDVar.h"

#include <vector>

#include "algebra/DefinitionRelease.h"
#include "algebra/NDExpr.h"
#include "algebra/NDMono.h"

namespace core {

// The shape of tensor definitions for releaseDefinitions.
struct TensorDefinitions {
  using Var = NDVar;
  static NDExprPtr* definition(NDVar& var) { return &var.definition_; }
  static std::vector<NDMonoPtr>& monos(NDExpr& expression) { return expression.monomials_; }
  static size_t factorCount(const NDMono& mono) { return mono.operands_.size(); }
  static NDVarPtr takeLastFactor(NDMono& mono) {
    NDVarPtr last = std::move(mono.operands_.back());
    mono.operands_.pop_back();
    return last;
  }
  static NDVarPtr& up(NDVar& var) { return var.releaseUp_; }
};

NDVar::NDVar(const std::vector<int64_t>& dims) {
  shape_ = std::make_shared<Shape>(dims);
  shape_->cellCount();  // refuse what cannot be represented now, not at expansion
}

NDVar::NDVar(const NDExprPtr& expression)
    : definition_(expression ? NDExpr::shallowCopy(*expression) : std::make_shared<NDExpr>()) {}

// Auxiliary variables stand for expressions over earlier auxiliary variables,
// so their definitions chain as far as the model goes.
NDVar::~NDVar() {
  if (definition_) releaseDefinitions<TensorDefinitions>(*this);
}

void NDVar::nameParameters(TensorModel& model) {
  if (definition_) definition_->nameParameters(model);
}

}  // namespace core
