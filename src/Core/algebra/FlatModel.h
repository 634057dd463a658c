// core::FlatModel: the scalar model store every writer reads: named
// variables, constraints, objectives and SOS sets, the sparse matrices of
// their linear coefficients and the counters of auxiliary names.
//
//   FlatModel model("m");
//   VarPtr x = model.addVariable("x", kContinuous, Bound::finite(0), Bound::plusInfinity(), 0, 0);
//   auto t = std::make_shared<Term>();
//   t->addProduct(x, 2.0);
//   model.addConstraint(nullptr, "c", kLowerOnly, 0, t, 1.0, 0.0);  // 2x >= 1
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Forward.h"
#include "algebra/BoundKind.h"
#include "algebra/Cons.h"
#include "algebra/NanCheck.h"
#include "algebra/Nonzero.h"
#include "algebra/Obj.h"
#include "algebra/RecordMap.h"
#include "algebra/SOSet.h"
#include "algebra/TensorModel.h"
#include "algebra/Var.h"
#include "algebra/WriteFormat.h"
#include "interp/Bound.h"
#include "values/StatementJournal.h"

namespace core {

// Records by name; every walk visits them in name order (byte-wise). A walk
// yields {name, shared pointer}: for (const auto& [name, var] : model.variables()).
using VarMap = RecordMap<Var>;
using ConsMap = RecordMap<Cons>;
using ObjMap = std::map<std::string, ObjPtr>;
using SosMap = std::map<std::string, SOSetPtr>;

class FlatModel : public TensorModel {
 public:
  explicit FlatModel(std::string name);
  FlatModel(const FlatModel&) = delete;
  FlatModel& operator=(const FlatModel&) = delete;
  // Detaches every record from the coefficient pools, so records that outlive
  // the store keep empty rows and columns.
  ~FlatModel();

  // The tensor side's operations of the same names stay reachable beside the scalar ones.
  using TensorModel::addConstraint;
  using TensorModel::addObjective;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // Tells the store's own variables from others (Var's store id).
  uint32_t storeId() const { return id_; }
  int32_t problemClass() const { return problemClass_; }
  void setProblemClass(int32_t value) { problemClass_ = value; }
  // Rows the last NL file holds past the model's own: one for each column
  // whose bounds cross, which the file states as a row.
  int32_t extraNlRows() const { return extraNlRows_; }
  void setExtraNlRows(int32_t count) { extraNlRows_ = count; }
  // The mode passed to Term::simplify whenever a row or objective is stored.
  int32_t presolveLevel() const { return presolveLevel_; }
  void setPresolveLevel(int32_t level) { presolveLevel_ = level; }
  int32_t solutionLoaded() const { return solutionLoaded_; }
  void setSolutionLoaded(int32_t flag) { solutionLoaded_ = flag; }

  const VarMap& variables() const { return variables_; }
  const ConsMap& constraints() const { return constraints_; }
  const ObjMap& objectives() const { return objectives_; }
  const SosMap& sosSets() const { return sosSets_; }

  // --- record creation -------------------------------------------------------
  // A fresh record numbered by its map's size, entered under its name. A name
  // already present gives back that same record, reset to a fresh declaration
  // (a constraint's or objective's row emptied), so rows, symbol entries and
  // indices stay consistent: records are never dropped from a map.
  VarPtr newVar(const std::string& name);
  ConsPtr newCons(const std::string& name);
  ObjPtr newObj(const std::string& name);
  // SOS sets carry no index; an existing set of that name is emptied and retyped.
  SOSetPtr newSos(const std::string& name, int32_t type);
  // Enters a variable made outside the store under its name with the next
  // index, unless the name is present; answers whether it was entered.
  bool enterVariable(const VarPtr& var);

  // --- model building --------------------------------------------------------
  // The priority only feeds the "has to be integral" warning. A NaN bound is a
  // ValueError before the record is made.
  VarPtr addVariable(const std::string& name, int32_t varClass, const Bound& lower,
                     const Bound& upper, double priority, double init);
  // Moves var's bounds inward to `lower` and `upper` where they are tighter
  // (Var::tightenLowerBound and tightenUpperBound without force); a call that
  // moves either bound counts in boundChanges(). A NaN bound is a
  // ValueError that leaves the variable as it was.
  void tightenBounds(Var& var, const Bound& lower, const Bound& upper);
  // How many calls of tightenBounds have moved a bound: a statement that
  // tightened bounds changed the model without adding a record.
  uint64_t boundChanges() const { return boundChanges_; }

  // --- statements that fail --------------------------------------------------
  // The journal of the model's statements. What a statement changes in
  // place in records that were there (a moved bound, a variable marked
  // used) is noted once a statement; what it makes anew is dropped by the
  // note the store takes of its sizes when it first grows in the statement.
  StatementJournal& journal() { return journal_; }

