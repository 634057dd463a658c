// The NL writer: classifies the columns and rows of the flat model, numbers
// them in NL order (stored in the records), then makes the whole text NL
// file in memory before any of it goes to the file, so a model that NL
// cannot express leaves the file untouched.
#include "writers/NlWriter.h"

#include <algorithm>
#include <optional>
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
#include "values/InterruptScope.h"
#include "writers/IndicatorRows.h"
#include "writers/IntegerBounds.h"
#include "writers/NlExpressions.h"
#include "writers/OutputBuffer.h"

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

bool isDiscreteVar(const Var& var) { return var.varClass() == kInteger || var.varClass() == kBinary; }

// The records ordered by (class, model index, name). Classes are small
// (0-8), so a counting sort by class over the records in index order does it
// in linear time when the indices are distinct and below `indexLimit`, as
// they are unless records were entered oddly; otherwise a comparison sort
// does.
template <typename Record, typename ClassOf, typename IndexOf, typename NameOf>
std::vector<Record> orderedByClassAndIndex(const std::vector<Record>& records, size_t indexLimit,
                                           ClassOf classOf, IndexOf indexOf, NameOf nameOf) {
  constexpr int32_t kClasses = 9;
  std::vector<int32_t> at(indexLimit, -1);
  bool distinct = true;
  for (size_t i = 0; i < records.size() && distinct; ++i) {
    const int32_t index = indexOf(records[i]);
    distinct = index >= 0 && static_cast<size_t>(index) < indexLimit && at[static_cast<size_t>(index)] < 0;
    if (distinct) at[static_cast<size_t>(index)] = static_cast<int32_t>(i);
  }
  std::vector<Record> sorted;
  sorted.reserve(records.size());
  if (!distinct) {
    std::vector<size_t> order(records.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      const int32_t ca = classOf(records[a]), cb = classOf(records[b]);
      if (ca != cb) return ca < cb;
      const int32_t ia = indexOf(records[a]), ib = indexOf(records[b]);
      return ia != ib ? ia < ib : nameOf(records[a]) < nameOf(records[b]);
    });
    for (size_t i : order) sorted.push_back(records[i]);
    return sorted;
  }
  size_t starts[kClasses + 1] = {};
  for (const Record& record : records) ++starts[classOf(record) + 1];
  for (int32_t c = 0; c < kClasses; ++c) starts[c + 1] += starts[c];
  sorted.resize(records.size());
  for (int32_t position : at)
    if (position >= 0) {
      const Record& record = records[static_cast<size_t>(position)];
      sorted[starts[classOf(record)]++] = record;
    }
  return sorted;
}

// Jacobian or gradient entries of one record, sorted by column.
class RecordEntries {
 public:
  struct Entry {
    int32_t column;
    double coef;
  };

  void clear() { entries_.clear(); }
  void add(int32_t column, double coef) { entries_.push_back({column, coef}); }
  // Adds coef to the column's entry, or a new entry; an entry summing to 0 goes.
  void merge(int32_t column, double coef) {
    auto at = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.column == column; });
    if (at == entries_.end()) {
      if (coef != 0) add(column, coef);
    } else if ((at->coef += coef) == 0) {
      entries_.erase(at);
    }
  }
  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }

  void sort() {
    auto byColumn = [](const Entry& a, const Entry& b) { return a.column < b.column; };
    if (std::is_sorted(entries_.begin(), entries_.end(), byColumn)) return;
    // Rows list their newest entry first: a reversed run is the usual case.
    std::reverse(entries_.begin(), entries_.end());
    if (std::is_sorted(entries_.begin(), entries_.end(), byColumn)) return;
    if (entries_.size() > 24) {
      std::sort(entries_.begin(), entries_.end(), byColumn);
      return;
    }
    for (size_t i = 1; i < entries_.size(); ++i) {  // short rows: insertion sort
      const Entry e = entries_[i];
      size_t j = i;
      for (; j > 0 && entries_[j - 1].column > e.column; --j) entries_[j] = entries_[j - 1];
      entries_[j] = e;
    }
  }

  // "J3 2\n0 1.5\n4 -1\n" for segment letter 'J' and number 3.
  void writeSegment(OutputBuffer& out, char letter, int64_t number) const {
    char* p = out.reserve(2 * kNumberTextRoom + 2 + entries_.size() * (2 * kNumberTextRoom + 2));
    *p++ = letter;
    p = formatInteger(p, number);
    *p++ = ' ';
    p = formatInteger(p, static_cast<int64_t>(entries_.size()));
    *p++ = '\n';
    for (const Entry& e : entries_) {
      p = formatInteger(p, e.column);
      *p++ = ' ';
      p = formatNlNumber(p, e.coef);
      *p++ = '\n';
    }
    out.commit(p);
  }

 private:
  std::vector<Entry> entries_;
};

