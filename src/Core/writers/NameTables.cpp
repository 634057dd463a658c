// The per-write name tables of the MPS and LP writers. Names are given in
// the records' name order; a record whose name is already taken gets "@@" and
// its index appended until the name is free, so no two rows and no two
// columns of a file share a name.
#include <string>

#include "algebra/FlatModel.h"
#include "values/Exception.h"
#include "writers/IntegerBounds.h"
#include "writers/SolverNames.h"

namespace core {

NameTable emptyMpsRowTable(size_t count) {
  NameTable table(count);
  table.reserve("OBJROW");
  table.reserve(kEmptyRangeRow);
  return table;
}

void assignMpsName(NameTable& table, std::string& scratch, std::string_view name, int32_t index) {
  mpsName(scratch, name);
  table.assignUnique(index, scratch);
}

NameTable mpsColumnTable(const VariableOrder& variables) {
  NameTable table(variables.size());
  std::string scratch;
  for (const Var* var : variables) assignMpsName(table, scratch, var->name(), var->index());
  return table;
}

NameTable mpsRowTable(const ConstraintOrder& constraints) {
  NameTable table = emptyMpsRowTable(constraints.size());
  std::string scratch;
  for (const Cons* cons : constraints)
    if (!cons->row().empty()) assignMpsName(table, scratch, cons->name(), cons->index());
  return table;
}

std::vector<std::pair<std::string, VarPtr>> mpsColumnNames(const FlatModel& model) {
  const RecordOrder order(model);
  const NameTable table = mpsColumnTable(order.variables);
  std::vector<std::pair<std::string, VarPtr>> columns;
  columns.reserve(order.variables.size());
  for (const auto& [name, var] : model.variables())
    columns.emplace_back(std::string(table[static_cast<size_t>(var->index())]), var);
  return columns;
}

std::vector<std::string> mpsRowNames(const FlatModel& model) {
  const NameTable table = mpsRowTable(RecordOrder(model).constraints);
  std::vector<std::string> rows;
  rows.reserve(table.size());
  for (size_t i = 0; i < table.size(); ++i) rows.emplace_back(table[i]);
  return rows;
}

namespace {

template <typename Order>
NameTable solverNames(const Order& records, int32_t width) {
  NameTable table(records.size());
  std::string name;
  for (const auto* record : records) {
    solverName(name, width, record->name(), record->index());
    if (name.empty())
      raise(ErrorKind::IOWriteError, "mps writer error when generate name, related name: {}",
            record->name());
    lpSafeChars(name);
    table.assignUnique(record->index(), name);
  }
  return table;
}

}  // namespace

SolverNameTable solverNameTable(const RecordOrder& order, int32_t width) {
  return {solverNames(order.variables, width), solverNames(order.constraints, width)};
}

SolverNameTable solverNameTable(const FlatModel& model, int32_t width) {
  return solverNameTable(RecordOrder(model), width);
}

}  // namespace core
