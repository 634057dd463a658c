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

namespace {

// What a map held under a name (nothing: the name was free).
template <typename Map>
struct EntryBefore {
  using Object = Map;
  std::string name;
  typename Map::mapped_type before;
  void undo(Map& map) const {
    if (before)
      map.insert_or_assign(name, before);
    else
      map.erase(name);
  }
};

template <typename Value>
struct ValueBefore {
  using Object = Value;
  Value before;
  void undo(Value& value) const noexcept { value = before; }
};

struct BoundsBefore {
  using Object = NDVar;
  double lower;
  double upper;
  void undo(NDVar& var) const noexcept {
    var.setLower(lower);
    var.setUpper(upper);
  }
};

struct ExpressionBefore {
  using Object = NDObj;
  NDExprPtr before;
  void undo(NDObj& objective) const noexcept { objective.restoreExpression(before); }
};

}  // namespace

template <typename Map>
void TensorModel::noteEntry(Map& map, const std::string& name) {
  if (!journal_) return;
  auto at = map.find(name);
  journal_->note(map, EntryBefore<Map>{name, at == map.end() ? nullptr : at->second});
}

template <typename Value>
void TensorModel::noteValue(Value& value) {
  if (journal_) journal_->note(value, ValueBefore<Value>{value});
}

NDVarPtr TensorModel::addVar(const std::string& name, const std::vector<int64_t>& dims) {
  auto var = std::make_shared<NDVar>(dims);
  var->setName(name);
  noteEntry(variables_, name);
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
  NDVar& var = existingVar(name);
  if (journal_) journal_->note(var, BoundsBefore{var.lower(), var.upper()});
  var.setLower(value);
}

void TensorModel::setVarUpperBound(const std::string& name, double value) {
  NDVar& var = existingVar(name);
  if (journal_) journal_->note(var, BoundsBefore{var.lower(), var.upper()});
  var.setUpper(value);
}

std::string TensorModel::nextAuxName() {
  noteValue(auxCount_);
  ++auxCount_;
  return std::string(kAuxPrefix) + std::to_string(auxCount_);
}

void TensorModel::addAuxVar(const NDVarPtr& var) {
  if (!var) return;
  var->setName(nextAuxName());
  noteEntry(variables_, var->name());
  variables_[var->name()] = var;
}

NDVarPtr TensorModel::getVar(const std::string& name) const {
  auto found = variables_.find(name);
  return found == variables_.end() ? NDVarPtr{} : found->second;
}

void TensorModel::addObjective(const std::string&, const NDExprPtr& expression, int32_t sense) {
  if (!objective_) {
    noteValue(objective_);
    objective_ = std::make_shared<NDObj>(sense);
  } else if (journal_) {
    journal_->note(*objective_, ExpressionBefore{objective_->expression()});
  }
  objective_->addExpression(expression);
}

void TensorModel::addConstraint(const std::string& name, const NDExprPtr& expression,
                                std::string_view senseText, const TermMatrixPtr& lowerSide,
                                const TermMatrixPtr& rhs) {
  auto constraint = std::make_shared<NDCon>(name);
  constraint->setSense(senseCode(senseText));
  constraint->setSides(lowerSide, rhs);
  constraint->setExpression(expression);
  noteEntry(constraints_, name);
  constraints_[name] = std::move(constraint);
}

void TensorModel::nameParameters() {
  if (objective_) objective_->nameParameters(*this);
  for (const auto& [name, constraint] : constraints_) constraint->nameParameters(*this);
}

}  // namespace core
