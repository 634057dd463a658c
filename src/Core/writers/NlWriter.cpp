// The NL writer: classifies the columns and rows of the flat model, numbers
// them in NL order (stored in the records), then writes the text NL file
// into one buffer and hands it to the file in one write, so a model that NL
// cannot express leaves the file untouched.
#include "writers/NlWriter.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "algebra/FlatModel.h"
#include "algebra/ModelWriters.h"
#include "algebra/Var.h"
#include "algebra/VarSet.h"
#include "values/Exception.h"
#include "writers/NlExpressions.h"
#include "writers/TextBuffer.h"

namespace core {

namespace {

// Marks of rows and objectives: nonlinear; linear in a model with
// auxiliary variables; linear in a model without.
constexpr int32_t kNonlinearKind = 6;
constexpr int32_t kLinearKindWithAux = 3;
constexpr int32_t kLinearKind = 0;

// Order classes of columns: where a variable occurs nonlinearly, and
// whether it is discrete. Rows: nonlinear ones first.
enum ColumnClass : int32_t {
  kBothContinuous = 0,
  kBothDiscrete = 1,
  kConsContinuous = 2,
  kConsDiscrete = 3,
  kObjContinuous = 4,
  kObjDiscrete = 5,
  kLinearContinuous = 6,
  kLinearBinary = 7,
  kLinearInteger = 8,
};
constexpr int32_t kNonlinearRow = 0;
constexpr int32_t kLinearRow = 3;

bool isDiscrete(const Var& var) { return var.varClass() == kInteger || var.varClass() == kBinary; }

// Sorts by (class, model index); the position breaks ties, so the order is stable.
uint64_t orderKey(int32_t nlClass, int32_t index) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(nlClass)) << 32) |
         (static_cast<uint32_t>(index) ^ 0x80000000u);
}

template <typename Record>
std::vector<Record*> sortedByKey(const std::vector<Record*>& records,
                                 const std::vector<uint64_t>& keys) {
  std::vector<std::pair<uint64_t, uint32_t>> order(records.size());
  for (size_t i = 0; i < records.size(); ++i) order[i] = {keys[i], static_cast<uint32_t>(i)};
  std::sort(order.begin(), order.end());
  std::vector<Record*> sorted(records.size());
  for (size_t i = 0; i < order.size(); ++i) sorted[i] = records[order[i].second];
  return sorted;
}

// Jacobian or gradient entries, record after record, each record's sorted by column.
struct EntryTable {
  struct Entry {
    int32_t column;
    double coef;
  };
  std::vector<Entry> entries;
  std::vector<size_t> starts{0};

  size_t count(size_t record) const { return starts[record + 1] - starts[record]; }
  // Sorts the entries added since the last record ended, and ends it.
  void endRecord() {
    const auto first = entries.begin() + static_cast<std::ptrdiff_t>(starts.back());
    auto byColumn = [](const Entry& a, const Entry& b) { return a.column < b.column; };
    if (!std::is_sorted(first, entries.end(), byColumn)) {
      // Rows list their newest entry first: a reversed run is the usual case.
      std::reverse(first, entries.end());
      if (!std::is_sorted(first, entries.end(), byColumn)) std::sort(first, entries.end(), byColumn);
    }
    starts.push_back(entries.size());
  }
};

struct RowRecord {
  Cons* cons;
  bool nonlinear;
};

struct SosEntry {
  const Var* var;
  int32_t number;  // negative for a set of type 2
  double weight;
};

class NlFile {
 public:
  explicit NlFile(FlatModel& model) : model_(model) {}

  void prepare();
  void write(TextBuffer& out);

 private:
  void surveyVariables();
  void collectSosMembers();
  void markRecordsWithAuxiliaries();
  void classifyObjectives();
  void classifyConstraints();
  void classifyColumns();
  void countDiscreteParts();
  void numberColumns();
  void numberRows();
  void setProblemClass();
  template <typename Record>
  void addEntries(EntryTable& table, const Record& record, bool nonlinear, const char* what);
  void collectEntries();
  int32_t columnOf(const Var& var, const std::string& owner) const;

