// The MPS writer: the linear part of the flat model as a fixed-field MPS
// file. One walk over the records in name order gives the names; each
// section then reads the records themselves, and each column's coefficients
// come from its own list of entries, so the write keeps little beside the
// model: the names, the objective's coefficients and the rows by index.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "algebra/FlatModel.h"
#include "algebra/ModelWriters.h"
#include "algebra/Term.h"
#include "values/Exception.h"
#include "writers/DroppedParts.h"
#include "writers/IndicatorRows.h"
#include "writers/IntegerBounds.h"
#include "writers/NameTable.h"
#include "writers/OutputBuffer.h"
#include "writers/Prefetch.h"
#include "writers/SolverNames.h"

namespace core {

namespace {

constexpr std::string_view kObjectiveRow = "OBJROW";
constexpr int kMpsPrecision = 12;

// One coefficient: the other end's index (column or row) and the value.
struct Coefficient {
  int32_t index;
  double coef;
};


// The degree a part that a linear file leaves out contributes.
void noteDegree(std::optional<int32_t>& degree, int32_t d) {
  degree = std::max(degree.value_or(d), d);
}

// Quadratic entries and the nonlinear term of a row or objective.
template <typename Row>
std::optional<int32_t> nonlinearDegree(const Row& row) {
  std::optional<int32_t> degree;
  if (!row.quadratics().empty()) noteDegree(degree, 2);
  if (row.nonlinear() && row.nonlinear()->monoCount() > 0)
    noteDegree(degree, row.nonlinear()->degree());
  return degree;
}

class MpsWriter {
 public:
  MpsWriter(FlatModel& model, AtomicFile& file) : model_(model), order_(model), out_(file) {}

  void write(const std::string& comment) {
    out_.put(comment);
    out_.put("NAME          ");
    if (model_.name().size() < 8) out_.blanks(8 - model_.name().size());
    out_.put(model_.name());
    out_.put('\n');
    objective_ = writtenObjective(FileFormat::Mps, model_);
    // Minimising is every reader's default, and some readers refuse the
    // section: it is written only for a maximised objective.
    if (objective_ && objective_->sense() == Obj::kMaximize) out_.put("OBJSENSE\n    MAX\n");

    gatherColumns();
    gatherObjective();
    gatherRows();
    if (sharedColumns_) transpose();
    warnDroppedRowParts();
    writeRows();
    writeColumns();
    writeRhs();
    writeRanges();
    writeBounds();
    writeSos();
    out_.put("ENDATA\n");
    out_.flush();
  }

 private:
  // --- gathering ---------------------------------------------------------------

  // Column names in name order (the rule of mpsColumnTable) and which
  // columns are defined variables, by index. Each empty integer column is
  // reported here.
  void gatherColumns() {
    const size_t count = order_.variables.size();
    columnNames_ = NameTable(count);
    defined_.assign(count, false);
    sharedColumns_ = model_.hasForeignColumns();
    std::string scratch;
    for (const Var* var : order_.variables) {
      assignMpsName(columnNames_, scratch, var->name(), var->index());
      const bool defined = var->definition() != nullptr;
      defined_[static_cast<size_t>(var->index())] = defined;
      anyDefined_ = anyDefined_ || defined;
      sharedColumns_ = sharedColumns_ || var->inForeignRows();
      if (writtenBounds(*var).empty) {
        warnEmptyColumn(*var);
        anyEmpty_ = true;
      }
    }
  }

  // An index of the tables, checked: the records must be numbered 0..n-1.
  int32_t columnOf(const Var& var) const {
    return static_cast<int32_t>(tablePosition(var.index(), defined_.size()));
  }

  // A variable defined by a term stands for that term, which the file
  // cannot hold: it has no column, and its coefficients are left out.
  bool isColumnOfFile(const Var& var) const {
    return !anyDefined_ || !defined_[static_cast<size_t>(columnOf(var))];
  }

  // Rows with coefficients of columns, indicator rows (as big-M rows) and
  // rows with an empty body that 0 violates; a row of parts the file leaves
  // out alone is not a row of the file.
  bool isRowOfFile(const Cons& cons) const {
    return std::any_of(cons.row().begin(), cons.row().end(),
                       [&](const Nonzero& e) { return isColumnOfFile(*e.var); }) ||
           cons.indicatorVar() || (cons.hasEmptyBody() && cons.excludesZero());
  }

  void gatherObjective() {
    objectiveCoefs_.assign(defined_.size(), 0.0);
    if (!objective_) return;
    std::optional<int32_t> degree = nonlinearDegree(*objective_);
    for (const NonzeroObj& e : objective_->row()) {
      const int32_t j = columnOf(*e.var);
      objectiveCoefs_[static_cast<size_t>(j)] = e.coef;
      if (defined_[static_cast<size_t>(j)]) noteDegree(degree, e.var->definition()->degree());
    }
    if (degree) warnDroppedPart(FileFormat::Mps, true, objective_->name(), *degree);
  }

