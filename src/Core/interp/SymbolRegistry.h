// core::SymbolRegistry: the model instance's symbols by name, and the table of
// name kinds that the scanner reads to type each identifier.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Forward.h"


namespace core {

class StatementJournal;
class TextSink;

// Whether a name of name kind `kind` is an assigned name (a scalar parameter,
// an assignment): the scanner reads it as such ahead of any symbol of that name.
inline bool isTypedNameKind(int32_t kind) {
  return (kind >= 1 && kind <= 4) || (kind >= 7 && kind <= 10);
}

class SymbolRegistry {
 public:
  SymbolRegistry() = default;
  // A registry whose changes, and those of the entries of the symbols it
  // holds, `journal` notes.
  explicit SymbolRegistry(StatementJournal& journal) : journal_(&journal) {}
  SymbolRegistry(const SymbolRegistry&) = delete;
  SymbolRegistry& operator=(const SymbolRegistry&) = delete;
  ~SymbolRegistry() = default;

  // A new symbol stored under `name`, replacing an earlier one.
  SymbolPtr add(const std::string& name, int32_t kind, const SetPtr& indexSet, int32_t capacity,
                const EntryPtr& defaultEntry);
  // Stores a symbol made beforehand under its name, replacing an earlier
  // one; LogicError for a symbol made with another journal.
  void add(const SymbolPtr& symbol);
  // The symbol of that name, or an empty pointer.
  SymbolPtr find(std::string_view name) const;
  // Drops the symbol stored under `name`, if any.
  void remove(std::string_view name);
  // The mode-1 descriptions of all symbols, in name order.
  std::string displayAll() const;
  void writeAll(TextSink& sink) const;

  // Kind 0 forgets the name's kind.
  void setNameKind(const std::string& name, int32_t kind);
  // The recorded kind of the name, 0 when none.
  int32_t nameKind(std::string_view name) const;

  const std::map<std::string, SymbolPtr, std::less<>>& symbols() const { return symbols_; }

 private:
  // Has the journal put back what `name` names now; `named` is a symbol of
  // that name, the one stored or dropped.
  void noteChange(std::string_view name, const SymbolPtr& named);
  void put(const std::string& name, const SymbolPtr& symbol);
  struct NameBefore;
  struct SymbolJoined;

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  std::map<std::string, SymbolPtr, std::less<>> symbols_;
  // The symbol found last and its name: the rows of one statement look up
  // their statement's symbol once each.
  mutable std::string lastName_;
  mutable SymbolPtr lastFound_;
  std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> nameKinds_;
  StatementJournal* journal_ = nullptr;
};

}  // namespace core