  void writeHeader(TextBuffer& out) const;
  void writeBounds(TextBuffer& out) const;
  void writeStartValues(TextBuffer& out) const;
  void writeRanges(TextBuffer& out) const;
  void writeBodies(TextBuffer& out) const;
  void writeColumnCounts(TextBuffer& out) const;
  void writeJacobian(TextBuffer& out) const;
  void writeGradients(TextBuffer& out) const;
  void writeSosSuffixes(TextBuffer& out) const;

  FlatModel& model_;
  std::vector<Var*> columns_;
  std::vector<RowRecord> rows_;
  std::vector<Obj*> objectives_;
  std::vector<SosEntry> sos_;
  std::unordered_set<const void*> recordsWithAux_;
  bool hasAux_ = false;
  bool nonlinearMode_ = false;
  size_t maxVarName_ = 0;
  size_t maxConsName_ = 0;
  int64_t integers_ = 0;
  int64_t binaries_ = 0;
  int64_t ranges_ = 0;
  int64_t equalities_ = 0;
  int64_t nonlinearRows_ = 0;
  int64_t nonlinearObjectives_ = 0;
  // Nonlinear occurrences: in objectives, in constraints, in both.
  VarSet inObjectives_;
  VarSet inConstraints_;
  VarSet inBoth_;
  int64_t linearBinaries_ = 0;
  int64_t linearIntegers_ = 0;
  int64_t discreteBoth_ = 0;
  int64_t discreteConsOnly_ = 0;
  int64_t discreteObjOnly_ = 0;
  EntryTable jacobian_;
  EntryTable gradients_;
  std::vector<int64_t> columnCounts_;
};

// --- pre-pass ---------------------------------------------------------------------

void NlFile::prepare() {
  surveyVariables();
  collectSosMembers();
  markRecordsWithAuxiliaries();
  classifyObjectives();
  classifyConstraints();
  nonlinearMode_ = nonlinearRows_ + nonlinearObjectives_ > 0 ||
                   (hasAux_ && !(rows_.empty() && objectives_.empty()));
  classifyColumns();
  numberColumns();
  numberRows();
  std::stable_sort(objectives_.begin(), objectives_.end(),
                   [](const Obj* a, const Obj* b) { return a->index() < b->index(); });
  setProblemClass();
  collectEntries();
}

void NlFile::surveyVariables() {
  const VarMap& variables = model_.variables();
  columns_.reserve(variables.size());
  for (const auto& [name, var] : variables) {
    maxVarName_ = std::max(maxVarName_, var->name().size());
    if (var->varClass() == kInteger) ++integers_;
    if (var->varClass() == kBinary) ++binaries_;
    if (!var->isAuxiliary()) columns_.push_back(var.get());
  }
  hasAux_ = columns_.size() < variables.size();
}

// SOS sets are numbered from 1 in name order; a variable may belong to one only.
void NlFile::collectSosMembers() {
  std::unordered_map<const Var*, const SOSet*> owner;
  int32_t number = 0;
  for (const auto& [name, sos] : model_.sosSets()) {
    ++number;
    for (const SosMember& member : sos->members()) {
      const Var& var = *member.var;
      if (var.isAuxiliary())
        raise(ErrorKind::IOWriteError,
              "cannot write SOS set '{}' as NL: auxiliary variable '{}' has no column", name,
              var.name());
      auto [at, fresh] = owner.try_emplace(&var, sos.get());
      if (!fresh)
        raise(ErrorKind::IOWriteError,
              "cannot write SOS set '{}' as NL: variable '{}' is already in SOS set '{}'", name,
              var.name(), at->second->name());
      sos_.push_back({&var, sos->type() == 2 ? -number : number, member.weight});
    }
  }
}

// Rows and objectives holding an auxiliary variable, found from the
// auxiliary variables' columns.
void NlFile::markRecordsWithAuxiliaries() {
  if (!hasAux_) return;
  for (const auto& [name, var] : model_.variables()) {
    if (!var->isAuxiliary()) continue;
    for (const Nonzero& e : var->column()) recordsWithAux_.insert(e.row);
    for (const NonzeroObj& e : var->objColumn()) recordsWithAux_.insert(e.row);
  }
}

