// core::SymbolTable: the scoped store of names bound by assignment statements.
// Each name maps to the code node whose value it denotes; nothing is removed,
// but by the journal taking back a statement that bound a name first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Forward.h"
#include "values/JournalMark.h"

namespace core {

class StatementJournal;

class SymbolTable {
  // Lets lookups by string_view avoid building a string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  // A binding and the mark of the journal's note of it.
  struct Binding {
    NodePtr node;
    JournalMark mark;
  };
  using NameMap = std::unordered_map<std::string, Binding, NameHash, std::equal_to<>>;
  using Entry = NameMap::value_type;

 public:
  // Creates the global scope 0, whose parent is itself; what statements bind
  // is noted by `journal` (none: not noted).
  explicit SymbolTable(StatementJournal* journal = nullptr);
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;
  ~SymbolTable();

  StatementJournal* journal() const { return journal_; }

  // Appends a scope whose parent is the current one and makes it current.
  void pushScope();
  // Stores `node` under `name` in the current scope, replacing what was there.
  bool insert(std::string_view name, NodePtr node);
  // Stores `node` under `name` in scope `scope`; false when there is no such scope.
  bool update(std::string_view name, NodePtr node, uint64_t scope);
  // The node bound to `name` in the current scope or its parents (empty when
  // none) and the index of the scope where the search ended.
  std::pair<NodePtr, uint64_t> lookup(std::string_view name) const;
  // The slot holding the node bound to `name` (as lookup finds it), or null.
  // The slot stays where it is while the table lives; a later assignment may
  // put another node in it.
  const NodePtr* find(std::string_view name) const;
  // Replaces an existing binding where it is found, else inserts in the current scope.
  bool assign(std::string_view name, NodePtr node);

  // Where a name is bound, as lookup finds it, kept for an assignment after
  // its value is worked out: a name bound then stays bound.
  class Slot {
   public:
    // The node bound, or null when the name was not bound.
    const NodePtr* node() const { return entry_ ? &entry_->second.node : nullptr; }

   private:
    friend class SymbolTable;
    Entry* entry_ = nullptr;
    uint64_t scope_ = 0;
  };
  Slot slotOf(std::string_view name);
  // assign(name, node) for the name of `slot`, without a second search when
  // the slot holds a binding.
  void assign(const Slot& slot, std::string_view name, NodePtr node);

  uint64_t currentScope() const { return current_; }
  size_t scopeCount() const { return scopes_.size(); }
  size_t nameCount(uint64_t scope) const;

 private:
  struct Scope {
    NameMap names;
    uint64_t parent;
  };
  struct BindingBefore;

  // The binding of `name` as lookup finds it and its scope; {null, 0} when
  // the name is not bound.
  std::pair<const Entry*, uint64_t> entryOf(std::string_view name) const;
  // Gives the binding `entry` of scope `scope` another node.
  void rebind(Entry& entry, uint64_t scope, NodePtr node);

  uint64_t current_ = 0;
  std::vector<Scope> scopes_;
  StatementJournal* journal_;
};

}  // namespace core
