// Reading a solver's solution file into the records of the model. The whole
// file is parsed and checked against the written model first, so a failure
// leaves every record as it was.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "instance/Console.h"
#include "instance/KnownSolvers.h"
#include "instance/ModelInstance.h"
#include "instance/SolutionFiles.h"
#include "instance/SolutionReader.h"
#include "values/Exception.h"
#include "values/Symbol.h"
#include "writers/SolverNames.h"

namespace core {

namespace {

constexpr double kIntMax = 2147483647.0;
constexpr double kIntMin = -2147483648.0;

bool isDiscrete(const Var& var) { return var.varClass() == kInteger || var.varClass() == kBinary; }
bool fitsInt(double value) { return value >= kIntMin && value <= kIntMax; }

// The records of the written model by their numbers in the solution file.
struct RecordTables {
  std::vector<VarPtr> columns;
  std::vector<ConsPtr> rows;
  std::vector<ObjPtr> objectives;
  // The number a suffix uses for a record, -1 for none.
  int64_t (*varNumber)(const Var&);
  int64_t (*consNumber)(const Cons&);
};

int64_t nlColumnOf(const Var& var) { return var.isAuxiliary() ? -1 : var.nlPosition(); }
int64_t nlRowOf(const Cons& cons) { return cons.nlPosition(); }
int64_t modelIndexOfVar(const Var& var) { return var.index(); }
int64_t modelIndexOfCons(const Cons& cons) { return cons.index(); }

std::vector<ObjPtr> objectivesInOrder(const FlatModel& model) {
  std::vector<ObjPtr> objectives;
  for (const auto& [name, obj] : model.objectives()) objectives.push_back(obj);
  std::stable_sort(objectives.begin(), objectives.end(),
                   [](const ObjPtr& a, const ObjPtr& b) { return a->index() < b->index(); });
  return objectives;
}

// Columns are the variables that are not auxiliary, rows every constraint,
// each placed at the number the NL writer gave it.
RecordTables nlTables(const FlatModel& model) {
  RecordTables tables{{}, {}, objectivesInOrder(model), nlColumnOf, nlRowOf};
  const auto columnCount = std::count_if(model.variables().begin(), model.variables().end(),
                                         [](const auto& entry) { return !entry.second->isAuxiliary(); });
  tables.columns.resize(static_cast<size_t>(columnCount));
  for (const auto& [name, var] : model.variables()) {
    const int64_t column = nlColumnOf(*var);
    if (column >= 0 && column < columnCount && !tables.columns[static_cast<size_t>(column)])
      tables.columns[static_cast<size_t>(column)] = var;
  }
  // Rows the file holds past the model's own have no record.
  tables.rows.resize(model.constraints().size() + static_cast<size_t>(model.extraNlRows()));
  for (const auto& [name, cons] : model.constraints()) {
    const int64_t row = cons->nlPosition();
    if (row >= 0 && row < static_cast<int64_t>(tables.rows.size()) &&
        !tables.rows[static_cast<size_t>(row)])
      tables.rows[static_cast<size_t>(row)] = cons;
  }
  return tables;
}

// The MPS route numbers records by their model index.
RecordTables modelIndexTables(const FlatModel& model) {
  RecordTables tables{{}, {}, objectivesInOrder(model), modelIndexOfVar, modelIndexOfCons};
  tables.columns.resize(model.variables().size());
  tables.rows.resize(model.constraints().size());
  return tables;
}

[[noreturn]] void failAt(const std::string& file, int64_t line, const std::string& problem) {
  raise(ErrorKind::IOReadError, "{}:{}: {}", file, line, problem);
}

bool namesAnObjective(const ObjectiveResult& result, const RecordTables& tables) {
  return result.objective >= 0 && result.objective < static_cast<int64_t>(tables.objectives.size());
}

// Objective number 0 is what a solver writes for a model without objectives.
bool namesNone(const ObjectiveResult& result, const RecordTables& tables) {
  return result.objective == 0 && tables.objectives.empty();
}

void checkSuffixes(const std::string& file, const SolutionSuffixes& suffixes,
                   const RecordTables& tables) {
  const int64_t limits[4] = {static_cast<int64_t>(tables.columns.size()),
                             static_cast<int64_t>(tables.rows.size()),
                             static_cast<int64_t>(tables.objectives.size()), 1};
  for (const SuffixBlock& block : suffixes.blocks) {
    const int64_t limit = limits[block.kind & 3];
    for (size_t i = 0; i < block.values.size(); ++i) {
      const int64_t index = block.values[i].first;
      if (index < 0 || index >= limit)
        failAt(file, block.firstValueLine + static_cast<int64_t>(i),
               fmt::format("suffix {} index {} out of range", block.name, index));
    }
  }
  for (size_t position : suffixes.iisBlocks) {
    const SuffixBlock& block = suffixes.blocks[position];
    for (size_t i = 0; i < block.values.size(); ++i)
      if (!fitsInt(block.values[i].second))
        failAt(file, block.firstValueLine + static_cast<int64_t>(i), "iis value out of range");
  }
  for (const ObjectiveResult& result : suffixes.results) {
    if (!namesAnObjective(result, tables) && !namesNone(result, tables))
      failAt(file, result.line, fmt::format("objective number {} out of range", result.objective));
    if (!fitsInt(static_cast<double>(result.code)))
      failAt(file, result.line, "solve result code out of range");
  }
}

void applyIis(const SuffixBlock& block, const RecordTables& tables, FlatModel& model) {
  if (block.kind & 4) writeToStderr("Warning: use 'float' as value of iis type (it should be int).\n");
  std::unordered_map<int64_t, int32_t> marks;
  for (const auto& [index, value] : block.values) marks[index] = static_cast<int32_t>(value);
  auto markOf = [&](int64_t number) {
    auto found = marks.find(number);
    return found == marks.end() ? 0 : found->second;
  };
  if ((block.kind & 3) == 1) {
    for (const auto& [name, cons] : model.constraints()) cons->setIis(markOf(tables.consNumber(*cons)));
  } else {
    for (const auto& [name, var] : model.variables()) var->setIis(markOf(tables.varNumber(*var)));
  }
}

// A solution without values: its iis blocks, if it has any.
SolveAnswer applyIisOnly(const SolutionSuffixes& suffixes, const RecordTables& tables,
                         FlatModel& model) {
  for (size_t position : suffixes.iisBlocks) applyIis(suffixes.blocks[position], tables, model);
  return suffixes.iisBlocks.empty() ? SolveAnswer::Nothing : SolveAnswer::Iis;
}

// The solve's result, shared by every objective of the model: the code of
// the last "objno" line, -1 without one, and the solver's message.
SolveResultPtr shareResult(const SolutionSuffixes& suffixes, std::string message,
                           SolveAnswer answer, const RecordTables& tables) {
  auto result = std::make_shared<SolveResult>();
  if (!suffixes.results.empty()) result->code = static_cast<int32_t>(suffixes.results.back().code);
  result->message = std::move(message);
  result->answer = answer;
  for (const ObjPtr& objective : tables.objectives) objective->setSolveResult(result);
  return result;
}

// The symbol of a solved variable (its name up to the first '@') becomes
// VarSolved; `solved` keeps the kind it had.
void markSolved(const SymbolRegistry& symbols, const Var& var,
                std::vector<std::pair<SymbolPtr, int32_t>>& solved) {
  const std::string& name = var.name();
  SymbolPtr symbol = symbols.find(std::string_view(name).substr(0, name.find('@')));
  if (symbol && (symbol->isKind(SymbolKind::Var) || symbol->isKind(SymbolKind::MatrixVar) ||
                 symbol->isKind(SymbolKind::MatrixVarSolved))) {
    solved.emplace_back(symbol, symbol->kind());
    symbol->setKind(SymbolKind::VarSolved);
  }
}

// Notes an integer or binary variable whose value cannot be loaded.
void refuseOutOfRange(SolutionRead& read, const VarPtr& var, double value) {
  if (!isDiscrete(*var) || fitsInt(value)) return;
  read.outOfRange = var;
  read.outOfRangeValue = value;
}

// A file with values answers with them unless they could not be loaded.
SolveAnswer answerOf(const SolutionRead& read) {
  return read.outOfRange ? SolveAnswer::Nothing : SolveAnswer::Values;
}

// The values of a text solution by the variables of the MPS names
// `columns`; a name that comes twice keeps its last value.
std::unordered_map<Var*, double> valuesOfColumns(
    const TextSolution& solution, const std::vector<std::pair<std::string, VarPtr>>& columns) {
  std::unordered_map<std::string, VarPtr> columnsByName;
  for (const auto& [name, var] : columns) columnsByName.emplace(name, var);
  std::unordered_map<Var*, double> values;
  for (const auto& [name, value] : solution.values) {
    auto found = columnsByName.find(name);
    if (found != columnsByName.end()) values[found->second.get()] = value;
  }
  return values;
}

}  // namespace

SolutionRead readAmplSolution(const std::string& path, FlatModel& model,
                              const SymbolRegistry& symbols) {
  const RecordTables tables = nlTables(model);
  AmplSolution solution = parseAmplSolution(path, {static_cast<int64_t>(tables.rows.size()),
                                                   static_cast<int64_t>(tables.columns.size())});
  checkSuffixes(path, solution.suffixes, tables);
  SolutionRead read;
  if (solution.primals.empty()) {
    const SolveAnswer answer = applyIisOnly(solution.suffixes, tables, model);
    read.result = shareResult(solution.suffixes, std::move(solution.message), answer, tables);
    return read;
  }
  for (size_t i = 0; i < tables.columns.size() && !read.outOfRange; ++i)
    if (tables.columns[i]) refuseOutOfRange(read, tables.columns[i], solution.primals[i]);
  if (!read.outOfRange) {
    for (size_t i = 0; i < tables.columns.size(); ++i) {
      if (!tables.columns[i]) continue;
      tables.columns[i]->setValue(solution.primals[i]);
      markSolved(symbols, *tables.columns[i], read.solvedSymbols);
    }
    for (size_t i = 0; i < solution.duals.size(); ++i)
      if (tables.rows[i]) tables.rows[i]->setDual(solution.duals[i]);
    model.setSolutionLoaded(1);
  }
  read.result = shareResult(solution.suffixes, std::move(solution.message), answerOf(read), tables);
  return read;
}

SolutionRead readTextSolution(const std::string& path, FlatModel& model,
                              const SymbolRegistry& symbols,
                              const std::vector<std::pair<std::string, VarPtr>>& columns) {
  const TextSolution solution = parseTextSolution(path);
  const RecordTables tables = modelIndexTables(model);
  checkSuffixes(path, solution.suffixes, tables);
  SolutionRead read;
  const std::unordered_map<Var*, double> values = valuesOfColumns(solution, columns);
  // Values only under names the model does not have load nothing either.
  if (values.empty()) {
    const SolveAnswer answer = applyIisOnly(solution.suffixes, tables, model);
    read.result = shareResult(solution.suffixes, "", answer, tables);
    return read;
  }
  // A value that is not a number is stored, as the solver gave it.
  for (const auto& [name, var] : model.variables()) {
    if (read.outOfRange) break;
    auto found = values.find(var.get());
    if (found != values.end() && !std::isnan(found->second))
      refuseOutOfRange(read, var, found->second);
  }
  if (!read.outOfRange) {
    for (const auto& [name, var] : model.variables()) {
      auto found = values.find(var.get());
      if (found != values.end()) var->setValue(found->second);
      markSolved(symbols, *var, read.solvedSymbols);
    }
    model.setSolutionLoaded(1);
  }
  read.result = shareResult(solution.suffixes, "", answerOf(read), tables);
  return read;
}

SolutionRead ModelInstance::readSolutionFile() {
  if (solutionFile_.empty()) raise(ErrorKind::RuntimeError, "solution file is not available");
  if (writeFormat_ == kWriteMps) {
    if (solver_ != kDefaultSolver)
      raise(ErrorKind::RuntimeError, "only support palvion .sol file yet");
    return readTextSolution(solutionFile_, model_, symbols_, mpsColumnNames(model_));
  }
  if (writeFormat_ == kWriteNl) return readAmplSolution(solutionFile_, model_, symbols_);
  return {};
}

}  // namespace core