void NlFile::classifyObjectives() {
  objectives_.reserve(model_.objectives().size());
  for (const auto& [name, record] : model_.objectives()) {
    Obj& obj = *record;
    objectives_.push_back(&obj);
    obj.clearVarSet();
    const bool nonlinear =
        !obj.quadratics().empty() || obj.nonlinear() || recordsWithAux_.count(&obj) > 0;
    if (nonlinear) {
      obj.setObjClass(kNonlinearKind);
      obj.collectVarSet(true);
      inObjectives_.insertAll(*obj.varSet());
      obj.collectVarSet(false);
      ++nonlinearObjectives_;
    } else {
      obj.setObjClass(hasAux_ ? kLinearKindWithAux : kLinearKind);
      obj.collectLinearVarSet();
    }
  }
}

// Linear rows keep no variable set: their entries are read straight from
// the row when the Jacobian is collected.
void NlFile::classifyConstraints() {
  rows_.reserve(model_.constraints().size());
  for (const auto& [name, record] : model_.constraints()) {
    Cons& cons = *record;
    maxConsName_ = std::max(maxConsName_, cons.name().size());
    if (cons.boundKind() == kRangeBounds) ++ranges_;
    if (cons.boundKind() == kEqualBounds) ++equalities_;
    if (cons.varSet()) cons.clearVarSet();
    const bool nonlinear =
        !cons.quadratics().empty() || cons.nonlinear() || recordsWithAux_.count(&cons) > 0;
    if (nonlinear) {
      cons.collectVarSet(true);
      inConstraints_.insertAll(*cons.varSet());
      cons.collectVarSet(false);
      ++nonlinearRows_;
    }
    rows_.push_back({&cons, nonlinear});
  }
}

void NlFile::classifyColumns() {
  for (Var* var : columns_) {
    const int32_t varClass = var->varClass();
    var->setNlCategory(varClass == kBinary    ? kLinearBinary
                       : varClass == kInteger ? kLinearInteger
                                              : kLinearContinuous);
  }
  if (!nonlinearMode_) {
    linearBinaries_ = binaries_;
    linearIntegers_ = integers_;
    return;
  }
  const VarSet& smaller = inObjectives_.size() <= inConstraints_.size() ? inObjectives_ : inConstraints_;
  const VarSet& larger = &smaller == &inObjectives_ ? inConstraints_ : inObjectives_;
  for (const VarPtr& var : smaller)
    if (larger.contains(var)) inBoth_.insert(var);
  countDiscreteParts();

  // Later passes override earlier ones: B lies in both O and C.
  auto assign = [](const VarSet& set, int32_t continuous, int32_t discrete) {
    for (const VarPtr& var : set)
      if (!var->isAuxiliary()) var->setNlCategory(isDiscrete(*var) ? discrete : continuous);
  };
  assign(inConstraints_, kConsContinuous, kConsDiscrete);
  assign(inObjectives_, kObjContinuous, kObjDiscrete);
  assign(inBoth_, kBothContinuous, kBothDiscrete);
}

void NlFile::countDiscreteParts() {
  if (integers_ + binaries_ == 0) return;
  auto count = [](const VarSet& set, int32_t varClass) {
    int64_t n = 0;
    for (const VarPtr& var : set)
      if (var->varClass() == varClass) ++n;
    return n;
  };
  const int64_t binO = count(inObjectives_, kBinary), intO = count(inObjectives_, kInteger);
  const int64_t binC = count(inConstraints_, kBinary), intC = count(inConstraints_, kInteger);
  const int64_t binB = count(inBoth_, kBinary), intB = count(inBoth_, kInteger);
  linearBinaries_ = binaries_ - binO - binC + binB;
  linearIntegers_ = integers_ - intO - intC + intB;
  discreteBoth_ = binB + intB;
  discreteConsOnly_ = binC + intC - discreteBoth_;
  discreteObjOnly_ = binO + intO - discreteBoth_;
}

// Column j is variable columns_[j]; its model index becomes j as well.
void NlFile::numberColumns() {
  std::vector<uint64_t> keys(columns_.size());
  for (size_t i = 0; i < columns_.size(); ++i)
    keys[i] = orderKey(columns_[i]->nlCategory(), columns_[i]->index());
  columns_ = sortedByKey(columns_, keys);
  for (size_t j = 0; j < columns_.size(); ++j) {
    columns_[j]->setNlPosition(static_cast<int32_t>(j));
    columns_[j]->setIndex(static_cast<int32_t>(j));
  }
}

