// The flat model store: records by name, adding variables, rows, objectives
// and SOS sets, renumbering and the write switch.
#include "algebra/FlatModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

#include <fmt/format.h>

#include "algebra/MatrixLinks.h"
#include "algebra/ModelWriters.h"
#include "algebra/NanCheck.h"
#include "algebra/Term.h"
#include "instance/Console.h"
#include "instance/Verbosity.h"
#include "values/Exception.h"
#include "values/HashIndex.h"
#include "values/InlineStack.h"

namespace core {

namespace {

// A negative value keeps its sign in fmod (-2.5 gives -0.5) and still counts. An infinite or NaN
// value gives NaN, which differs from 0, so it is reported as having a fraction too.
bool hasFraction(double x) { return std::fmod(x, 1.0) != 0; }

bool isIndicator(const Mono& mono) {
  return mono.type() == kIndicatorOne || mono.type() == kIndicatorZero;
}

// Sorts the records by their current index and numbers them 0, 1, 2, ...
template <typename Record>
void renumberRecords(std::vector<Record*>& records) {
  // The sort is stable so that records sharing an index keep the order in which the map yielded
  // them, which makes the new numbers repeatable.
  std::stable_sort(records.begin(), records.end(),
                   [](const auto* a, const auto* b) { return a->index() < b->index(); });
  for (size_t i = 0; i < records.size(); ++i) records[i]->setIndex(static_cast<int32_t>(i));
}

template <typename Record>
void renumberMap(const RecordMap<Record>& map) {
  // Records that already come in the order of their indices (the order they
  // were made in, as a rule) are numbered in place, without the sort.
  bool increasing = true;
  int32_t last = 0;
  bool first = true;
  map.forEach([&](Record& record) {
    // The comparison is strict: two records with the same index end the shortcut and go through
    // the sort. `first` is needed because `last` holds no real index before the first record.
    increasing = increasing && (first || record.index() > last);
    last = record.index();
    first = false;
  });
  if (increasing) {
    int32_t next = 0;
    map.forEach([&](Record& record) { record.setIndex(next++); });
    return;
  }
  std::vector<Record*> records;
  records.reserve(map.size());
  map.forEach([&](Record& record) { records.push_back(&record); });
  renumberRecords(records);
}

template <typename Record>
void renumberMap(const std::map<std::string, std::shared_ptr<Record>>& map) {
  std::vector<Record*> records;
  records.reserve(map.size());
  for (const auto& [name, record] : map) records.push_back(record.get());
  renumberRecords(records);
}

// A term whose monomials all are a finite coefficient times one variable;
// `auxiliaries` tells whether one of the variables is an auxiliary.
bool isPlainLinear(const Term& term, bool& auxiliaries) {
  auxiliaries = false;
  for (const MonoPtr& mono : term.monos()) {
    // On this early exit `auxiliaries` covers only the monomials passed so far, so a caller may
    // read it only after a true answer.
    if (mono->size() != 1 || mono->type() != kProduct || !std::isfinite(mono->coef())) return false;
    auxiliaries = auxiliaries || mono->factors()[0]->isAuxiliary();
  }
  return true;
}

void rejectNanConstant(const Term& objective, const std::string& name) {
  rejectNan(objective.constant(), "constant", "objective", [&] { return std::string_view(name); });
}

// Atomic, so that models built on different threads get different ids. Numbering starts at 1,
// which leaves 0 out until the counter wraps.
uint32_t nextStoreId() {
  static std::atomic<uint32_t> next{1};
  return next++;
}

}  // namespace

// The base class is constructed before `journal_`, so it receives an address it may keep but must
// not use during its own construction. The two tables come after `journal_` in declaration order
// and get a finished object.
FlatModel::FlatModel(std::string name)
    : TensorModel(&journal_),
      id_(nextStoreId()),
      name_(std::move(name)),
      variables_(&journal_),
      constraints_(&journal_) {}

// --- record creation -----------------------------------------------------------

template <typename Record, typename Clear>
std::shared_ptr<Record> FlatModel::enterRecord(
    std::map<std::string, std::shared_ptr<Record>>& records, const std::string& name,
    Clear&& clear) {
  auto [at, inserted] = records.try_emplace(name);
  if (!inserted) {
    clear(*at->second);
    at->second->resetDeclaration();
    return at->second;
  }
  at->second = std::make_shared<Record>(name);
  // try_emplace has already counted the new entry, hence the -1: the third distinct name gets
  // index 2.
  at->second->setIndex(static_cast<int32_t>(records.size() - 1));
  return at->second;
}

template <typename Record, typename Clear>
std::shared_ptr<Record> FlatModel::enterRecord(RecordMap<Record>& records,
                                               const std::string& name, Clear&& clear) {
  // The sizes must be noted before the table can grow; noted afterwards, they would include the
  // new record and undoing the statement would leave it in place.
  noteStore();
  bool made = false;
  std::shared_ptr<Record> record = records.obtain(name, made);
  if (made) {
    record->setIndex(static_cast<int32_t>(records.size() - 1));
  } else {
    clear(*record);
    record->resetDeclaration();
  }
  return record;
}

VarPtr FlatModel::newVar(const std::string& name) {
  // The clearing step is empty here, whereas rows and objectives have their coefficients unlinked
  // before they are reset.
  VarPtr var = enterRecord(variables_, name, [](Var&) {});
  var->storeId_ = id_;
  if (var->self_.expired()) var->self_ = var;
  return var;
}

ConsPtr FlatModel::newCons(const std::string& name) {
  return enterRecord(constraints_, name, [this](Cons& cons) { clearRow(cons); });
}

ObjPtr FlatModel::newObj(const std::string& name) {
  // enterRecord does not tell whether it made a record, so the change in size does. Only a new
  // objective is journalled for removal; one declared again was there before the statement.
  const size_t before = objectives_.size();
  ObjPtr obj = enterRecord(objectives_, name, [this](Obj& o) { clearObjectiveRow(o); });
  if (objectives_.size() != before) journalNewObjective(name);
  return obj;
}

SOSetPtr FlatModel::newSos(const std::string& name, int32_t type) {
  noteStore();
  auto [at, inserted] = sosSets_.try_emplace(name);
  if (!inserted) {
    at->second->members_.clear();
    at->second->type_ = type;
    return at->second;
  }
  try {
    at->second = std::make_shared<SOSet>(name, type);
  } catch (...) {
    // try_emplace has entered the name with a null pointer. Taking it out keeps the rule that each
    // entry of the map points to a set.
    sosSets_.erase(at);
    throw;
  }
  // Serials grow with each set made, so dropSince can recognise the newer sets by a comparison. A
  // set declared again returns earlier with its old serial and is therefore not dropped.
  at->second->serial_ = ++sosMade_;
  return at->second;
}

// An objective or SOS set the running statement added, taken out again.
struct FlatModel::ObjectiveAdded {
  using Object = FlatModel;
  std::string name;
  // Looks the objective up by name and accepts that it is gone. The row is emptied before the
  // record is erased, so that its entries do not stay linked in the coefficient pool.
  void undo(FlatModel& model) const noexcept {
    auto at = model.objectives_.find(name);
    if (at == model.objectives_.end()) return;
    model.clearObjectiveRow(*at->second);
    model.objectives_.erase(at);
  }
};

void FlatModel::journalNewObjective(const std::string& name) {
  try {
    journal_.note(*this, ObjectiveAdded{name});
  } catch (...) {
    // Without a note nothing would remove the objective when the statement fails, so it is taken
    // out here before the exception goes on.
    clearObjectiveRow(*objectives_.at(name));
    objectives_.erase(name);
    throw;
  }
}

void FlatModel::noteSizes() {
  // The first uses of earlier statements can no longer be taken back; the
  // room a large one took goes.
  if (journal_.outermost()) {
    constexpr size_t kKeptRoom = 4096;
    // Swapping with an empty vector gives the memory back, which clear() alone would not do.
    if (firstUses_.capacity() > kKeptRoom) std::vector<Var*>().swap(firstUses_);
    firstUses_.clear();
  }
  // Filled by position: the values must stay in the order of the fields of Sizes. Several
  // neighbours share a type, so a swapped pair would compile unnoticed.
  const Sizes sizes{variables_.mark(),    constraints_.mark(),  heldVariables_.size(),
                    firstUses_.size(),    boundChanges_,        sosMade_,
                    auxVariableCounter_,  auxConstraintCounter_, powerAuxCounter_,
                    foreignColumns_};
  journal_.note(*this, SizesBefore{sizes});
  // New variables are numbered from the table's size, so an index at or above this value marks one
  // the statement made. With 10 variables present, the next one gets index 10 and madeByStatement
  // recognises it.
  firstNewVariable_ = static_cast<int64_t>(variables_.size());
}

void FlatModel::dropSince(const Sizes& sizes) noexcept {
  // Newest rows first: the entries of each are then at the heads of their columns.
  constraints_.forEachMadeSince(sizes.constraints, [this](Cons& cons) { clearRow(cons); });
  constraints_.dropSince(sizes.constraints);
  // Comes after the rows are cleared, since only then are their entries free.
  nonzeros_.releaseFreeTail();
  // Has to run before the variables are dropped, because the list holds plain pointers. Entries up
  // to the noted length belong to earlier work and keep their mark.
  while (firstUses_.size() > sizes.firstUses) {
    firstUses_.back()->usedFlag_ = false;
    firstUses_.pop_back();
  }
  variables_.dropSince(sizes.variables);
  // The serial tells whether a set was made at all, which spares the scan of the map when none
  // was.
  if (sosMade_ != sizes.sosMade)
    std::erase_if(sosSets_, [&](const auto& named) { return named.second->serial_ > sizes.sosMade; });
  sosMade_ = sizes.sosMade;
  while (heldVariables_.size() > sizes.heldVariables) heldVariables_.pop_back();
  boundChanges_ = sizes.boundChanges;
  auxVariableCounter_ = sizes.auxVariableCounter;
  auxConstraintCounter_ = sizes.auxConstraintCounter;
  powerAuxCounter_ = sizes.powerAuxCounter;
  foreignColumns_ = sizes.foreignColumns;
}

bool FlatModel::enterVariable(const VarPtr& var) {
  if (variables_.contains(var->name())) return false;
  // Placed after the name check, so a refused call neither notes the store nor touches the
  // variable.
  noteStore();
  variables_.enter(var);
  var->setIndex(static_cast<int32_t>(variables_.size() - 1));
  var->storeId_ = id_;
  if (var->self_.expired()) var->self_ = var;
  return true;
}

// --- model building -------------------------------------------------------------

VarPtr FlatModel::addVariable(const std::string& name, int32_t varClass, const Bound& lower,
                              const Bound& upper, double priority, double init) {
  // Refused before the record is made, so the store keeps no half-declared variable.
  const auto shownName = [&] { return name.substr(0, name.find("@@")); };
  // The name is shown up to "@@": "x@@3" appears as "x". Without that mark find returns npos and
  // substr keeps the whole name.
  rejectNanDeclared(lower.value, upper.value, init, shownName);
  VarPtr var = newVar(name);
  var->setVarClass(varClass);
  var->tightenLowerBound(lower, false);
  var->tightenUpperBound(upper, false);
  var->setInit(init);
  if (hasFraction(priority) && verbosityLevel() > 0) {
    writeToStderr("Warning: variable priority has to be integral\n");
  }
  return var;
}

void FlatModel::tightenBounds(Var& var, const Bound& lower, const Bound& upper) {
  noteVar(var);
  // Serves two ends: putting the lower bound back when the upper one throws after the lower has
  // moved, and telling below whether anything changed.
  const VarBefore before = VarBefore::of(var);
  try {
    var.tightenLowerBound(lower, false);
    var.tightenUpperBound(upper, false);
  } catch (...) {
    before.undo(var);
    throw;
  }
  // With bounds 0 and 10, a call with -5 and 12 tightens nothing and ends here uncounted; a call
  // with 2 and 12 goes on and counts once.
  if (var.lower_ == before.lower && var.upper_ == before.upper) return;
  // Should the note fail, the statement fails, and the variable's note
  // puts it back.
  noteStore();
  ++boundChanges_;
}

// The mark is made undoable in one of three ways: a variable from outside the store is noted by
// itself, an older one of the store goes to `firstUses_`, and one made by the running statement
// needs nothing because it is dropped whole.
void FlatModel::setUsed(Var& var) {
  if (var.storeId_ != id_) {
    noteVar(var);
  } else if (journal_.recording() && !madeByStatement(var)) {
    // The note must precede the push. It records the length of `firstUses_`, and in an outermost
    // statement it empties the list, so an entry added earlier would be lost or taken for old.
    noteStore();
    firstUses_.push_back(&var);
  }
  var.usedFlag_ = true;
}

void FlatModel::markFirstUse(Var& var) {
  setUsed(var);
  if (var.class_ != kAuxiliary) return;
  // An explicit stack: chains of definitions may be long. Those of ordinary
  // length, met for every nonlinear row, are walked without allocating.
  InlineStack<Var*, 32> pending;
  pending.push(&var);
  while (!pending.empty()) {
    const Var* at = pending.pop();
    if (at->class_ != kAuxiliary || !at->extra_ || !at->extra_->definition) continue;
    for (const MonoPtr& mono : at->extra_->definition->monos())
      for (const VarPtr& factor : mono->factors()) {
        // Skipping marked factors visits a shared definition once and ends the walk. It relies on
        // a marked auxiliary variable having had the variables of its definition marked as well,
        // so the mark of an auxiliary should be set through markUsed.
        if (factor->usedFlag_) continue;
        setUsed(*factor);
        pending.push(factor.get());
      }
  }
}

// A plain linear term is stored as it is, without a simplified copy. Its
// coefficients are numbers; the simplified route, which stores it alike,
// looks into a term whose new definitions hold a NaN and names the NaN
// (opposite infinities of one variable, which sum to NaN, take that route too).
bool FlatModel::storableAsItIs(const Term& term) {
  bool auxiliaries = false;
  return isPlainLinear(term, auxiliaries) && !(auxiliaries && nanCheck_.holdsNan(term));
}

bool FlatModel::addConstraint(ModelInstance* instance, const std::string& name, int32_t boundKind,
                              uint32_t flags, const TermPtr& term, double lower, double upper,
                              ConsPtr* stored) {
  if (boundKind < kLowerOnly || boundKind > kEqualBounds)
    raise(ErrorKind::ValueError, "unsupported bound kind {} for constraint {}", boundKind, name);
  const bool plainLinear = term && storableAsItIs(*term);
  const TermPtr simplified =
      plainLinear ? TermPtr{} : term ? term->simplify(presolveLevel_) : std::make_shared<Term>();
  // A NaN coefficient times 0 leaves a NaN constant, which the bounds take
  // over: the coefficient is the one to name.
  if (simplified) nanCheck_.rejectCoefficients(*simplified, "constraint", name);
  rejectNanRowBounds(name, boundKind, lower, upper);

  // Bound kind, coefficients and bounds have been checked by now. newCons empties an existing row
  // of this name, so a check moved below it would destroy that row on refused input.
  ConsPtr cons = newCons(name);
  if (stored) *stored = cons;
  // The stored kind follows from the values, not from `boundKind`: starting at kind 0, setLower
  // gives 1, then setUpper gives 4 for equal bounds and 3 otherwise. A call with kind 3 and the
  // bounds 5 and 5 is thus stored as kind 4.
  if (boundKind != kUpperOnly) cons->setLower(lower);
  if (boundKind != kLowerOnly) cons->setUpper(upper);
  cons->addFlags(flags);
  if (plainLinear) {
    storeLinearRow(*cons, *term);
    return cons->checkStartValue(instance);
  }

  const Term& s = *simplified;
  if (s.degree() <= 2 && s.isPolynomial()) {
    for (const MonoPtr& mono : s.monos()) {
      if (isIndicator(*mono)) {
        markUsed(*mono->factor(0));
        cons->setIndicator(mono->factor(0), mono->type() == kIndicatorOne);
      } else if (mono->isLinear()) {
        mergeIntoRow(*cons, mono->factor(0), mono->coef());
      } else {
        // addQuadratic does not set the used marks itself, so both factors are marked here.
        markUsed(*mono->factor(0));
        markUsed(*mono->factor(1));
        cons->addQuadratic(mono->factor(0), mono->factor(1), mono->coef());
      }
    }
  } else {
    auto nonlinear = std::make_shared<Term>();
    nonlinear->setConstant(s.constant());
    for (const MonoPtr& mono : s.monos()) {
      // Only a plain multiple of a non-auxiliary variable goes to the linear row. In x*y*z + 2x +
      // 3w with w auxiliary, 2x becomes a coefficient, while x*y*z and 3w stay in the nonlinear
      // term.
      if (mono->size() != 1 || mono->type() != kProduct || mono->factor(0)->isAuxiliary()) {
        for (const VarPtr& var : mono->factors()) markUsed(*var);
        nonlinear->appendMono(mono);
      } else {
        mergeIntoRow(*cons, mono->factor(0), mono->coef());
      }
    }
    cons->setNonlinear(std::move(nonlinear));
  }
  // True means that a start-value violation was printed, not that storing failed; the row is in
  // the model either way.
  return cons->checkStartValue(instance);
}

ObjPtr FlatModel::addObjective(const std::string& name, const TermPtr& term) {
  if (term && storableAsItIs(*term)) {
    // storableAsItIs has looked at the coefficients only, so the constant still needs its own
    // check before the record is made.
    rejectNanConstant(*term, name);
    ObjPtr obj = newObj(name);
    if (term->constant() != 0) obj->setConstant(term->constant());
    storeLinearObjective(*obj, *term);
    return obj;
  }
  const TermPtr simplified = term ? term->simplify(presolveLevel_) : std::make_shared<Term>();
  const Term& s = *simplified;
  nanCheck_.rejectCoefficients(s, "objective", name);
  if (term) rejectNanConstant(*term, name);
  const bool polynomial = s.degree() <= 2 && s.isPolynomial();
  // Tested before newObj, which would empty an existing objective of that name. In an objective
  // that is not polynomial an indicator passes, and the split below puts it into the nonlinear
  // part.
  if (polynomial && std::any_of(s.monos().begin(), s.monos().end(),
                                [](const MonoPtr& mono) { return isIndicator(*mono); }))
    raise(ErrorKind::FatalError, "indicator not allowed");

  ObjPtr obj = newObj(name);
  if (term && term->constant() != 0) obj->setConstant(term->constant());
  if (polynomial) {
    for (const MonoPtr& mono : s.monos()) {
      if (mono->isLinear()) {
        mergeIntoObjective(*obj, mono->factor(0), mono->coef());
      } else {
        markUsed(*mono->factor(0));
        markUsed(*mono->factor(1));
        obj->addQuadratic(mono->factor(0), mono->factor(1), mono->coef());
      }
    }
    return obj;
  }
  // The constant stays with the objective record alone.
  auto nonlinear = std::make_shared<Term>();
  for (const MonoPtr& mono : s.monos()) {
    if (mono->size() != 1 || mono->type() != kProduct || mono->factor(0)->isAuxiliary()) {
      for (const VarPtr& var : mono->factors()) markUsed(*var);
      nonlinear->appendMono(mono);
    } else {
      mergeIntoObjective(*obj, mono->factor(0), mono->coef());
    }
  }
  obj->setNonlinear(std::move(nonlinear));
  return obj;
}

void FlatModel::addDefaultZeroObjective() {
  // A term without monomials passes as plain linear, so the objective gets no coefficients and its
  // constant is not set.
  addObjective("_QARN_default_zero_obj", std::make_shared<Term>())->setSense(Obj::kMinimize);
}

int32_t FlatModel::addSos(const std::string& name, int32_t type, const TermPtr& weights,
                          double priority) {
  SOSetPtr sos = newSos(name, type);
  // Clamping comes before the cast because converting a double outside the int32 range is
  // undefined. So 3e9 becomes 2147483647, -2.7 becomes -2 and NaN becomes 0.
  const double kept = std::isnan(priority) ? 0 : std::clamp(std::trunc(priority), -2147483648.0, 2147483647.0);
  sos->priority_ = static_cast<int32_t>(kept);
  bool repeated = false;
  if (weights) {
    HashIndex seen(HashItemKind::Number, static_cast<uint64_t>(weights->monoCount()));
    for (const MonoPtr& mono : weights->monos()) {
      const double weight = mono->coef();
      // The lookup must precede the insertion, or each weight would find itself. A repeated weight
      // is only reported; its member is still added.
      if (seen.containsNumber(weight)) repeated = true;
      seen.addNumber(weight);
      markUsed(*mono->factor(0));
      sos->add(mono->factor(0), weight);
    }
  }
  // Weights 1, 2, 2 with priority 1.5 give 3. A NaN or infinite priority sets the second bit as
  // well, since hasFraction answers true for both.
  return (repeated ? 1 : 0) | (hasFraction(priority) ? 2 : 0);
}

// --- lookups ---------------------------------------------------------------------

ConsPtr FlatModel::getCons(const std::string& name) const { return constraints_.get(name); }

ObjPtr FlatModel::getObjective(const std::string& name) const {
  auto at = objectives_.find(name);
  return at == objectives_.end() ? ObjPtr{} : at->second;
}

// The map runs in name order, so the lowest index has to be searched for. The strict comparison
// lets the earlier name win a tie.
ObjPtr FlatModel::solvedObjective() const {
  ObjPtr first;
  for (const auto& [name, obj] : objectives_)
    if (!first || obj->index() < first->index()) first = obj;
  return first;
}

VarPtr FlatModel::varByIndex(int32_t index) const {
  for (const auto& [name, var] : variables_)
    if (var->index() == index) return var;
  return {};
}

// --- output ------------------------------------------------------------------------

void FlatModel::renumber() {
  renumberMap(variables_);
  renumberMap(constraints_);
  renumberMap(objectives_);
}

int32_t FlatModel::nameWidth(int32_t code) const {
  static constexpr int32_t kWidths[] = {17, 4096, 9, 17, 256, 256, 256};
  if (code < 0 || code > 6) raise(ErrorKind::ValueError, "unknown writer code {}", code);
  // The code has been checked before this, so an unknown one raises even when the setting would
  // decide the width. A setting of 20 gives 21; a setting of 7 is ignored in favour of the table.
  if (nameWidthSetting_ >= 8) return nameWidthSetting_ + 1;
  return kWidths[code];
}

void FlatModel::write(AtomicFile& file, int32_t code, const std::string& comment) {
  switch (code) {
    case kWriteLp:
    case kWriteLpVariant1:
    case kWriteLpVariant3:
    case kWriteLpVariant4:
      renumber();
      writeLp(*this, file, code, comment);
      return;
    case kWriteMps:
      renumber();
      writeMps(*this, file, comment);
      return;
    case kWriteNl:
    case kWriteNlBinary:
      // Both maps must be empty: a model with rows but no objective is written without an added
      // one. The zero objective stays in the model afterwards, so a second write finds it and does
      // not warn again.
      if (constraints_.empty() && objectives_.empty()) {
        writeToStderr(
            "Warning: Empty objective and constraint(maybe after presolve), add zero objective "
            "as default.\n");
        addDefaultZeroObjective();
      }
      writeNl(*this, file, comment, code == kWriteNlBinary ? 1 : 0);
      return;
    case kWriteFlat:
      renumber();
      writeFlatText(file, *this);
      return;
    default:
      raise(ErrorKind::ValueError, "unknown writer code {}", code);
  }
}

void FlatModel::printProfile() const {
  int32_t auxiliaries = 0;
  // Auxiliary variables are included in the total printed as "# vars"; this count only shows their
  // share. The nonzeros printed are those of the constraint rows, without the objectives'
  // coefficients.
  variables_.forEach([&](const Var& var) {
    if (var.isAuxiliary()) ++auxiliaries;
  });
  std::fputs("Profile.\n", stdout);
  std::fflush(stdout);
  fmt::print(
      " - Input     : {}\n - # vars    : {} ({} aux. vars)\n - # conss   : {}\n"
      " - # NZs     : {}\n - # objs    : {}\n",
      name_, variables_.size(), auxiliaries, constraints_.size(), nonzeroCount(),
      objectives_.size());
}

}  // namespace core
