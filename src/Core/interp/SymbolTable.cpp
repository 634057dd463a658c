// The scoped symbol table of assigned names.
#include "interp/SymbolTable.h"

#include "interp/CodeNode.h"
#include "values/StatementJournal.h"

namespace core {

SymbolTable::SymbolTable() { pushScope(); }

SymbolTable::~SymbolTable() = default;

void SymbolTable::pushScope() {
  uint64_t parent = current_;
  scopes_.push_back(Scope{NameMap{}, parent});
  current_ = scopes_.size() - 1;
}

bool SymbolTable::insert(std::string_view name, NodePtr node) {
  return update(name, std::move(node), current_);
}

bool SymbolTable::update(std::string_view name, NodePtr node, uint64_t scope) {
  if (scope >= scopes_.size()) return false;
  NameMap& names = scopes_[scope].names;
  auto it = names.find(name);
  if (it != names.end()) {
    journalBinding(names, it->first, it->second);
    it->second = std::move(node);
  } else {
    it = names.emplace(std::string(name), std::move(node)).first;
    try {
      journalBinding(names, it->first, nullptr);
    } catch (...) {
      names.erase(it);
      throw;
    }
  }
  return true;
}

void SymbolTable::journalBinding(NameMap& names, const std::string& name, const NodePtr& before) {
  StatementJournal* journal = StatementJournal::running();
  if (!journal) return;
  journal->add([&names, name, before] {
    if (before)
      names[name] = before;
    else
      names.erase(name);
  });
}

std::pair<const NodePtr*, uint64_t> SymbolTable::findSlot(std::string_view name) const {
  uint64_t scope = current_;
  while (scope < scopes_.size()) {
    const NameMap& names = scopes_[scope].names;
    auto it = names.find(name);
    if (it != names.end()) return {&it->second, scope};
    if (scope == 0) break;
    scope = scopes_[scope].parent;
  }
  return {nullptr, 0};
}

std::pair<NodePtr, uint64_t> SymbolTable::lookup(std::string_view name) const {
  auto [slot, scope] = findSlot(name);
  if (!slot) return {NodePtr{}, 0};
  return {*slot, scope};
}

const NodePtr* SymbolTable::find(std::string_view name) const { return findSlot(name).first; }

bool SymbolTable::assign(std::string_view name, NodePtr node) {
  auto [found, scope] = lookup(name);
  if (found) return update(name, std::move(node), scope);
  return insert(name, std::move(node));
}

size_t SymbolTable::nameCount(uint64_t scope) const {
  return scope < scopes_.size() ? scopes_[scope].names.size() : 0;
}

}  // namespace core
