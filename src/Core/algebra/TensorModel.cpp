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

// What a map held under a name (nothing: the name was free), noted with the
// record entered under it in its place: a name entered again by the same
// statement holds a record that bears the note's mark. The note holds the
// record entered, which a later entry of the name may drop from the map.
template <typename Map>
struct EntryBefore {
  using Entered = typename Map::mapped_type::element_type;
  using Object = Entered;
  Map* map;
  std::string name;
  typename Map::mapped_type before;
  typename Map::mapped_type entered;
  static JournalMark& markOf(Entered& entered) { return entered.entryMark(); }
  void undo(Entered&) const {
    if (before)
      map->insert_or_assign(name, before);
    else
      map->erase(name);
  }
};

struct BoundsBefore {
  using Object = NDVar;
  double lower;
  double upper;
  static JournalMark& markOf(NDVar& var) { return var.boundsMark(); }
  void undo(NDVar& var) const noexcept {
    var.setLower(lower);
    var.setUpper(upper);
  }
};

}  // namespace

struct TensorModel::AuxCountBefore {
  using Object = TensorModel;
  uint64_t count;
  static JournalMark& markOf(TensorModel& model) { return model.auxCountMark_; }
  void undo(TensorModel& model) const noexcept { model.auxCount_ = count; }
};

// The objective, or none, with its expression as the statement found it.
struct TensorModel::ObjectiveBefore {
  using Object = TensorModel;
  NDObjPtr objective;
  NDExprPtr expression;
  static JournalMark& markOf(TensorModel& model) { return model.objectiveMark_; }
  void undo(TensorModel& model) const noexcept {
    model.objective_ = objective;
    if (objective) objective->restoreExpression(expression);
  }
};

template <typename Map>
void TensorModel::enter(Map& map, const std::string& name, typename Map::mapped_type entered) {
  auto at = map.find(name);
  if (journal_) {
    // A record the statement entered under the name already has the
    // name's note; the note is made before the map changes.
    const bool noted = at != map.end() && !journal_->firstChange(at->second->entryMark());
    if (!noted)
      journal_->note(*entered,
                     EntryBefore<Map>{&map, name, at == map.end() ? nullptr : at->second, entered});
  }
  if (at == map.end())
    map.emplace(name, std::move(entered));
  else
    at->second = std::move(entered);
}

void TensorModel::noteObjective() {
  if (journal_)
    journal_->noteOnce(*this, [this] {
      return ObjectiveBefore{objective_, objective_ ? objective_->expression() : nullptr};
    });
}

NDVarPtr TensorModel::addVar(const std::string& name, const std::vector<int64_t>& dims) {
  auto var = std::make_shared<NDVar>(dims);
  var->setName(name);
  enter(variables_, name, var);
  return var;
}

NDVar& TensorModel::existingVar(const std::string& name) {
  auto found = variables_.find(name);
  if (found == variables_.end())
    raise(ErrorKind::NameError, "cannot set a bound of unknown tensor variable '{}'", name);
  return *found->second;
}

namespace {

// Notes the bounds of a variable the running statement did not enter, once.
void noteBounds(StatementJournal* journal, NDVar& var) {
  if (journal && journal->firstChange(var.entryMark()))
    journal->noteOnce(var, [&var] { return BoundsBefore{var.lower(), var.upper()}; });
}

}  // namespace

void TensorModel::setVarLowerBound(const std::string& name, double value) {
  NDVar& var = existingVar(name);
  noteBounds(journal_, var);
  var.setLower(value);
}

void TensorModel::setVarUpperBound(const std::string& name, double value) {
  NDVar& var = existingVar(name);
  noteBounds(journal_, var);
  var.setUpper(value);
}

std::string TensorModel::nextAuxName() {
  if (journal_) journal_->noteOnce(*this, [this] { return AuxCountBefore{auxCount_}; });
  ++auxCount_;
  return std::string(kAuxPrefix) + std::to_string(auxCount_);
}

void TensorModel::addAuxVar(const NDVarPtr& var) {
  if (!var) return;
  var->setName(nextAuxName());
  enter(variables_, var->name(), var);
}

NDVarPtr TensorModel::getVar(const std::string& name) const {
  auto found = variables_.find(name);
  return found == variables_.end() ? NDVarPtr{} : found->second;
}

void TensorModel::addObjective(const std::string&, const NDExprPtr& expression, int32_t sense) {
  noteObjective();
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
  enter(constraints_, name, std::move(constraint));
}

void TensorModel::nameParameters() {
  if (objective_) objective_->nameParameters(*this);
  for (const auto& [name, constraint] : constraints_) constraint->nameParameters(*this);
}

}  // namespace core