void NlFile::numberRows() {
  std::vector<RowRecord*> records(rows_.size());
  std::vector<uint64_t> keys(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    RowRecord& row = rows_[i];
    row.cons->setNlCategory(row.nonlinear ? kNonlinearRow : kLinearRow);
    records[i] = &row;
    keys[i] = orderKey(row.cons->nlCategory(), row.cons->index());
  }
  std::vector<RowRecord> sorted;
  sorted.reserve(rows_.size());
  for (RowRecord* row : sortedByKey(records, keys)) sorted.push_back(*row);
  rows_ = std::move(sorted);
  for (size_t i = 0; i < rows_.size(); ++i) {
    rows_[i].cons->setNlPosition(static_cast<int32_t>(i));
    rows_[i].cons->setIndex(static_cast<int32_t>(i));
  }
}

void NlFile::setProblemClass() {
  if (hasAux_ || nonlinearMode_)
    model_.setProblemClass(binaries_ > 0 ? 5 : integers_ > 0 ? 4 : 6);
  else if (binaries_ > 0)
    model_.setProblemClass(2);
  else if (integers_ > 0)
    model_.setProblemClass(1);
}

int32_t NlFile::columnOf(const Var& var, const std::string& owner) const {
  const int32_t column = var.nlPosition();
  if (var.isAuxiliary() || column < 0 || column >= static_cast<int32_t>(columns_.size()))
    raise(ErrorKind::IOWriteError, "cannot write {} as NL: variable '{}' is not a column of the model",
          owner, var.name());
  return column;
}

// Every member of a record's column set gets one entry: its linear
// coefficient when that is not 0, else 0 for a variable that occurs only
// nonlinearly. A linear entry with coefficient 0 is no member.
template <typename Record>
void NlFile::addEntries(EntryTable& table, const Record& record, bool nonlinear, const char* what) {
  auto owner = [&] { return fmt::format("{} '{}'", what, record.name()); };
  for (const auto& e : record.row()) {
    if (e.coef == 0 || (nonlinear && e.var->isAuxiliary())) continue;
    const Var& var = *e.var;
    const int32_t column = var.nlPosition();
    if (var.isAuxiliary() || column < 0 || column >= static_cast<int32_t>(columns_.size()))
      columnOf(var, owner());
    table.entries.push_back({column, e.coef});
  }
  if (nonlinear) {
    // Members already entered with their coefficient are the entries just added.
    const size_t linearEnd = table.entries.size();
    std::unordered_set<int32_t> linear;
    for (size_t i = table.starts.back(); i < linearEnd; ++i) linear.insert(table.entries[i].column);
    for (const VarPtr& var : *record.varSet()) {
      if (var->isAuxiliary()) continue;  // undefined: refused when the body is written
      const int32_t column = columnOf(*var, owner());
      if (!linear.count(column)) table.entries.push_back({column, 0.0});
    }
  }
  table.endRecord();
}

void NlFile::collectEntries() {
  size_t rowEntries = 0;
  for (const RowRecord& row : rows_) rowEntries += static_cast<size_t>(row.cons->rowLength());
  jacobian_.entries.reserve(rowEntries);
  jacobian_.starts.reserve(rows_.size() + 1);
  for (const RowRecord& row : rows_) addEntries(jacobian_, *row.cons, row.nonlinear, "constraint");
  for (const Obj* obj : objectives_)
    addEntries(gradients_, *obj, obj->objClass() == kNonlinearKind, "objective");
  columnCounts_.assign(columns_.size(), 0);
  for (const EntryTable::Entry& e : jacobian_.entries) ++columnCounts_[static_cast<size_t>(e.column)];
}

// --- segments -----------------------------------------------------------------------

void NlFile::write(TextBuffer& out) {
  writeHeader(out);
  writeBounds(out);
  writeStartValues(out);
  writeRanges(out);
  writeBodies(out);
  writeColumnCounts(out);
  writeJacobian(out);
  writeGradients(out);
  writeSosSuffixes(out);
}