  // Stores the simplified term as row, quadratic entries and indicator (degree
  // at most 2, polynomial) or with a nonlinear part; the term's constant is
  // not kept. A bound kind other than 1-4, a NaN bound the kind keeps and a NaN
  // coefficient (NanCheck::rejectCoefficients) raise ValueError before anything is
  // made. Answers whether the start-value check reported a violation;
  // `stored`, when given, receives the row's record.
  bool addConstraint(ModelInstance* instance, const std::string& name, int32_t boundKind,
                     uint32_t flags, const TermPtr& term, double lower, double upper,
                     ConsPtr* stored = nullptr);
  // Sense minimise. A NaN coefficient or constant raises ValueError, an
  // indicator monomial in a polynomial objective FatalError "indicator not
  // allowed", before the record is made. The term's constant goes to the
  // objective's constant only.
  ObjPtr addObjective(const std::string& name, const TermPtr& term);
  void addDefaultZeroObjective();
  // Members from the weights term's monomials; the priority is kept
  // truncated. Result bit 0: a weight occurs twice; bit 1: the priority has
  // a fractional part.
  int32_t addSos(const std::string& name, int32_t type, const TermPtr& weights, double priority);

  // --- lookups ---------------------------------------------------------------
  ConsPtr getCons(const std::string& name) const;
  ConsPtr getConstraint(const std::string& name) const { return getCons(name); }
  bool hasCons(const std::string& name) const { return constraints_.contains(name); }
  bool hasConstraint(const std::string& name) const { return hasCons(name); }
  ObjPtr getObjective(const std::string& name) const;
  bool hasObjective(const std::string& name) const { return objectives_.count(name) > 0; }
  // The objective a solve optimises: the one of lowest index (the first
  // declared), or empty in a model without objectives.
  ObjPtr solvedObjective() const;
  // The first variable in name order with that index (linear scan), or empty.
  VarPtr varByIndex(int32_t index) const;
  bool hasSos() const { return !sosSets_.empty(); }

  // --- counters of auxiliary names -------------------------------------------
  int32_t auxVariableCounter() const { return auxVariableCounter_; }
  void advanceAuxVariableCounter() {
    noteStore();
    ++auxVariableCounter_;
  }
  int32_t auxConstraintCounter() const { return auxConstraintCounter_; }
  void advanceAuxConstraintCounter() {
    noteStore();
    ++auxConstraintCounter_;
  }
  int32_t powerAuxCounter() const { return powerAuxCounter_; }
  void advancePowerAuxCounter() {
    noteStore();
    ++powerAuxCounter_;
  }

  // --- sparse coefficient matrices -------------------------------------------
  // New entries go to the head of the row and of the column. The store keeps
  // the variable alive while it lives (entries hold plain pointers).
  Nonzero* addNonzero(Cons& cons, const VarPtr& var, double coef);
  // Walks the shorter of the row and the column (the column on a tie).
  Nonzero* findNonzero(const Cons& cons, const Var& var) const;
  void removeNonzero(Nonzero* entry);
  NonzeroObj* addNonzeroObj(Obj& obj, const VarPtr& var, double coef);
  NonzeroObj* findNonzeroObj(const Obj& obj, const Var& var) const;
  void removeNonzeroObj(NonzeroObj* entry);
  // Whether a row or objective of this store holds a variable that is not
  // one of its own records.
  bool hasForeignColumns() const { return foreignColumns_; }
  int64_t nonzeroCount() const { return nonzeros_.liveCount(); }
  int64_t objNonzeroCount() const { return objNonzeros_.liveCount(); }
  const EntryPool<Nonzero>& nonzeroPool() const { return nonzeros_; }
  const EntryPool<NonzeroObj>& objNonzeroPool() const { return objNonzeros_; }

  // --- output ----------------------------------------------------------------
  // Gives variables, constraints and objectives the indices 0..n-1 in the
  // order of their current indices.
  void renumber();
  // Name width for a writer code 0-6: the name-width setting + 1 when it is
  // 8 or more, else 17, 4096, 9, 17, 256, 256, 256. ValueError for other codes.
  int32_t nameWidth(int32_t code) const;
  void setNameWidth(int32_t width) { nameWidthSetting_ = width; }
  // Dispatches to the writer of `code` (a WriteFormat); codes 5 and 6 first
  // add the default zero objective to a model without rows and objectives.
  // ValueError for codes outside 0-7.
  void write(AtomicFile& file, int32_t code, const std::string& comment);
  // "Profile." and the counts of variables, rows, nonzeros and objectives.
  void printProfile() const;

