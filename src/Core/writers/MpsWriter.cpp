// The MPS writer: the linear part of the flat model as a fixed-field MPS
// file. One walk over the records gathers what the sections need into
// tables by index (names, bounds, coefficients), so every record and every
// coefficient of the store is visited once per write.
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

struct ColumnFill {
  size_t next;
  size_t end;
};

struct RowFacts {
  BoundKind kind = kNoFiniteBound;
  double lower = 0;
  double upper = 0;
  std::optional<int32_t> dropped;  // the degree of the parts the file leaves out
};

struct ColumnFacts {
  int32_t varClass = kContinuous;
  BoundKind kind = kNoFiniteBound;
  double lower = 0;
  double upper = 0;
  bool defined = false;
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
    if (model_.objectives().size() >= 2)
      raise(ErrorKind::IOWriteError, "MPS does not support multiple objectives");
    objective_ = model_.objectives().empty() ? nullptr : model_.objectives().begin()->second.get();
    // Minimising is every reader's default, and some readers refuse the
    // section: it is written only for a maximised objective.
    if (objective_ && objective_->sense() == Obj::kMaximize) out_.put("OBJSENSE\n    MAX\n");

    gatherColumns();
    gatherObjective();
    gatherRows();
    transpose();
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

  // Columns in name order: names (the rule of mpsColumnTable), the bounds
  // to write, and where each column's coefficients go in the column-major
  // table. Each empty integer column is reported here.
  void gatherColumns() {
    const size_t count = order_.variables.size();
    columnNames_ = NameTable(count);
    columns_.resize(count);
    columnOrder_.reserve(count);
    columnStart_.assign(count + 1, 0);
    std::string scratch;
    for (const Var* var : order_.variables) {
      assignMpsName(columnNames_, scratch, var->name(), var->index());
      const auto j = static_cast<size_t>(var->index());
      const ColumnBounds written =
          writtenBounds(var->varClass(), var->boundKind(), var->lower(), var->upper());
      if (written.empty) {
        warnEmptyColumn(var->name(), var->boundKind(), var->lower(), var->upper());
        anyEmpty_ = true;
      }
      columns_[j] = {var->varClass(), written.kind, written.lower, written.upper,
                     var->definition() != nullptr};
      anyDefined_ = anyDefined_ || columns_[j].defined;
      columnOrder_.push_back(static_cast<int32_t>(j));
      columnStart_[j + 1] = static_cast<size_t>(var->columnLength());
    }
    for (size_t j = 0; j < count; ++j) columnStart_[j + 1] += columnStart_[j];
  }

  // An index of the table, checked: the records must be numbered 0..n-1.
  int32_t columnOf(const Var& var) const {
    return static_cast<int32_t>(tablePosition(var.index(), columns_.size()));
  }

  void gatherObjective() {
    objectiveCoefs_.assign(columns_.size(), 0.0);
    if (!objective_) return;
    std::optional<int32_t> degree = nonlinearDegree(*objective_);
    for (const NonzeroObj& e : objective_->row()) {
      const int32_t j = columnOf(*e.var);
      objectiveCoefs_[static_cast<size_t>(j)] = e.coef;
      if (columns_[static_cast<size_t>(j)].defined)
        noteDegree(degree, e.var->definition()->degree());
    }
    if (degree) warnDroppedPart(FileFormat::Mps, true, objective_->name(), *degree);
  }

  // Rows in name order: names (the rule of mpsRowTable) and bounds by index.
  void gatherRows() {
    const size_t rowCount = order_.constraints.size();
    rowNames_ = emptyMpsRowTable(rowCount);
    rows_.resize(rowCount);
    rowsByIndex_.assign(rowCount, nullptr);
    rowOrder_.reserve(rowCount);
    allRowOrder_.reserve(rowCount);
    std::string scratch;
    for (const Cons* cons : order_.constraints) {
      const size_t r = tablePosition(cons->index(), rowCount);
      rows_[r] = {cons->boundKind(), cons->lower(), cons->upper(), nonlinearDegree(*cons)};
      rowsByIndex_[r] = cons;
      allRowOrder_.push_back(static_cast<int32_t>(r));
      if (cons->row().empty()) continue;
      assignMpsName(rowNames_, scratch, cons->name(), cons->index());
      rowOrder_.push_back(static_cast<int32_t>(r));
    }
  }

