// Helpers shared by the declaring instructions.
#include "instructions/DeclareSupport.h"

#include <algorithm>
#include <limits>

#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "values/CellTable.h"
#include "values/Entry.h"
#include "values/Symbol.h"
#include "values/WorkLimits.h"

namespace core {

// Dereferences the parser without a test, so `node` must belong to a parse context; warningsOf is
// the variant for nodes that may have none.
ModelInstance& modelInstanceOf(const NodePtr& node) { return *node->parser()->instance(); }

WarningSink* warningsOf(const NodePtr& node) {
  return node->parser() ? node->parser()->instance() : nullptr;
}

std::string declaredName(const NodePtr& node, int32_t index) {
  return std::string(node->childName(index));
}

// The name is bound at once, before any entry exists. A caller whose later steps can fail needs
// freeNameOnFailure around them, or makeSymbol with a registerSymbol at the end.
SymbolPtr declareSymbol(const NodePtr& node, const std::string& name, int32_t kind,
                        const SetPtr& indexSet, int64_t capacity, const EntryPtr& defaultEntry) {
  SymbolPtr symbol = makeSymbol(modelInstanceOf(node), name, kind, indexSet, capacity, defaultEntry);
  registerSymbol(node, symbol);
  return symbol;
}

SymbolPtr makeSymbol(ModelInstance& instance, const std::string& name, int32_t kind,
                     const SetPtr& indexSet, int64_t capacity, const EntryPtr& defaultEntry) {
  // Each entry the declaration makes is a work step, counted before any is made.
  countWorkSteps(std::max<int64_t>(capacity, 0));
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  // The capacity is clamped to the int32 range: -1 becomes 0 and 3000000000 becomes 2147483647.
  // The work steps above are counted from the unclamped value.
  const auto bounded = static_cast<int32_t>(capacity < 0 ? 0 : std::min(capacity, kLargest));
  return std::make_shared<Symbol>(name, kind, indexSet, bounded, defaultEntry, &instance.journal());
}

void registerSymbol(const NodePtr& node, const SymbolPtr& symbol) {
  modelInstanceOf(node).symbols().add(symbol);
}

SymbolPtr symbolNamed(ModelInstance& instance, const std::string& name) {
  return instance.symbols().find(name);
}

void withdrawEmptySymbol(ModelInstance& instance, const std::string& name,
                         const SymbolPtr& previous) {
  const SymbolPtr made = instance.symbols().find(name);
  // Nothing is undone when no symbol was registered, when the name still has its former symbol
  // because the failure came before registration, or when entries were already stored.
  if (!made || made == previous || made->entryCount() > 0) return;
  // A tensor variable lives in the tensor model, not in the symbol's entries.
  if (made->isKind(SymbolKind::MatrixVar)) return;
  if (previous)
    instance.symbols().add(previous);
  else
    instance.symbols().remove(name);
}

// The returned function shares ownership of `node` but holds `item` and `part` as views, so their
// characters must outlive it; string literals do.
std::function<std::string(size_t row)> statementRows(const NodePtr& node, std::string_view item,
                                                     std::string_view part) {
  return [node, item, part](size_t row) {
    std::string place = fmt::format("{} {} of {} of the statement", item, row + 1, part);
    // The statement is looked up when the text is asked for, not when the function is made.
    // Without a statement the text ends before the file and line.
    if (const StmtPtr& statement = node->placeStmt())
      place += fmt::format(" in file: {} line {}", statement->name(),
                           statement->location().begin.line);
    return place;
  };
}

void addCellEntry(Symbol& symbol, const TuplePtr& key, const CellTable& cells, size_t cell) {
  // The kind is tested first because a cell is read either as text or as a number; only text is
  // made into an entry object here.
  if (cells.isText(cell))
    symbol.addEntry(makeEntry(key, cells.text(cell)));
  else
    symbol.addNumber(key, cells.number(cell));
}

}  // namespace core