  // Names of the rows with coefficients in name order (the rule of
  // mpsRowTable), and every row by index.
  void gatherRows() {
    const size_t rowCount = order_.constraints.size();
    rowNames_ = emptyMpsRowTable(rowCount);
    // Only transpose() reads the rows by index.
    if (sharedColumns_) rowsByIndex_.assign(rowCount, nullptr);
    std::string scratch;
    for (const Cons* cons : order_.constraints) {
      const size_t r = tablePosition(cons->index(), rowCount);
      if (sharedColumns_) rowsByIndex_[r] = cons;
      if (!isRowOfFile(*cons)) continue;
      assignMpsName(rowNames_, scratch, cons->name(), cons->index());
      if (cons->indicatorVar()) noteIndicatorRow(*cons);
    }
    std::sort(indicatorEntries_.begin(), indicatorEntries_.end(),
              [](const IndicatorEntry& a, const IndicatorEntry& b) { return a.column < b.column; });
  }

  // An indicator row is written as its big-M row: its relation and
  // right-hand side, and the coefficient of the indicator's column.
  void noteIndicatorRow(const Cons& cons) {
    const BigMForm form = bigMForm(cons, "MPS");
    indicatorEntries_.push_back({columnOf(*form.indicator), cons.index(), form.row.coef});
  }

  // Each row that loses a part warns, in name order: quadratic entries, a
  // nonlinear part, and the definitions of defined variables it holds.
  void warnDroppedRowParts() {
    for (const Cons* cons : order_.constraints) {
      std::optional<int32_t> degree = nonlinearDegree(*cons);
      if (anyDefined_)
        for (const Nonzero& e : cons->row())
          if (defined_[static_cast<size_t>(columnOf(*e.var))])
            noteDegree(degree, e.var->definition()->degree());
      if (degree) warnDroppedPart(FileFormat::Mps, false, cons->name(), *degree);
    }
  }

  // Rows that hold variables of other stores, or columns with entries in
  // other stores' rows: the coefficients are gathered column by column in
  // one walk over the rows, the newest row first (rows are numbered in the
  // order they were made, and a column lists its rows newest first), with
  // the checks that every entry belongs to a column of this store.
  void transpose() {
    const size_t count = defined_.size();
    columnStart_.assign(count + 1, 0);
    for (const Var* var : order_.variables)
      columnStart_[static_cast<size_t>(var->index()) + 1] = static_cast<size_t>(var->columnLength());
    for (size_t j = 0; j < count; ++j) columnStart_[j + 1] += columnStart_[j];
    columnMajor_.reset(new Coefficient[columnStart_.back()]);
    std::vector<size_t> fill(columnStart_.begin(), columnStart_.end() - 1);
    for (size_t r = rowsByIndex_.size(); r-- > 0;) {
      prefetchRowsAhead(rowBefore(r, 1), rowBefore(r, 2), rowBefore(r, 3));
      for (const Nonzero& e : rowsByIndex_[r]->row()) {
        const auto j = static_cast<size_t>(columnOf(*e.var));
        if (fill[j] == columnStart_[j + 1])
          raise(ErrorKind::LogicError, "column {} holds more coefficients than it counts",
                e.var->name());
        columnMajor_[fill[j]++] = {static_cast<int32_t>(r), e.coef};
      }
    }
    for (size_t j = 0; j < count; ++j)
      if (fill[j] != columnStart_[j + 1])
        raise(ErrorKind::LogicError, "column {} holds fewer coefficients than it counts",
              columnNames_[j]);
  }

  // The row `back` places before row r in index order, or null.
  const Cons* rowBefore(size_t r, size_t back) const {
    return r >= back ? rowsByIndex_[r - back] : nullptr;
  }

  // The coefficients of column j, by row index from the greatest down, into
  // column_: transposed, or read from the variable's column list, which
  // lists them so unless a row was refilled after newer rows were made.
  void gatherColumn(const Var& var, size_t j) {
    column_.clear();
    if (sharedColumns_)
      column_.assign(&columnMajor_[columnStart_[j]], &columnMajor_[columnStart_[j + 1]]);
    else
      gatherOwnColumn(var);
    addIndicatorEntries(static_cast<int32_t>(j));
  }

  void gatherOwnColumn(const Var& var) {
    bool descending = true;
    for (const Nonzero& e : var.column()) {
      const int32_t r = e.row->index();
      descending = descending && (column_.empty() || r < column_.back().index);
      column_.push_back({r, e.coef});
    }
    if (!descending) sortColumn();
  }