  // The column-major coefficients in one walk over the rows, the newest row
  // first (rows are numbered in the order they were made, and a column lists
  // its rows newest first); then a warning for each row that loses a part.
  void transpose() {
    const size_t total = columnStart_.back();
    columnMajor_.reset(new Coefficient[total]);
    // Where each column's next coefficient goes and where the column ends,
    // side by side: one memory access per coefficient.
    std::vector<ColumnFill> fill(columns_.size());
    for (size_t j = 0; j < fill.size(); ++j) fill[j] = {columnStart_[j], columnStart_[j + 1]};
    for (size_t r = rows_.size(); r-- > 0;) {
      prefetchRowsAhead(rowBefore(r, 1), rowBefore(r, 2), rowBefore(r, 3));
      for (const Nonzero& e : rowsByIndex_[r]->row()) {
        const auto j = static_cast<size_t>(columnOf(*e.var));
        ColumnFill& column = fill[j];
        if (column.next == column.end)
          raise(ErrorKind::LogicError, "column {} holds more coefficients than it counts",
                e.var->name());
        columnMajor_[column.next++] = {static_cast<int32_t>(r), e.coef};
        if (anyDefined_ && columns_[j].defined)
          noteDegree(rows_[r].dropped, e.var->definition()->degree());
      }
    }
    for (size_t j = 0; j < columns_.size(); ++j)
      if (fill[j].next != fill[j].end)
        raise(ErrorKind::LogicError, "column {} holds fewer coefficients than it counts",
              columnNames_[j]);
    for (int32_t r : allRowOrder_)
      if (const auto& degree = rows_[static_cast<size_t>(r)].dropped)
        warnDroppedPart(FileFormat::Mps, false, rowsByIndex_[static_cast<size_t>(r)]->name(),
                        *degree);
  }

