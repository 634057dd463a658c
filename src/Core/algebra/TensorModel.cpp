#include "algebra/TensorModel.h"

#include "algebra/NDCon.h"
#include "algebra/NDObj.h"
#include "algebra/NDVar.h"
#include "values/Exception.h"

namespace core {

int32_t senseCode(std::string_view text) {
  if (text == ">=") return NDCon::kGreaterEqual;
  if (text == "<=") return NDCon::kLessEqual;
  if (text == "==" || text == "=") return NDCon::kEqual;
  return NDCon::kNoSense;
}

NDVarPtr TensorModel::addVar(const std::string& name, const std::vector<int64_t>& dims) {
  auto var = std::make_shared<NDVar>(dims);
  var->setName(name);
  variables_[name] = var;
  return var;
}

NDVar& TensorModel::existingVar(const std::string& name) {
  auto found = variables_.find(name);
  if (found == variables_.end())
    raise(ErrorKind::NameError, "cannot set a bound of unknown tensor variable '{}'", name);
  return *found->second;
}

void TensorModel::setVarLowerBound(const std::string& name, double value) {
  existingVar(name).setLower(value);
}

void TensorModel::setVarUpperBound(const std::string& name, double value) {
  existingVar(name).setUpper(value);
}

std::string TensorModel::nextAuxName() {
  ++auxCount_;
  return std::string(kAuxPrefix) + std::to_string(auxCount_);
}

void TensorModel::addAuxVar(const NDVarPtr& var) {
  if (!var) return;
  var->setName(nextAuxName());
  variables_[var->name()] = var;
}

NDVarPtr TensorModel::getVar(const std::string& name) const {
  auto found = variables_.find(name);
  return found == variables_.end() ? NDVarPtr{} : found->second;
}

void TensorModel::addObjective(const std::string&, const NDExprPtr& expression, int32_t sense) {
  if (!objective_) objective_ = std::make_shared<NDObj>(sense);
  objective_->addExpression(expression);
}

void TensorModel::addConstraint(const std::string& name, const NDExprPtr& expression,
                                std::string_view senseText, const TermMatrixPtr& lowerSide,
                                const TermMatrixPtr& rhs) {
  auto constraint = std::make_shared<NDCon>(name);
  constraint->setSense(senseCode(senseText));
  constraint->setSides(lowerSide, rhs);
  constraint->setExpression(expression);
  constraints_[name] = std::move(constraint);
}

void TensorModel::nameParameters() {
  if (objective_) objective_->nameParameters(*this);
  for (const auto& [name, constraint] : constraints_) constraint->nameParameters(*this);
}

}  // namespace core