  void sortColumn() {
    std::stable_sort(column_.begin(), column_.end(),
                     [](const Coefficient& a, const Coefficient& b) { return a.index > b.index; });
  }

  // Column j's terms k z of big-M rows, each added to the column's entry in
  // that row when it has one (z in its own row's body).
  void addIndicatorEntries(int32_t j) {
    auto at =
        std::lower_bound(indicatorEntries_.begin(), indicatorEntries_.end(), j,
                         [](const IndicatorEntry& e, int32_t column) { return e.column < column; });
    if (at == indicatorEntries_.end() || at->column != j) return;
    for (; at != indicatorEntries_.end() && at->column == j; ++at) {
      auto same = std::find_if(column_.begin(), column_.end(),
                               [&](const Coefficient& c) { return c.index == at->row; });
      if (same != column_.end())
        same->coef += at->coef;
      else
        column_.push_back({at->row, at->coef});
    }
    sortColumn();
  }

  // --- lines -------------------------------------------------------------------

  // " c1c2 first     second  " and a line end.
  void shortLine(char c1, char c2, std::string_view first, std::string_view second) {
    char* at = lineStart(c1, c2, first, second, 1);
    *at++ = '\n';
    out_.commit(at);
  }
  // The short line's fields, then "  " and the number.
  void longLine(char c1, char c2, std::string_view first, std::string_view second, double value) {
    char* at = lineStart(c1, c2, first, second, 3 + kNumberTextRoom);
    *at++ = ' ';
    *at++ = ' ';
    at = formatGeneral(at, value, kMpsPrecision);
    *at++ = '\n';
    out_.commit(at);
  }
  // Writes the fields into the buffer with `rest` bytes of room after them.
  char* lineStart(char c1, char c2, std::string_view first, std::string_view second, size_t rest) {
    char* at = out_.reserve(4 + std::max<size_t>(first.size(), 8) + 2 +
                            std::max<size_t>(second.size(), 8) + rest);
    at[0] = ' ';
    at[1] = c1;
    at[2] = c2;
    at[3] = ' ';
    at = padded(at + 4, first);
    *at++ = ' ';
    *at++ = ' ';
    return padded(at, second);
  }
  // "%-8s": the name, then blanks up to 8 characters.
  static char* padded(char* at, std::string_view name) {
    std::memcpy(at, name.data(), name.size());
    at += name.size();
    if (name.size() < 8) {
      std::memset(at, ' ', 8 - name.size());
      at += 8 - name.size();
    }
    return at;
  }

  // --- sections ----------------------------------------------------------------

  std::string_view rowName(const Cons& cons) const {
    return rowNames_[static_cast<size_t>(cons.index())];
  }

  void writeRows() {
    out_.put("ROWS\n");
    shortLine('N', ' ', kObjectiveRow, "");
    for (const Cons* cons : order_.constraints) {
      if (!isRowOfFile(*cons)) continue;
      const BoundKind kind = cons->boundKind();
      hasRanges_ = hasRanges_ || kind == kRangeBounds;
      const char type = kind == kLowerOnly ? 'G' : kind == kUpperOnly ? 'L' : 'E';
      shortLine(type, ' ', rowName(*cons), "");
    }
    // Without coefficients: 0 >= 1.
    if (anyEmpty_) shortLine('G', ' ', kEmptyRangeRow, "");
  }

  // Runs of integer and binary columns stand between INTORG and INTEND markers.
  void writeColumns() {
    out_.put("COLUMNS\n");
    bool inIntegerRun = false;
    for (const Var* var : order_.variables) {
      if (!isColumnOfFile(*var)) continue;
      const auto j = static_cast<size_t>(var->index());
      const std::string_view name = columnNames_[j];
      const bool integer = var->varClass() == kInteger || var->varClass() == kBinary;
      if (integer != inIntegerRun) {
        marker(integer ? "'INTORG'" : "'INTEND'");
        inIntegerRun = integer;
      }
      gatherColumn(*var, j);
      const double objectiveCoef = objectiveCoefs_[j];
      // A column without any coefficient still needs a line, or readers
      // refuse its bounds.
      if (objectiveCoef != 0 || column_.empty())
        longLine(' ', ' ', name, kObjectiveRow, objectiveCoef);
      for (const Coefficient& c : column_)
        longLine(' ', ' ', name, rowNames_[static_cast<size_t>(c.index)], c.coef);
    }
    if (inIntegerRun) marker("'INTEND'");
  }

  // MARKER and 'MARKER' in fields 2 and 3, the marker word in field 5
  // (column 40): fixed-format readers want field 4 blank.
  void marker(std::string_view which) {
    out_.put("    MARKER    'MARKER'                 ");
    out_.put(which);
    out_.put('\n');
  }

