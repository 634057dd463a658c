// The name-map, start-value and priority files.
#include "writers/SideFiles.h"

#include <algorithm>
#include <vector>

#include "algebra/FlatModel.h"
#include "writers/OutputBuffer.h"
#include "writers/SolverNames.h"

namespace core {

namespace {

// Writes the text files that go with a solver file: a map from solver names to model names, the
// start values and the priorities. Each writer renumbers the model before it builds the name
// table, because a record's index is what picks its entry there. Start values and priorities share
// writeStartLines, which differs between them by one column and gets its variables from
// forEachStartVariable. Output collects in an OutputBuffer that each writer flushes as its last
// step.
constexpr int kFixedValuePrecision = 16;
constexpr int kStartValuePrecision = 10;

// The variables that have a coefficient in some constraint, by index.
std::vector<bool> variablesInRows(const RecordOrder& order) {
  // One flag per variable, so order.variables has to cover each index met in the rows.
  // tablePosition raises a LogicError for an index outside the table, where a plain subscript
  // would write out of bounds.
  std::vector<bool> inRows(order.variables.size(), false);
  for (const Cons* cons : order.constraints)
    for (const Nonzero& e : cons->row())
      inRows[tablePosition(e.var->index(), inRows.size())] = true;
  return inRows;
}

// "* comment" (when given) and "NAME        %8.8s".
void header(OutputBuffer& out, const FlatModel& model, const std::string& comment) {
  if (!comment.empty()) {
    out.put("* ");
    out.put(comment);
    out.put('\n');
  }
  const std::string_view name = std::string_view(model.name()).substr(0, 8);
  out.put("NAME        ");
  // The name was cut to eight characters above, so this subtraction cannot wrap below zero. "diet"
  // gets four blanks in front, and "transport" is written as "transpor".
  out.blanks(8 - name.size());
  out.put(name);
  out.put('\n');
}

// Calls `line(var, solver name)` for every variable with a column in the file
// and a coefficient in some constraint, in name order.
template <typename Line>
void forEachStartVariable(FlatModel& model, int32_t code, Line&& line) {
  // Must come before the order, the names and the flags are built: all three are matched through
  // var->index(), which renumbering may change.
  model.renumber();
  const RecordOrder order(model);
  const SolverNameTable names = solverNameTable(order, model.nameWidth(code));
  const std::vector<bool> inRows = variablesInRows(order);
  for (const Var* var : order.variables) {
    const auto j = static_cast<size_t>(var->index());
    // A variable with a definition has no column. One that appears in no constraint is left out
    // here too, although writeNameMap does list it.
    if (!var->definition() && inRows[j]) line(*var, names.variables[j]);
  }
}

// Leaves the line open, without a newline, because the caller may still add a value: the bound of
// a fixed variable or the scale factor of a row.
void mapLine(OutputBuffer& out, const std::string& prefix, char kind, int32_t index, size_t width,
             std::string_view solverName, const std::string& modelName) {
  out.put(prefix);
  out.put('\t');
  out.put(kind);
  out.put(' ');
  out.integerRight(index, 7);
  out.put('\t');
  out.padded(solverName, width);
  out.put("\t\"");
  out.put(modelName);
  out.put('"');
}

// The header, then "    name  value" for every start variable, with the
// priority 0 before the value in the priorities file, and "ENDATA".
void writeStartLines(FlatModel& model, AtomicFile& file, int32_t code, const std::string& comment,
                     bool priorities) {
  // Without the lower limit a width of 0 would give -1, which turns into a huge number as size_t.
  const size_t padding = static_cast<size_t>(std::max(model.nameWidth(code) - 1, 0));
  OutputBuffer out(file);
  header(out, model, comment);
  forEachStartVariable(model, code, [&](const Var& var, std::string_view name) {
    out.put("    ");
    out.padded(name, padding);
    out.put("  ");
    if (priorities) {
      out.integerRight(0, 8);
      out.put("  ");
    }
    out.scientific(var.init(), kStartValuePrecision);
    out.put('\n');
  });
  out.put("ENDATA\n");
  out.flush();
}

}  // namespace

void writeNameMap(FlatModel& model, AtomicFile& file, int32_t code, const std::string& prefix) {
  model.renumber();
  const int32_t width = model.nameWidth(code);
  const SolverNameTable names = solverNameTable(model, width);
  const size_t padding = static_cast<size_t>(std::max(width - 1, 0));
  OutputBuffer out(file);
  for (const auto& [name, var] : model.variables()) {
    if (var->definition()) continue;
    mapLine(out, prefix, 'v', var->index(), padding,
            names.variables[static_cast<size_t>(var->index())], name);
    // Only a fixed variable gets this extra column: bounds 5 and 5 add the value 5, while with
    // bounds 0 and 5 the line ends after the model name.
    if (var->lower() == var->upper()) {
      out.put('\t');
      out.scientific(var->lower(), kFixedValuePrecision);
    }
    out.put('\n');
  }
  for (const auto& [name, cons] : model.constraints()) {
    // Constraints have a name table and indices of their own, so the same index can stand on a 'v'
    // line and on a 'c' line; the letter tells them apart.
    mapLine(out, prefix, 'c', cons->index(), padding,
            names.constraints[static_cast<size_t>(cons->index())], name);
    // The scale factor: rows are never scaled, so it stays 0.
    out.put('\t');
    out.scientific(0.0, kFixedValuePrecision);
    out.put('\n');
  }
  out.flush();
}

void writeStartValues(FlatModel& model, AtomicFile& file, int32_t code,
                      const std::string& comment) {
  writeStartLines(model, file, code, comment, false);
}

void writePriorities(FlatModel& model, AtomicFile& file, int32_t code, const std::string& comment) {
  // The start value still follows the priority on each line, so this file has the start-value
  // layout plus one column.
  writeStartLines(model, file, code, comment, true);
}

void writeNameMapDefault(FlatModel& model, AtomicFile& file, int32_t code) {
  writeNameMap(model, file, code, "qarn");
}

void writeStartValuesDefault(FlatModel& model, AtomicFile& file, int32_t code) {
  // The comment is not empty, so the file opens with the line "* QARN" ahead of NAME.
  writeStartValues(model, file, code, "QARN");
}

void writePrioritiesDefault(FlatModel& model, AtomicFile& file, int32_t code) {
  writePriorities(model, file, code, "QARN");
}

}  // namespace core