 private:
  // The record entered under `name`: an existing one is emptied by `clear`
  // and reset to a fresh declaration; a new one gets the map's size as index.
  template <typename Record, typename Clear>
  std::shared_ptr<Record> enterRecord(RecordMap<Record>& records, const std::string& name,
                                      Clear&& clear);
  template <typename Record, typename Clear>
  static std::shared_ptr<Record> enterRecord(std::map<std::string, std::shared_ptr<Record>>& records,
                                             const std::string& name, Clear&& clear);

  // Notes a variable that is not one of the store's own records getting a
  // coefficient, and keeps it alive.
  void noteForeignColumn(const VarPtr& var, int32_t columnLength);
  // Row merges into a row being built (no search: see matrix::findInRowBeingBuilt).
  void mergeIntoRow(Cons& cons, const VarPtr& var, double coef);
  void mergeIntoObjective(Obj& obj, const VarPtr& var, double coef);
  // A linear term of one-variable monomials into a fresh row, as its
  // simplification at the presolve level and the row merge would store it.
  void storeLinearRow(Cons& cons, const Term& term);
  // Whether `term` goes to storeLinearRow or storeLinearObjective as it is.
  bool storableAsItIs(const Term& term);
  void storeLinearObjective(Obj& obj, const Term& term);
  template <typename Row, typename Add>
  void storeSummedRow(Row& row, const Term& term, Add&& add);
  void clearRow(Cons& cons);
  void clearObjectiveRow(Obj& obj);
  // The store as a statement found it: the records of each kind, the
  // variables it holds for rows and its counters. Noted when the store
  // first grows or counts in the statement; undone, it drops the rows made
  // since (their coefficients with them) and the variables.
  struct Sizes {
    RecordMap<Var>::Mark variables;
    RecordMap<Cons>::Mark constraints;
    size_t heldVariables = 0;
    size_t firstUses = 0;
    uint64_t boundChanges = 0;
    uint64_t sosMade = 0;
    int32_t auxVariableCounter = 0;
    int32_t auxConstraintCounter = 0;
    int32_t powerAuxCounter = 0;
    bool foreignColumns = false;
  };
  struct SizesBefore {
    using Object = FlatModel;
    Sizes sizes;
    static JournalMark& markOf(FlatModel& model) { return model.sizesMark_; }
    void undo(FlatModel& model) const noexcept { model.dropSince(sizes); }
  };
  void noteStore() {
    if (journal_.firstChange(sizesMark_)) [[unlikely]]
      noteSizes();
  }
  void noteSizes();
  void dropSince(const Sizes& sizes) noexcept;
  // Whether the running statement made the variable: it goes with the
  // statement, so its changes need no note.
  bool madeByStatement(const Var& var) const {
    return !journal_.firstChange(sizesMark_) && var.storeId_ == id_ &&
           var.index_ >= firstNewVariable_;
  }
  // Notes the variable's bounds and used mark before they change, once a
  // statement.
  [[gnu::always_inline]] void noteVar(Var& var) {
    if (journal_.firstChange(var.journalMark_) && !madeByStatement(var)) [[unlikely]]
      journal_.note(var, VarBefore::of(var));
  }
  // Sets the used mark of the variable and, for an auxiliary variable, of
  // the variables of its definition.
  void markUsed(Var& var) {
    if (!var.usedFlag_) markFirstUse(var);
  }
  void markFirstUse(Var& var);
  // Sets the used mark of one variable; a variable of the store that the
  // running statement did not make goes to firstUses_.
  void setUsed(Var& var);
  // Has the running statement's journal take a new objective out again.
  struct ObjectiveAdded;
  void journalNewObjective(const std::string& name);

  // Declared first: the store's tables name it.
  StatementJournal journal_;
  JournalMark sizesMark_;
  int64_t firstNewVariable_ = 0;
  const uint32_t id_;  // tells the store's own variables from others
  std::string name_;
  int32_t problemClass_ = 0;
  int32_t extraNlRows_ = 0;
  EntryPool<Nonzero> nonzeros_;
  EntryPool<NonzeroObj> objNonzeros_;
  VarMap variables_;
  ConsMap constraints_;
  SosMap sosSets_;
  ObjMap objectives_;
  int32_t auxVariableCounter_ = 0;
  int32_t auxConstraintCounter_ = 0;
  int32_t powerAuxCounter_ = 0;
  int32_t presolveLevel_ = 0;
  int32_t solutionLoaded_ = 0;
  int32_t nameWidthSetting_ = 0;
  uint64_t boundChanges_ = 0;
  std::vector<VarPtr> heldVariables_;
  // The store's variables the running statement used first, newest last
  // (the sizes noted tell each unit's own).
  std::vector<Var*> firstUses_;
  uint64_t sosMade_ = 0;  // the serial of the newest SOS set
  NanCheck nanCheck_;
  bool foreignColumns_ = false;
};

}  // namespace core