  void writeRhs() {
    out_.put("RHS\n");
    if (objective_ && objective_->constant() != 0)
      longLine(' ', ' ', "RHS", kObjectiveRow, -objective_->constant());
    for (const Cons* cons : order_.constraints) {
      if (!isRowOfFile(*cons)) continue;
      const BoundKind kind = cons->boundKind();
      double rhs = kind == kLowerOnly || kind == kRangeBounds ? cons->lower() : cons->upper();
      if (cons->indicatorVar()) rhs = bigMForm(*cons, "MPS").row.rhs;
      if (rhs != 0) longLine(' ', ' ', "RHS", rowName(*cons), rhs);
    }
    if (anyEmpty_) longLine(' ', ' ', "RHS", kEmptyRangeRow, 1);
  }

  void writeRanges() {
    if (!hasRanges_) return;
    out_.put("RANGES\n");
    for (const Cons* cons : order_.constraints) {
      if (!isRowOfFile(*cons) || cons->boundKind() != kRangeBounds) continue;
      longLine(' ', ' ', "RNG", rowName(*cons), cons->upper() - cons->lower());
    }
  }

  void writeBounds() {
    out_.put("BOUNDS\n");
    for (const Var* var : order_.variables)
      if (isColumnOfFile(*var)) writeBounds(*var, columnNames_[static_cast<size_t>(var->index())]);
  }

  // Classes 3 and 4 count as continuous. Integer and binary bounds come
  // rounded, so a fixed value is whole.
  void writeBounds(const Var& var, std::string_view column) {
    const bool binary = var.varClass() == kBinary;
    const bool integer = var.varClass() == kInteger;
    const ColumnBounds written = writtenBounds(var);
    const char second = integer ? 'I' : 'O';
    const char upperSecond = integer ? 'I' : 'P';
    switch (written.kind) {
      case kNoFiniteBound:
        bound('M', 'I', column);
        bound('P', 'L', column);
        return;
      case kLowerOnly:
        if (binary)
          bound('B', 'V', column, written.lower);
        else
          bound('L', second, column, written.lower);
        bound('P', 'L', column);
        return;
      case kUpperOnly:
        bound('M', 'I', column);
        if (binary)
          bound('B', 'V', column, written.upper);
        else
          bound('U', upperSecond, column, written.upper);
        return;
      case kRangeBounds:
        if (binary) {
          bound('B', 'V', column, 1);
        } else {
          bound('L', second, column, written.lower);
          bound('U', upperSecond, column, written.upper);
        }
        return;
      case kEqualBounds:
        bound('F', 'X', column, written.lower);
        return;
    }
  }

  void bound(char c1, char c2, std::string_view column) { shortLine(c1, c2, "BOUND", column); }
  void bound(char c1, char c2, std::string_view column, double value) {
    longLine(c1, c2, "BOUND", column, value);
  }

  void writeSos() {
    if (!model_.hasSos()) return;
    out_.put("SOS\n");
    for (const auto& [name, sos] : model_.sosSets()) {
      shortLine('S', sos->type() == 1 ? '1' : '2', name, "");
      for (const SosMember& member : sos->members())
        longLine(' ', ' ', "", columnNames_[static_cast<size_t>(columnOf(*member.var))],
                 member.weight);
    }
  }

  FlatModel& model_;
  const RecordOrder order_;
  OutputBuffer out_;
  const Obj* objective_ = nullptr;
  bool hasRanges_ = false;

  NameTable columnNames_;
  std::vector<bool> defined_;  // by index: whether the column is a defined variable
  bool anyDefined_ = false;
  bool anyEmpty_ = false;  // whether an integer column has no whole value
  std::vector<double> objectiveCoefs_;  // by index

  NameTable rowNames_;
  std::vector<const Cons*> rowsByIndex_;
  // The indicator terms of big-M rows, by column.
  struct IndicatorEntry {
    int32_t column;
    int32_t row;
    double coef;
  };
  std::vector<IndicatorEntry> indicatorEntries_;

  // Columns are read from their entry lists, unless a column or a row is
  // shared with another store (sharedColumns_): then transpose() gathers
  // them, column j in columnMajor_[columnStart_[j], columnStart_[j + 1]).
  bool sharedColumns_ = false;
  std::vector<size_t> columnStart_;
  std::unique_ptr<Coefficient[]> columnMajor_;
  std::vector<Coefficient> column_;  // the column being written
};

}  // namespace

void writeMps(FlatModel& model, AtomicFile& file, const std::string& comment) {
  MpsWriter(model, file).write(comment);
}

}  // namespace core