// What numbering needs of a record, read once while walking the name-ordered
// maps, so later passes go through the records in index order only.
struct ColumnRecord {
  Var* var;
  int32_t index;
  int32_t nlClass;
};

struct RowRecord {
  Cons* cons;
  int32_t index;
  bool nonlinear;
  std::optional<BigMForm> bigM;  // an indicator row goes in this form
};

struct SosEntry {
  const Var* var;
  int32_t number;  // negative for a set of type 2
  double weight;
};

class NlFile {
 public:
  explicit NlFile(FlatModel& model) : model_(model) {}

  // Classifies and numbers columns and rows; stores the numbers in the records.
  void prepare();
  // Makes the whole file in memory, then writes it to `file`.
  void writeTo(AtomicFile& file);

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
  void collectEntries(const Record& record, bool nonlinear, const char* what);
  [[noreturn]] void refuseColumn(const Var& var, const char* what, const std::string& name) const;

  void writeHeader(OutputBuffer& out) const;
  void writeBounds(OutputBuffer& out) const;
  void writeStartValues(OutputBuffer& out) const;
  void writeRanges(OutputBuffer& out) const;
  void writeBodies(OutputBuffer& out) const;
  void writeColumnCounts(OutputBuffer& out) const;
  void writeJacobian(OutputBuffer& out);
  void addIndicatorEntry(const Cons& cons, const BigMForm& form);
  void writeGradients(OutputBuffer& out);
  void writeSosSuffixes(OutputBuffer& out) const;
  size_t rowCount() const { return rows_.size() + crossed_.size(); }

  FlatModel& model_;
  std::vector<ColumnRecord> columns_;
  // Columns whose lower bound lies above their upper one, as a host can set
  // them. Solvers refuse such bounds, so the column keeps its upper bound and
  // the lower one becomes a row past the model's own, which no point meets.
  std::vector<const Var*> crossed_;
  std::vector<const Var*> auxiliaries_;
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
  RecordEntries entries_;
  std::vector<uint64_t> columnMarks_;
  uint64_t stamp_ = 0;
  std::vector<int64_t> columnCounts_;
  int64_t jacobianCount_ = 0;
  int64_t gradientCount_ = 0;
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
  model_.setExtraNlRows(static_cast<int32_t>(crossed_.size()));
  std::stable_sort(objectives_.begin(), objectives_.end(),
                   [](const Obj* a, const Obj* b) { return a->index() < b->index(); });
  setProblemClass();
}

// Columns and rows are numbered by class and index (name order only breaks
// ties), so the records are read in the store's own order.
void NlFile::surveyVariables() {
  const VarMap& variables = model_.variables();
  columns_.reserve(variables.size());
  variables.forEach([&](Var& var) {
    checkStatementInterrupt();
    maxVarName_ = std::max(maxVarName_, var.key().size());
    const int32_t varClass = var.varClass();
    if (varClass == kAuxiliary) {
      auxiliaries_.push_back(&var);
      return;
    }
    if (varClass == kInteger) ++integers_;
    if (varClass == kBinary) ++binaries_;
    if (hasCrossedBounds(var)) {
      crossed_.push_back(&var);
      warnEmptyColumn(var);
    }
    const int32_t linearClass = varClass == kBinary    ? kLinearBinary
                                : varClass == kInteger ? kLinearInteger
                                                       : kLinearContinuous;
    columns_.push_back({&var, var.index(), linearClass});
  });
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
  for (const Var* var : auxiliaries_) {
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
    }
  }
}

// Linear rows keep no variable set: their entries are read straight from
// the row when the Jacobian is written. The same holds for objectives.
void NlFile::classifyConstraints() {
  rows_.reserve(model_.constraints().size());
  model_.constraints().forEach([&](Cons& cons) {
    checkStatementInterrupt();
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
    std::optional<BigMForm> bigM;
    if (cons.indicatorVar()) bigM = bigMForm(cons, "NL");
    rows_.push_back({&cons, cons.index(), nonlinear, bigM});
  });
}

