// The MPS writer: the linear part of the flat model as a fixed-field MPS
// file. Rows and columns are named once per write (the name tables); the
// coefficients of each column come from walking the rows once.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "algebra/FlatModel.h"
#include "algebra/ModelWriters.h"
#include "algebra/Term.h"
#include "values/Exception.h"
#include "writers/DroppedParts.h"
#include "writers/OutputBuffer.h"
#include "writers/SolverNames.h"

namespace core {

namespace {

constexpr std::string_view kObjectiveRow = "OBJROW";
constexpr int kMpsPrecision = 12;

struct ColumnEntry {
  int32_t row;
  double coef;
};

// Every variable's coefficients, by the variable's index: entries
// [start[j], start[j + 1]) of column j, the newest row first (rows are
// numbered in the order they were made, and a column lists its rows newest first).
struct ColumnTable {
  std::vector<size_t> start;
  std::vector<ColumnEntry> entries;
};

ColumnTable transposeRows(const std::vector<const Cons*>& rowsByIndex, size_t columnCount) {
  ColumnTable table;
  table.start.assign(columnCount + 1, 0);
  for (const Cons* cons : rowsByIndex)
    for (const Nonzero& e : cons->row()) ++table.start[tablePosition(e.var->index(), columnCount) + 1];
  for (size_t j = 0; j < columnCount; ++j) table.start[j + 1] += table.start[j];
  table.entries.resize(table.start[columnCount]);
  std::vector<size_t> next(table.start.begin(), table.start.end() - 1);
  for (size_t r = rowsByIndex.size(); r-- > 0;)
    for (const Nonzero& e : rowsByIndex[r]->row())
      table.entries[next[static_cast<size_t>(e.var->index())]++] = {static_cast<int32_t>(r), e.coef};
  return table;
}

// The highest degree among the parts of a row or objective that a linear
// file leaves out: quadratic entries, the nonlinear term and coefficients of
// variables defined by a term (whose definition the file cannot state).
template <typename Row>
std::optional<int32_t> droppedDegree(const Row& row) {
  std::optional<int32_t> degree;
  auto note = [&degree](int32_t d) { degree = std::max(degree.value_or(d), d); };
  if (!row.quadratics().empty()) note(2);
  if (row.nonlinear() && row.nonlinear()->monoCount() > 0) note(row.nonlinear()->degree());
  for (const auto& e : row.row())
    if (e.var->definition()) note(e.var->definition()->degree());
  return degree;
}

bool isIntegral(double x) { return std::ceil(x) == std::floor(x); }

class MpsWriter {
 public:
  MpsWriter(FlatModel& model, std::FILE* file) : model_(model), out_(file) {}