  // The row `back` places before row r in index order, or null.
  const Cons* rowBefore(size_t r, size_t back) const {
    return r >= back ? rowsByIndex_[r - back] : nullptr;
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

  void writeRows() {
    out_.put("ROWS\n");
    shortLine('N', ' ', kObjectiveRow, "");
    for (int32_t r : rowOrder_) {
      const BoundKind kind = rows_[static_cast<size_t>(r)].kind;
      hasRanges_ = hasRanges_ || kind == kRangeBounds;
      const char type = kind == kLowerOnly ? 'G' : kind == kUpperOnly ? 'L' : 'E';
      shortLine(type, ' ', rowNames_[static_cast<size_t>(r)], "");
    }
    // Without coefficients: 0 >= 1.
    if (anyEmpty_) shortLine('G', ' ', kEmptyRangeRow, "");
  }

  // Runs of integer and binary columns stand between INTORG and INTEND markers.
  void writeColumns() {
    out_.put("COLUMNS\n");
    bool inIntegerRun = false;
    for (int32_t column : columnOrder_) {
      const auto j = static_cast<size_t>(column);
      const std::string_view name = columnNames_[j];
      const bool integer = columns_[j].varClass == kInteger || columns_[j].varClass == kBinary;
      if (integer != inIntegerRun) {
        marker(integer ? "'INTORG'" : "'INTEND'");
        inIntegerRun = integer;
      }
      const double objectiveCoef = objectiveCoefs_[j];
      const size_t first = columnStart_[j];
      const size_t last = columnStart_[j + 1];
      // A column without any coefficient still needs a line, or readers
      // refuse its bounds.
      if (objectiveCoef != 0 || first == last)
        longLine(' ', ' ', name, kObjectiveRow, objectiveCoef);
      for (size_t k = first; k < last; ++k) {
        const Coefficient& c = columnMajor_[k];
        longLine(' ', ' ', name, rowNames_[static_cast<size_t>(c.index)], c.coef);
      }
    }
    if (inIntegerRun) marker("'INTEND'");
  }

  void marker(std::string_view which) {
    out_.put("    MARKER    'MARKER'  ");
    out_.put(which);
    out_.put('\n');
  }

  void writeRhs() {
    out_.put("RHS\n");
    if (objective_ && objective_->constant() != 0)
      longLine(' ', ' ', "RHS", kObjectiveRow, -objective_->constant());
    for (int32_t r : rowOrder_) {
      const RowFacts& row = rows_[static_cast<size_t>(r)];
      const double rhs = row.kind == kLowerOnly || row.kind == kRangeBounds ? row.lower : row.upper;
      if (rhs != 0) longLine(' ', ' ', "RHS", rowNames_[static_cast<size_t>(r)], rhs);
    }
    if (anyEmpty_) longLine(' ', ' ', "RHS", kEmptyRangeRow, 1);
  }

  void writeRanges() {
    if (!hasRanges_) return;
    out_.put("RANGES\n");
    for (int32_t r : rowOrder_) {
      const RowFacts& row = rows_[static_cast<size_t>(r)];
      if (row.kind == kRangeBounds)
        longLine(' ', ' ', "RNG", rowNames_[static_cast<size_t>(r)], row.upper - row.lower);
    }
  }

  void writeBounds() {
    out_.put("BOUNDS\n");
    for (int32_t column : columnOrder_) {
      const auto j = static_cast<size_t>(column);
      writeBounds(columns_[j], columnNames_[j]);
    }
  }

  // Classes 3 and 4 count as continuous. Integer and binary bounds come
  // rounded, so a fixed value is whole.
  void writeBounds(const ColumnFacts& var, std::string_view column) {
    const bool binary = var.varClass == kBinary;
    const bool integer = var.varClass == kInteger;
    const char second = integer ? 'I' : 'O';
    const char upperSecond = integer ? 'I' : 'P';
    switch (var.kind) {
      case kNoFiniteBound:
        bound('M', 'I', column);
        bound('P', 'L', column);
        return;
      case kLowerOnly:
        if (binary)
          bound('B', 'V', column, var.lower);
        else
          bound('L', second, column, var.lower);
        bound('P', 'L', column);
        return;
      case kUpperOnly:
        bound('M', 'I', column);
        if (binary)
          bound('B', 'V', column, var.upper);
        else
          bound('U', upperSecond, column, var.upper);
        return;
      case kRangeBounds:
        if (binary) {
          bound('B', 'V', column, 1);
        } else {
          bound('L', second, column, var.lower);
          bound('U', upperSecond, column, var.upper);
        }
        return;
      case kEqualBounds:
        bound('F', 'X', column, var.lower);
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
  std::vector<ColumnFacts> columns_;  // by index
  bool anyDefined_ = false;           // whether a column is a defined variable
  bool anyEmpty_ = false;             // whether an integer column has no whole value
  std::vector<int32_t> columnOrder_;  // indices in name order
  std::vector<double> objectiveCoefs_;

  NameTable rowNames_;
  std::vector<RowFacts> rows_;  // by index
  std::vector<const Cons*> rowsByIndex_;
  std::vector<int32_t> rowOrder_;     // indices of the rows with coefficients, in name order
  std::vector<int32_t> allRowOrder_;  // indices of all constraints, in name order

  std::vector<size_t> columnStart_;             // column j: [columnStart_[j], columnStart_[j + 1])
  std::unique_ptr<Coefficient[]> columnMajor_;  // row indices, column by column
};

}  // namespace

void writeMps(FlatModel& model, AtomicFile& file, const std::string& comment) {
  MpsWriter(model, file).write(comment);
}

}  // namespace core