void NlFile::writeHeader(TextBuffer& out) const {
  // The objectives' nonlinear columns lead; past the constraints' ones when
  // some variable is nonlinear in objectives only.
  const size_t objectiveColumns =
      inBoth_.size() == inObjectives_.size()
          ? inObjectives_.size()
          : inObjectives_.size() + inConstraints_.size() - inBoth_.size();
  std::string header = fmt::format(
      "g3 1 1 0\t# problem {}\n"
      " {} {} {} {} {} 0\t# vars, constraints, objectives, ranges, eqns, lcons\n"
      " {} {}\t# nonlinear constraints, objectivess\n"
      " 0 0\t# network constraints : nonlinear, linear\n"
      " {} {} {}\t# nonlinear vars in constraints, objectives, both\n"
      " 0 0 0 1\t# linear network variables; functions; arith, flags\n"
      " {} {} {} {} {}\t# discrete variables : binary, integer, nonlinear(b, c, o)\n"
      " {} {}\t# nonzeros in Jacobian, gradients\n"
      " {} {}\t# max name lengths: constraints, variables\n"
      " 0 0 0 0 0\t# common exprs: b,c,o,c1,o1\n",
      model_.name(), columns_.size(), rows_.size(), objectives_.size(), ranges_, equalities_,
      nonlinearRows_, nonlinearObjectives_, inConstraints_.size(), objectiveColumns,
      inBoth_.size(), linearBinaries_, linearIntegers_, discreteBoth_, discreteConsOnly_,
      discreteObjOnly_, jacobian_.entries.size(), gradients_.entries.size(), maxConsName_,
      maxVarName_);
  out.append(header);
}

// One line per column: "0 lower upper", "1 upper", "2 lower", "3" (free) or "4 value".
void NlFile::writeBounds(TextBuffer& out) const {
  out.append("b\t# bounds (on variables)\n");
  for (const Var* var : columns_) {
    switch (var->boundKind()) {
      case kLowerOnly:
        out.append("2 ");
        out.appendNlNumber(var->lower());
        break;
      case kUpperOnly:
        out.append("1 ");
        out.appendNlNumber(var->upper());
        break;
      case kRangeBounds:
        out.append("0 ");
        out.appendNlNumber(var->lower());
        out.append(' ');
        out.appendNlNumber(var->upper());
        break;
      case kEqualBounds:
        out.append("4 ");
        out.appendNlNumber(var->lower());
        break;
      default:
        out.append('3');
        break;
    }
    out.append('\n');
  }
}

void NlFile::writeStartValues(TextBuffer& out) const {
  int64_t count = 0;
  for (const Var* var : columns_)
    if (var->init() != 0) ++count;
  if (count == 0) return;
  out.append('x');
  out.appendInt(count);
  out.append('\n');
  for (const Var* var : columns_) {
    if (var->init() == 0) continue;
    out.appendInt(var->nlPosition());
    out.append(' ');
    out.appendNlNumber(var->init());
    out.append('\n');
  }
}

// The rows' bounds in the line forms of the bounds; a free row is "3".
void NlFile::writeRanges(TextBuffer& out) const {
  out.append("r\t# ranges (rhs's)\n");
  for (const RowRecord& row : rows_) {
    const Cons& cons = *row.cons;
    switch (cons.boundKind()) {
      case kLowerOnly:
        out.append("2 ");
        out.appendNlNumber(cons.lower());
        break;
      case kUpperOnly:
        out.append("1 ");
        out.appendNlNumber(cons.upper());
        break;
      case kRangeBounds:
        out.append("0 ");
        out.appendNlNumber(cons.lower());
        out.append(' ');
        out.appendNlNumber(cons.upper());
        break;
      case kEqualBounds:
        out.append("4 ");
        out.appendNlNumber(cons.lower());
        break;
      default:
        out.append('3');
        break;
    }
    out.append('\n');
  }
}