  void write(const std::string& comment) {
    out_.put(comment);
    out_.put("NAME          ");
    if (model_.name().size() < 8) out_.blanks(8 - model_.name().size());
    out_.put(model_.name());
    out_.put('\n');
    if (model_.objectives().size() >= 2)
      raise(ErrorKind::IOWriteError, "MPS does not support multiple objectives");
    objective_ = model_.objectives().empty() ? nullptr : model_.objectives().begin()->second.get();
    out_.put("OBJSENSE\n");
    out_.put(!objective_ || objective_->sense() == Obj::kMaximize ? "    MAX\n" : "    MIN\n");

    makeTables();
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
  // " c1c2 first     second  " and a line end.
  void shortLine(char c1, char c2, std::string_view first, std::string_view second) {
    lineStart(c1, c2, first, second);
    out_.put('\n');
  }
  // The short line's fields, then "  " and the number.
  void longLine(char c1, char c2, std::string_view first, std::string_view second, double value) {
    lineStart(c1, c2, first, second);
    out_.put("  ");
    out_.general(value, kMpsPrecision);
    out_.put('\n');
  }
  void lineStart(char c1, char c2, std::string_view first, std::string_view second) {
    out_.put(' ');
    out_.put(c1);
    out_.put(c2);
    out_.put(' ');
    out_.padded(first, 8);
    out_.put("  ");
    out_.padded(second, 8);
  }

  void makeTables() {
    const size_t rowCount = model_.constraints().size();
    rowsByIndex_.assign(rowCount, nullptr);
    for (const auto& [name, cons] : model_.constraints())
      rowsByIndex_[tablePosition(cons->index(), rowCount)] = cons.get();
    rowNames_ = mpsRowNames(model_);
    columns_ = mpsColumnNames(model_);
    columnNames_.assign(columns_.size(), nullptr);
    for (const auto& [name, var] : columns_)
      columnNames_[tablePosition(var->index(), columns_.size())] = &name;
    objectiveCoefs_.assign(columns_.size(), 0.0);
    if (objective_)
      for (const NonzeroObj& e : objective_->row())
        objectiveCoefs_[tablePosition(e.var->index(), columns_.size())] = e.coef;
    byColumn_ = transposeRows(rowsByIndex_, columns_.size());
  }

  void writeRows() {
    if (objective_)
      if (auto degree = droppedDegree(*objective_))
        warnDroppedPart(FileFormat::Mps, true, objective_->name(), *degree);
    out_.put("ROWS\n");
    shortLine('N', ' ', kObjectiveRow, "");
    for (const auto& [name, cons] : model_.constraints()) {
      if (auto degree = droppedDegree(*cons)) warnDroppedPart(FileFormat::Mps, false, name, *degree);
      if (cons->row().empty()) continue;
      const BoundKind kind = cons->boundKind();
      hasRanges_ = hasRanges_ || kind == kRangeBounds;
      const char type = kind == kLowerOnly ? 'G' : kind == kUpperOnly ? 'L' : 'E';
      shortLine(type, ' ', rowNames_[static_cast<size_t>(cons->index())], "");
    }
  }

  // Runs of integer and binary columns stand between INTORG and INTEND markers.
  void writeColumns() {
    out_.put("COLUMNS\n");
    bool inIntegerRun = false;
    for (const auto& [name, var] : columns_) {
      const bool integer = var->varClass() == kInteger || var->varClass() == kBinary;
      if (integer != inIntegerRun) {
        marker(integer ? "'INTORG'" : "'INTEND'");
        inIntegerRun = integer;
      }
      const auto j = static_cast<size_t>(var->index());
      const double objectiveCoef = objectiveCoefs_[j];
      const size_t first = byColumn_.start[j];
      const size_t last = byColumn_.start[j + 1];
      // A column without any coefficient still needs a line, or readers
      // refuse its bounds.
      if (objectiveCoef != 0 || first == last) longLine(' ', ' ', name, kObjectiveRow, objectiveCoef);
      for (size_t k = first; k < last; ++k) {
        const ColumnEntry& e = byColumn_.entries[k];
        longLine(' ', ' ', name, rowNames_[static_cast<size_t>(e.row)], e.coef);
      }
    }
    if (inIntegerRun) marker("'INTEND'");
  }

  void marker(std::string_view which) {
    lineStart(' ', ' ', "MARKER", "'MARKER'");
    out_.put("  ");
    out_.put(which);
    out_.put('\n');
  }

  void writeRhs() {
    out_.put("RHS\n");
    if (objective_ && objective_->constant() != 0)
      longLine(' ', ' ', "RHS", kObjectiveRow, -objective_->constant());
    for (const auto& [name, cons] : model_.constraints()) {
      if (cons->row().empty()) continue;
      const BoundKind kind = cons->boundKind();
      const double rhs = kind == kLowerOnly || kind == kRangeBounds ? cons->lower() : cons->upper();
      if (rhs != 0) longLine(' ', ' ', "RHS", rowNames_[static_cast<size_t>(cons->index())], rhs);
    }
  }

  void writeRanges() {
    if (!hasRanges_) return;
    out_.put("RANGES\n");
    for (const auto& [name, cons] : model_.constraints())
      if (!cons->row().empty() && cons->boundKind() == kRangeBounds)
        longLine(' ', ' ', "RNG", rowNames_[static_cast<size_t>(cons->index())],
                 cons->upper() - cons->lower());
  }

  void writeBounds() {
    out_.put("BOUNDS\n");
    for (const auto& [name, var] : columns_) writeBounds(*var, name);
  }

  // Classes 3 and 4 count as continuous.
  void writeBounds(const Var& var, std::string_view column) {
    const bool binary = var.varClass() == kBinary;
    const bool integer = var.varClass() == kInteger;
    const char second = integer ? 'I' : 'O';
    const char upperSecond = integer ? 'I' : 'P';
    switch (var.boundKind()) {
      case kNoFiniteBound:
        bound('M', 'I', column);
        bound('P', 'L', column);
        return;
      case kLowerOnly:
        if (binary) bound('B', 'V', column, var.lower());
        else bound('L', second, column, var.lower());
        bound('P', 'L', column);
        return;
      case kUpperOnly:
        bound('M', 'I', column);
        if (binary) bound('B', 'V', column, var.upper());
        else bound('U', upperSecond, column, var.upper());
        return;
      case kRangeBounds:
        if (binary) {
          bound('B', 'V', column, 1);
        } else {
          bound('L', second, column, var.lower());
          bound('U', upperSecond, column, var.upper());
        }
        return;
      case kEqualBounds:
        if ((integer || binary) && !isIntegral(var.lower())) {
          std::fprintf(stderr,
                       "Warning: var value is fixed to %.12g(non-integral) but declared as "
                       "integer/binary.\n",
                       var.lower());
          bound('L', 'I', column, var.lower());
          bound('U', 'I', column, var.upper());
        } else {
          bound('F', 'X', column, var.lower());
        }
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
        longLine(' ', ' ', "",
                 *columnNames_[tablePosition(member.var->index(), columnNames_.size())],
                 member.weight);
    }
  }

  FlatModel& model_;
  OutputBuffer out_;
  const Obj* objective_ = nullptr;
  bool hasRanges_ = false;
  std::vector<const Cons*> rowsByIndex_;
  std::vector<std::string> rowNames_;
  std::vector<std::pair<std::string, VarPtr>> columns_;
  std::vector<const std::string*> columnNames_;
  std::vector<double> objectiveCoefs_;
  ColumnTable byColumn_;
};

}  // namespace

void writeMps(FlatModel& model, std::FILE* file, const std::string& comment) {
  MpsWriter(model, file).write(comment);
}

}  // namespace core