// Linear classes come from the survey; in nonlinear mode the variables of
// C, O and B get theirs here.
void NlFile::classifyColumns() {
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
  std::unordered_map<const Var*, int32_t> nonlinearClass;
  auto assign = [&](const VarSet& set, int32_t continuous, int32_t discrete) {
    for (const VarPtr& var : set)
      if (!var->isAuxiliary()) nonlinearClass[var.get()] = isDiscreteVar(*var) ? discrete : continuous;
  };
  assign(inConstraints_, kConsContinuous, kConsDiscrete);
  assign(inObjectives_, kObjContinuous, kObjDiscrete);
  assign(inBoth_, kBothContinuous, kBothDiscrete);
  for (ColumnRecord& column : columns_) {
    auto at = nonlinearClass.find(column.var);
    if (at != nonlinearClass.end()) column.nlClass = at->second;
  }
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
  columns_ = orderedByClassAndIndex(
      columns_, model_.variables().size(), [](const ColumnRecord& c) { return c.nlClass; },
      [](const ColumnRecord& c) { return c.index; },
      [](const ColumnRecord& c) -> const std::string& { return c.var->key(); });
  for (size_t j = 0; j < columns_.size(); ++j) {
    Var& var = *columns_[j].var;
    var.setNlCategory(columns_[j].nlClass);
    var.setNlPosition(static_cast<int32_t>(j));
    var.setIndex(static_cast<int32_t>(j));
  }
}

