// Helpers shared by the declaring instructions: the model instance behind a
// node, the declared name, symbol registration and the walk over the members
// of a declaration's index set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Forward.h"
#include "sets/Set.h"

namespace core {

class CellTable;

// The model instance that owns the node's parse context.
ModelInstance& modelInstanceOf(const NodePtr& node);
// Where the statement of `node` reports numbered warnings: its model
// instance, or null for a node of no parse context.
WarningSink* warningsOf(const NodePtr& node);

// Child `index` of a declaration: its name, copied.
std::string declaredName(const NodePtr& node, int32_t index);

// Registers a new symbol in the model instance, replacing one of the same
// name; `capacity`, the number of entries the declaration makes, sizes its
// entry index and counts as that many work steps.
SymbolPtr declareSymbol(const NodePtr& node, const std::string& name, int32_t kind,
                        const SetPtr& indexSet, int64_t capacity, const EntryPtr& defaultEntry);
// The same symbol, not yet registered: a declaration fills it first and
// registers it (registerSymbol) once nothing can fail any more, so that a
// refused declaration leaves no name behind.
SymbolPtr makeSymbol(ModelInstance& instance, const std::string& name, int32_t kind,
                     const SetPtr& indexSet, int64_t capacity, const EntryPtr& defaultEntry);
void registerSymbol(const NodePtr& node, const SymbolPtr& symbol);

// Runs `declare`, which registers a symbol under `name`. When it fails
// before storing an entry under that symbol, the name goes back to the
// symbol it named before, or to none, so that a corrected declaration can
// take it.
template <typename Declare>
void freeNameOnFailure(ModelInstance& instance, const std::string& name, Declare&& declare);

// Adds the number or text of cell `cell` under `key`: numbers by value, so
// that the symbol keeps no entry object for them.
void addCellEntry(Symbol& symbol, const TuplePtr& key, const CellTable& cells, size_t cell);

// Names row `row` (counted from 0) of the data the statement at `node`
// gives, for the warning about a repeated key: "entry 3 of the values of the
// statement in file: m.qrn line 2" for `item` "entry" and `part` "the values".
std::function<std::string(size_t row)> statementRows(const NodePtr& node, std::string_view item,
                                                     std::string_view part);

// Visits the members of `set` that match `pattern`, in the set's order, each
// inside a local frame that binds the pattern's names to the member.
template <typename Visit>
void forEachBoundMember(const NodePtr& node, const Set& set, const TuplePtr& pattern,
                        Visit&& visit);

// Runs `declare`, the body of the declaration at `node` whose name is child
// `nameChild`: its errors reach the user located at the statement, and
// running out of memory is MemoryError "out of memory building <kind> <name>".
template <typename Declare>
void declareLocated(const NodePtr& node, std::string_view kind, int32_t nameChild,
                    Declare&& declare);

}  // namespace core

#include <fmt/format.h>

#include "frontend/BaseParser.h"
#include "instructions/InstrSupport.h"
#include "interp/CodeNode.h"
#include "interp/LocalFrame.h"
#include "values/OutOfMemory.h"

namespace core {

template <typename Visit>
void forEachBoundMember(const NodePtr& node, const Set& set, const TuplePtr& pattern,
                        Visit&& visit) {
  forEachMember(set, pattern, [&](const TuplePtr& member) {
    LocalFrame frame(node->parser(), *pattern, *member);
    visit(member);
  });
}

// Puts `previous` (may be null) back under `name` when the symbol there now
// holds no entry.
void withdrawEmptySymbol(ModelInstance& instance, const std::string& name,
                         const SymbolPtr& previous);
SymbolPtr symbolNamed(ModelInstance& instance, const std::string& name);

template <typename Declare>
void freeNameOnFailure(ModelInstance& instance, const std::string& name, Declare&& declare) {
  const SymbolPtr previous = symbolNamed(instance, name);
  try {
    declare();
  } catch (...) {
    withdrawEmptySymbol(instance, name, previous);
    throw;
  }
}

template <typename Declare>
void declareLocated(const NodePtr& node, std::string_view kind, int32_t nameChild,
                    Declare&& declare) {
  locateErrors(node, [&] {
    guardMemory([&] { return fmt::format("building {} {}", kind, node->childName(nameChild)); },
                declare);
  });
}

}  // namespace core
