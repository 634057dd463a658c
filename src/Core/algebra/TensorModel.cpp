#include "algebra/TensorModel.h"

#include "algebra/NDCon.h"
#include "algebra/NDObj.h"
#include "algebra/NDVar.h"
#include "values/Exception.h"
#include "values/StatementJournal.h"

namespace core {

int32_t senseCode(std::string_view text) {
  if (text == ">=") return NDCon::kGreaterEqual;
  if (text == "<=") return NDCon::kLessEqual;
  if (text == "==" || text == "=") return NDCon::kEqual;
  return NDCon::kNoSense;
}

namespace {

// Has the running statement's journal put `map[name]` back as it is now.
template <typename Map>
void journalEntry(Map& map, const std::string& name) {
  StatementJournal* journal = StatementJournal::running();
  if (!journal) return;
  auto at = map.find(name);
  if (at == map.end()) {
    journal->add([&map, name] { map.erase(name); });
  } else {
    journal->add([&map, name, before = at->second] { map[name] = before; });
  }
}

// Has the running statement's journal put `value` back as it is now.
template <typename Value>
void journalValue(Value& value) {
  if (StatementJournal* journal = StatementJournal::running())
    journal->add([&value, before = value] { value = before; });
}

}  // namespace

NDVarPtr TensorModel::addVar(const std::string& name, const std::vector<int64_t>& dims) {
  auto var = std::make_shared<NDVar>(dims);
  var->setName(name);
  journalEntry(variables_, name);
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
  if (StatementJournal* journal = StatementJournal::running())
    journal->add([&var, before = var.lower()] { var.setLower(before); });
  var.setLower(value);
}

void TensorModel::setVarUpperBound(const std::string& name, double value) {
  NDVar& var = existingVar(name);
  if (StatementJournal* journal = StatementJournal::running())
    journal->add([&var, before = var.upper()] { var.setUpper(before); });
  var.setUpper(value);
}

std::string TensorModel::nextAuxName() {
  journalValue(auxCount_);
  ++auxCount_;
  return std::string(kAuxPrefix) + std::to_string(auxCount_);
}

void TensorModel::addAuxVar(const NDVarPtr& var) {
  if (!var) return;
  var->setName(nextAuxName());
  journalEntry(variables_, var->name());
  variables_[var->name()] = var;
}

NDVarPtr TensorModel::getVar(const std::string& name) const {
  auto found = variables_.find(name);
  return found == variables_.end() ? NDVarPtr{} : found->second;
}

void TensorModel::addObjective(const std::string&, const NDExprPtr& expression, int32_t sense) {
  if (!objective_) {
    journalValue(objective_);
    objective_ = std::make_shared<NDObj>(sense);
  } else if (StatementJournal* journal = StatementJournal::running()) {
    journal->add([objective = objective_, before = objective_->expression()] {
      objective->restoreExpression(before);
    });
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
  journalEntry(constraints_, name);
  constraints_[name] = std::move(constraint);
}

void TensorModel::nameParameters() {
  if (objective_) objective_->nameParameters(*this);
  for (const auto& [name, constraint] : constraints_) constraint->nameParameters(*this);
}

}  // namespace core