void NlFile::numberRows() {
  rows_ = orderedByClassAndIndex(
      rows_, rows_.size(), [](const RowRecord& r) { return r.nonlinear ? kNonlinearRow : kLinearRow; },
      [](const RowRecord& r) { return r.index; },
      [](const RowRecord& r) -> const std::string& { return r.cons->key(); });
  for (size_t i = 0; i < rows_.size(); ++i) {
    Cons& cons = *rows_[i].cons;
    cons.setNlCategory(rows_[i].nonlinear ? kNonlinearRow : kLinearRow);
    cons.setNlPosition(static_cast<int32_t>(i));
    cons.setIndex(static_cast<int32_t>(i));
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

void NlFile::refuseColumn(const Var& var, const char* what, const std::string& name) const {
  raise(ErrorKind::IOWriteError, "cannot write {} '{}' as NL: variable '{}' is not a column of the model", what,
        name, var.name());
}

// Every member of a record's column set gets one entry: its linear
// coefficient when that is not 0, else 0 for a variable that occurs only
// nonlinearly. A linear entry with coefficient 0 is no member.
template <typename Record>
void NlFile::collectEntries(const Record& record, bool nonlinear, const char* what) {
  checkStatementInterrupt();  // once per row of the J and G segments
  const auto columnCount = static_cast<int32_t>(columns_.size());
  entries_.clear();
  for (const auto& e : record.row()) {
    // The auxiliary variables of a nonlinear record are in its body; a
    // linear record holds none (any of the model's makes it nonlinear).
    if (e.coef == 0 || (nonlinear && e.var->isAuxiliary())) continue;
    const int32_t column = e.var->nlPosition();
    if (column < 0 || column >= columnCount) refuseColumn(*e.var, what, record.name());
    entries_.add(column, e.coef);
  }
  if (nonlinear) {
    // Columns marked with this record's stamp have their linear entry.
    if (columnMarks_.size() != columns_.size()) columnMarks_.assign(columns_.size(), 0);
    ++stamp_;
    for (const auto& e : entries_.entries()) columnMarks_[static_cast<size_t>(e.column)] = stamp_;
    for (const VarPtr& var : *record.varSet()) {
      if (var->isAuxiliary()) continue;  // undefined: refused when the body is written
      const int32_t column = var->nlPosition();
      if (column < 0 || column >= columnCount) refuseColumn(*var, what, record.name());
      if (columnMarks_[static_cast<size_t>(column)] != stamp_) entries_.add(column, 0.0);
    }
  }
  entries_.sort();
}

// --- segments -----------------------------------------------------------------------

// The Jacobian and gradients are made first, as the header and the k
// segment count their entries; each part goes to the file in file order.
void NlFile::writeTo(AtomicFile& file) {
  OutputBuffer jacobian(64 + 24 * static_cast<size_t>(model_.nonzeroCount()));
  writeJacobian(jacobian);
  OutputBuffer tail(1 << 12);
  writeGradients(tail);
  writeSosSuffixes(tail);
  OutputBuffer head(1 << 16);
  writeHeader(head);
  writeBounds(head);
  writeStartValues(head);
  writeRanges(head);
  writeBodies(head);
  writeColumnCounts(head);
  head.writeTo(file);
  jacobian.writeTo(file);
  tail.writeTo(file);
}

void NlFile::writeHeader(OutputBuffer& out) const {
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
      model_.name(), columns_.size(), rowCount(), objectives_.size(), ranges_, equalities_,
      nonlinearRows_, nonlinearObjectives_, inConstraints_.size(), objectiveColumns, inBoth_.size(),
      linearBinaries_, linearIntegers_, discreteBoth_, discreteConsOnly_, discreteObjOnly_,
      jacobianCount_, gradientCount_, maxConsName_, maxVarName_);
  out.put(header);
}

// Bounds as one line: "0 lower upper", "1 upper", "2 lower", "3" (free) or
// "4 value".
void writeBoundLine(OutputBuffer& out, int32_t kind, double lower, double upper) {
  checkStatementInterrupt();  // once per line of the b and r segments
  switch (kind) {
    case kLowerOnly:
      out.put("2 ");
      out.nlNumber(lower);
      break;
    case kUpperOnly:
      out.put("1 ");
      out.nlNumber(upper);
      break;
    case kRangeBounds:
      out.put("0 ");
      out.nlNumber(lower);
      out.put(' ');
      out.nlNumber(upper);
      break;
    case kEqualBounds:
      out.put("4 ");
      out.nlNumber(lower);
      break;
    default:
      out.put('3');
      break;
  }
  out.put('\n');
}

// A column's or row's own bounds.
template <typename Record>
void writeBoundLine(OutputBuffer& out, const Record& record) {
  writeBoundLine(out, record.boundKind(), record.lower(), record.upper());
}

void NlFile::writeBounds(OutputBuffer& out) const {
  out.put("b\t# bounds (on variables)\n");
  for (const ColumnRecord& column : columns_) {
    // A crossed column keeps its upper bound; its lower one is a row (writeRanges).
    const Var& var = *column.var;
    if (hasCrossedBounds(var))
      writeBoundLine(out, kUpperOnly, var.lower(), var.upper());
    else
      writeBoundLine(out, var);
  }
}

void NlFile::writeStartValues(OutputBuffer& out) const {
  int64_t count = 0;
  for (const ColumnRecord& column : columns_)
    if (column.var->init() != 0) ++count;
  if (count == 0) return;
  out.put('x');
  out.integer(count);
  out.put('\n');
  for (const ColumnRecord& column : columns_) {
    const Var* var = column.var;
    if (var->init() == 0) continue;
    out.integer(var->nlPosition());
    out.put(' ');
    out.nlNumber(var->init());
    out.put('\n');
  }
}

void NlFile::writeRanges(OutputBuffer& out) const {
  out.put("r\t# ranges (rhs's)\n");
  for (const RowRecord& row : rows_) {
    if (!row.bigM) {
      writeBoundLine(out, *row.cons);
      continue;
    }
    writeBoundLine(out, row.bigM->kind, row.bigM->row.rhs, row.bigM->row.rhs);
  }
  for (const Var* var : crossed_) writeBoundLine(out, kLowerOnly, var->lower(), var->lower());
}

void NlFile::writeBodies(OutputBuffer& out) const {
  NlExpressionWriter expressions(out, static_cast<int32_t>(columns_.size()));
  for (size_t i = 0; i < rows_.size(); ++i) {
    out.put('C');
    out.integer(static_cast<int64_t>(i));
    out.put('\n');
    if (rows_[i].nonlinear) expressions.writeConstraintBody(*rows_[i].cons);
    else out.put("n0\n");
  }
  for (size_t i = rows_.size(); i < rowCount(); ++i) {
    out.put('C');
    out.integer(static_cast<int64_t>(i));
    out.put("\nn0\n");
  }
  for (const Obj* obj : objectives_) {
    out.put('O');
    out.integer(obj->index());
    out.put(obj->sense() != 0 ? " 1\n" : " 0\n");
    if (obj->objClass() == kNonlinearKind) {
      expressions.writeObjectiveBody(*obj);
    } else {
      out.put('n');
      out.nlNumber(obj->constant());
      out.put('\n');
    }
  }
}

// "k" and n - 1, then the running totals of the Jacobian entries of columns 0 .. n - 2.
void NlFile::writeColumnCounts(OutputBuffer& out) const {
  out.put('k');
  out.integer(static_cast<int64_t>(columns_.size()) - 1);
  out.put('\n');
  int64_t total = 0;
  for (size_t j = 0; j + 1 < columns_.size(); ++j) {
    total += columnCounts_[j];
    out.integer(total);
    out.put('\n');
  }
}

// Also counts the entries of each column for the k segment. A row without
// entries has no J segment: NL readers take none with a count of 0.
void NlFile::writeJacobian(OutputBuffer& out) {
  columnCounts_.assign(columns_.size(), 0);
  for (size_t i = 0; i < rows_.size(); ++i) {
    // The rows' entries are linked lists: start fetching the next row's.
    if (i + 1 < rows_.size()) {
      if (const Nonzero* head = rows_[i + 1].cons->rowHead()) __builtin_prefetch(head);
      if (i + 2 < rows_.size()) __builtin_prefetch(rows_[i + 2].cons);
    }
    collectEntries(*rows_[i].cons, rows_[i].nonlinear, "constraint");
    if (rows_[i].bigM) addIndicatorEntry(*rows_[i].cons, *rows_[i].bigM);
    for (const auto& e : entries_.entries()) ++columnCounts_[static_cast<size_t>(e.column)];
    jacobianCount_ += static_cast<int64_t>(entries_.size());
    if (entries_.size() > 0) entries_.writeSegment(out, 'J', static_cast<int64_t>(i));
  }
  for (size_t k = 0; k < crossed_.size(); ++k) {
    entries_.clear();
    entries_.add(crossed_[k]->nlPosition(), 1.0);
    ++columnCounts_[static_cast<size_t>(crossed_[k]->nlPosition())];
    ++jacobianCount_;
    entries_.writeSegment(out, 'J', static_cast<int64_t>(rows_.size() + k));
  }
}

// The term k z of a big-M row, merged into the row's sorted entries.
void NlFile::addIndicatorEntry(const Cons& cons, const BigMForm& form) {
  const int32_t column = form.indicator->nlPosition();
  if (form.indicator->isAuxiliary() || column < 0 ||
      column >= static_cast<int32_t>(columns_.size()))
    refuseColumn(*form.indicator, "constraint", cons.name());
  entries_.merge(column, form.row.coef);
  entries_.sort();
}

void NlFile::writeGradients(OutputBuffer& out) {
  for (const Obj* obj : objectives_) {
    collectEntries(*obj, obj->objClass() == kNonlinearKind, "objective");
    gradientCount_ += static_cast<int64_t>(entries_.size());
    if (entries_.size() > 0) entries_.writeSegment(out, 'G', obj->index());
  }
}

// SOS sets as two column suffixes: "sosno" (the set's number, negative for
// type 2) and the real "ref" (the member's weight).
void NlFile::writeSosSuffixes(OutputBuffer& out) const {
  if (sos_.empty()) return;
  std::vector<SosEntry> members = sos_;
  std::sort(members.begin(), members.end(), [](const SosEntry& a, const SosEntry& b) {
    return a.var->nlPosition() < b.var->nlPosition();
  });
  out.put("S0 ");
  out.integer(static_cast<int64_t>(members.size()));
  out.put(" sosno\n");
  for (const SosEntry& member : members) {
    out.integer(member.var->nlPosition());
    out.put(' ');
    out.integer(member.number);
    out.put('\n');
  }
  out.put("S4 ");
  out.integer(static_cast<int64_t>(members.size()));
  out.put(" ref\n");
  for (const SosEntry& member : members) {
    out.integer(member.var->nlPosition());
    out.put(' ');
    out.nlNumber(member.weight);
    out.put('\n');
  }
}

}  // namespace

// --- entry points ---------------------------------------------------------------------

void writeNl(FlatModel& model, AtomicFile& file, const std::string& /*comment*/, int32_t binary) {
  if (binary != 0)
    raise(ErrorKind::NotImplementedError, "binary NL files (header 'b') are not supported");
  NlFile nl(model);
  nl.prepare();
  nl.writeTo(file);
}

void printModelProfile(const FlatModel& model) { model.printProfile(); }

void setModelNameWidth(FlatModel& model, int32_t width) { model.setNameWidth(width); }

}  // namespace core
