// The scoped symbol table of assigned names.
#include "interp/SymbolTable.h"

#include "interp/CodeNode.h"
#include "values/StatementJournal.h"

namespace core {

// The first scope is pushed while current_ is still 0, so scope 0 gets itself as parent.
SymbolTable::SymbolTable(StatementJournal* journal) : journal_(journal) { pushScope(); }

SymbolTable::~SymbolTable() = default;

// Scopes are only appended, so a scope's index stays valid as long as the table lives.
void SymbolTable::pushScope() {
  uint64_t parent = current_;
  scopes_.push_back(Scope{NameMap{}, parent});
  current_ = scopes_.size() - 1;
}

// current_ names an existing scope from construction on, so this update finds its scope.
bool SymbolTable::insert(std::string_view name, NodePtr node) {
  return update(name, std::move(node), current_);
}

// What a name was bound to as the running statement found it; `absent`:
// the statement bound it first.
struct SymbolTable::BindingBefore {
  using Object = Entry;
  SymbolTable* table;
  // An index rather than a reference, because pushScope may move the scopes in memory.
  uint64_t scope;
  // Mutable because undo is const yet swaps the old node out.
  mutable NodePtr before;
  bool absent;
  static JournalMark& markOf(Entry& entry) { return entry.second.mark; }
  void undo(Entry& entry) const noexcept {
    if (!absent) {
      entry.second.node.swap(before);
      return;
    }
    // The entry itself is destroyed here along with its key and mark, so nothing may use it
    // afterwards.
    NameMap& names = table->scopes_[scope].names;
    names.erase(names.find(entry.first));
  }
};

// If x is bound to A and one statement assigns B and then C, the note keeps A, and C replaces B
// without a second note.
void SymbolTable::rebind(Entry& entry, uint64_t scope, NodePtr node) {
  Binding& binding = entry.second;
  if (journal_ && journal_->firstChange(binding.mark)) [[unlikely]] {
    // The note takes the node over; it is back in place if the note fails.
    BindingBefore before{this, scope, std::move(binding.node), false};
    try {
      journal_->note(entry, std::move(before));
    } catch (...) {
      binding.node = std::move(before.before);
      throw;
    }
  }
  // This comes after the note, so a failing note leaves the old binding in force.
  binding.node = std::move(node);
}

bool SymbolTable::update(std::string_view name, NodePtr node, uint64_t scope) {
  if (scope >= scopes_.size()) return false;
  NameMap& names = scopes_[scope].names;
  auto it = names.find(name);
  if (it != names.end()) {
    rebind(*it, scope, std::move(node));
    return true;
  }
  // The entry must exist before it can be noted. If noting fails it is erased again, so no binding
  // stays that the journal could not take back.
  it = names.emplace(std::string(name), Binding{std::move(node), {}}).first;
  try {
    if (journal_) journal_->note(*it, BindingBefore{this, scope, nullptr, true});
  } catch (...) {
    names.erase(it);
    throw;
  }
  return true;
}

std::pair<const SymbolTable::Entry*, uint64_t> SymbolTable::entryOf(std::string_view name) const {
  uint64_t scope = current_;
  while (scope < scopes_.size()) {
    const NameMap& names = scopes_[scope].names;
    auto it = names.find(name);
    if (it != names.end()) return {&*it, scope};
    // Scope 0 is its own parent; without this stop an unbound name would loop forever.
    if (scope == 0) break;
    scope = scopes_[scope].parent;
  }
  return {nullptr, 0};
}

// An unbound name gives a slot without an entry, and assign then inserts into the scope that is
// current at that time.
SymbolTable::Slot SymbolTable::slotOf(std::string_view name) {
  const auto [entry, scope] = entryOf(name);
  Slot slot;
  slot.entry_ = const_cast<Entry*>(entry);  // one of this table's own
  slot.scope_ = scope;
  return slot;
}

std::pair<NodePtr, uint64_t> SymbolTable::lookup(std::string_view name) const {
  const auto [entry, scope] = entryOf(name);
  if (!entry) return {NodePtr{}, 0};
  return {entry->second.node, scope};
}

const NodePtr* SymbolTable::find(std::string_view name) const {
  const Entry* entry = entryOf(name).first;
  return entry ? &entry->second.node : nullptr;
}

// With x bound in scope 0 and scope 2 current, this changes x in scope 0, whereas insert would
// bind a new x in scope 2 that hides it.
bool SymbolTable::assign(std::string_view name, NodePtr node) {
  assign(slotOf(name), name, std::move(node));
  return true;
}

void SymbolTable::assign(const Slot& slot, std::string_view name, NodePtr node) {
  if (slot.entry_)
    rebind(*slot.entry_, slot.scope_, std::move(node));
  else
    insert(name, std::move(node));
}

// A scope that does not exist counts as having no names.
size_t SymbolTable::nameCount(uint64_t scope) const {
  return scope < scopes_.size() ? scopes_[scope].names.size() : 0;
}

}  // namespace core
