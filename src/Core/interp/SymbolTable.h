// core::SymbolTable: the scoped store of names bound by assignment statements.
// Each name maps to the code node whose value it denotes; nothing is removed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Forward.h"

namespace core {

class SymbolTable {
 public:
  // Creates the global scope 0, whose parent is itself.
  SymbolTable();
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;
  ~SymbolTable();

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

  uint64_t currentScope() const { return current_; }
  size_t scopeCount() const { return scopes_.size(); }
  size_t nameCount(uint64_t scope) const;

 private:
  // The slot of `name` in the current scope or its parents and the scope
  // holding it; {null, 0} when the name is not bound.
  std::pair<const NodePtr*, uint64_t> findSlot(std::string_view name) const;

  // Lets lookups by string_view avoid building a string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  using NameMap = std::unordered_map<std::string, NodePtr, NameHash, std::equal_to<>>;
  struct Scope {
    NameMap names;
    uint64_t parent;
  };

  // Has the running statement's journal bind `name` in `names` to
  // `before` again (null: leave it unbound).
  static void journalBinding(NameMap& names, const std::string& name, const NodePtr& before);

  uint64_t current_ = 0;
  std::vector<Scope> scopes_;
};

}  // namespace core
