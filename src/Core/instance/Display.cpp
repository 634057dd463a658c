// Printing a symbol's description and the primal solution of a model instance.
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "instance/ModelInstance.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/Symbol.h"
#include "values/TextSink.h"

namespace core {

namespace {

constexpr size_t kMaxNameWidth = 24;

struct SolutionRow {
  std::string name;
  double value;
  bool isInt;
};

// One row per index 0..n-1: the first variable in name order with that
// index, unless it is auxiliary. Built through one pass over the variables.
std::vector<SolutionRow> solutionRows(const FlatModel& model) {
  const size_t count = model.variables().size();
  std::vector<const Var*> byIndex(count, nullptr);
  for (const auto& [name, var] : model.variables()) {
    checkStatementInterrupt();
    const int32_t index = var->index();
    if (index >= 0 && static_cast<size_t>(index) < count && !byIndex[static_cast<size_t>(index)])
      byIndex[static_cast<size_t>(index)] = var.get();
  }
  std::vector<SolutionRow> rows;
  for (const Var* var : byIndex) {
    checkStatementInterrupt();
    if (!var || var->isAuxiliary()) continue;
    const bool isInt = var->varClass() == kInteger || var->varClass() == kBinary;
    rows.push_back({var->displayName(), var->value(), isInt});
  }
  return rows;
}

}  // namespace

// Written as it is made, so that a Ctrl-C stops a long description.
void ModelInstance::display(const std::string& name) const {
  SymbolPtr symbol;
  if (!name.empty()) {
    symbol = symbols_.find(name);
    if (!symbol) raise(ErrorKind::NameError, "name `{}` is not defined", name);
  }
  TextSink sink(std::cout);
  if (symbol)
    symbol->writeText(sink, 1);
  else
    symbols_.writeAll(sink);
  sink += '\n';
  sink.flush();
  std::cout.flush();
}

void ModelInstance::displaySolution() const {
  if (!model_.solutionLoaded()) raise(ErrorKind::RuntimeError, "solution is not available");
  if (model_.variables().empty()) return;
  const std::vector<SolutionRow> rows = solutionRows(model_);
  size_t width = 0;
  for (const SolutionRow& row : rows) width = std::max(width, row.name.size());
  width = std::min(width, kMaxNameWidth);
  std::cout << "Primal Solution:\n" << std::flush;
  for (const SolutionRow& row : rows) {
    checkStatementInterrupt();
    std::string line = fmt::format("{:<{}} = ", row.name, width);
    line += row.isInt ? fmt::format("{:g}", row.value) : fmt::format("{:9.9e}", row.value);
    std::cout << line << '\n' << std::flush;
  }
}

}  // namespace core