void NlFile::writeBodies(TextBuffer& out) const {
  NlExpressionWriter expressions(out, static_cast<int32_t>(columns_.size()));
  for (size_t i = 0; i < rows_.size(); ++i) {
    out.append('C');
    out.appendInt(static_cast<int64_t>(i));
    out.append('\n');
    if (rows_[i].nonlinear) expressions.writeConstraintBody(*rows_[i].cons);
    else out.append("n0\n");
  }
  for (const Obj* obj : objectives_) {
    out.append('O');
    out.appendInt(obj->index());
    out.append(obj->sense() != 0 ? " 1\n" : " 0\n");
    if (obj->objClass() == kNonlinearKind) {
      expressions.writeObjectiveBody(*obj);
    } else {
      out.append('n');
      out.appendNlNumber(obj->constant());
      out.append('\n');
    }
  }
}

// "k" and n - 1, then the running totals of the Jacobian entries of columns 0 .. n - 2.
void NlFile::writeColumnCounts(TextBuffer& out) const {
  out.append('k');
  out.appendInt(static_cast<int64_t>(columns_.size()) - 1);
  out.append('\n');
  int64_t total = 0;
  for (size_t j = 0; j + 1 < columns_.size(); ++j) {
    total += columnCounts_[j];
    out.appendInt(total);
    out.append('\n');
  }
}

void NlFile::writeJacobian(TextBuffer& out) const {
  if (model_.problemClass() <= 2 && jacobian_.entries.empty()) return;
  for (size_t i = 0; i < rows_.size(); ++i) {
    out.append('J');
    out.appendInt(static_cast<int64_t>(i));
    out.append(' ');
    out.appendInt(static_cast<int64_t>(jacobian_.count(i)));
    out.append('\n');
    for (size_t k = jacobian_.starts[i]; k < jacobian_.starts[i + 1]; ++k) {
      out.appendInt(jacobian_.entries[k].column);
      out.append(' ');
      out.appendNlNumber(jacobian_.entries[k].coef);
      out.append('\n');
    }
  }
}

void NlFile::writeGradients(TextBuffer& out) const {
  for (size_t i = 0; i < objectives_.size(); ++i) {
    if (gradients_.count(i) == 0) continue;
    out.append('G');
    out.appendInt(objectives_[i]->index());
    out.append(' ');
    out.appendInt(static_cast<int64_t>(gradients_.count(i)));
    out.append('\n');
    for (size_t k = gradients_.starts[i]; k < gradients_.starts[i + 1]; ++k) {
      out.appendInt(gradients_.entries[k].column);
      out.append(' ');
      out.appendNlNumber(gradients_.entries[k].coef);
      out.append('\n');
    }
  }
}

// SOS sets as two column suffixes: "sosno" (the set's number, negative for
// type 2) and the real "ref" (the member's weight).
void NlFile::writeSosSuffixes(TextBuffer& out) const {
  if (sos_.empty()) return;
  std::vector<SosEntry> members = sos_;
  std::sort(members.begin(), members.end(), [](const SosEntry& a, const SosEntry& b) {
    return a.var->nlPosition() < b.var->nlPosition();
  });
  out.append("S0 ");
  out.appendInt(static_cast<int64_t>(members.size()));
  out.append(" sosno\n");
  for (const SosEntry& member : members) {
    out.appendInt(member.var->nlPosition());
    out.append(' ');
    out.appendInt(member.number);
    out.append('\n');
  }
  out.append("S4 ");
  out.appendInt(static_cast<int64_t>(members.size()));
  out.append(" ref\n");
  for (const SosEntry& member : members) {
    out.appendInt(member.var->nlPosition());
    out.append(' ');
    out.appendNlNumber(member.weight);
    out.append('\n');
  }
}

}  // namespace

// --- entry points ---------------------------------------------------------------------

void writeNl(FlatModel& model, std::FILE* file, const std::string& /*comment*/, int32_t binary) {
  if (binary != 0)
    raise(ErrorKind::NotImplementedError, "binary NL files (header 'b') are not supported");
  NlFile nl(model);
  nl.prepare();
  TextBuffer out(1 << 20);
  nl.write(out);
  out.writeTo(file, "NL file");
}

void printModelProfile(const FlatModel& model) { model.printProfile(); }

void setModelNameWidth(FlatModel& model, int32_t width) { model.setNameWidth(width); }

}  // namespace core
