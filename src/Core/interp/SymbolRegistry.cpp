// The symbol registry and the name-kind table.
#include "interp/SymbolRegistry.h"

#include "values/Exception.h"
#include "values/StatementJournal.h"
#include "values/Symbol.h"
#include "values/TextSink.h"

namespace core {

SymbolPtr SymbolRegistry::add(const std::string& name, int32_t kind, const SetPtr& indexSet,
                              int32_t capacity, const EntryPtr& defaultEntry) {
  auto symbol = std::make_shared<Symbol>(name, kind, indexSet, capacity, defaultEntry, journal_);
  add(symbol);
  return symbol;
}

void SymbolRegistry::add(const SymbolPtr& symbol) {
  // Its entries are noted by the journal it was made with.
  if (symbol->journal() != journal_)
    raise(ErrorKind::LogicError, "symbol {} was not made for this model", symbol->name());
  noteChange(symbol->name(), symbol);
  put(symbol->name(), symbol);
}

SymbolPtr SymbolRegistry::find(std::string_view name) const {
  if (lastFound_ && name == lastName_) return lastFound_;
  auto it = symbols_.find(name);
  if (it == symbols_.end()) return {};
  lastName_.assign(name);
  lastFound_ = it->second;
  return lastFound_;
}

void SymbolRegistry::remove(std::string_view name) {
  auto it = symbols_.find(name);
  if (it == symbols_.end()) return;
  noteChange(name, it->second);
  symbols_.erase(it);
  lastFound_.reset();
}

void SymbolRegistry::put(const std::string& name, const SymbolPtr& symbol) {
  if (symbol)
    symbols_.insert_or_assign(name, symbol);
  else
    symbols_.erase(name);
  lastFound_.reset();
}

// What the registry held under a symbol's name (nothing: the name was free).
struct SymbolRegistry::NameBefore {
  using Object = SymbolRegistry;
  SymbolPtr named;  // its name is the key
  SymbolPtr before;
  void undo(SymbolRegistry& registry) const { registry.put(named->name(), before); }
};

// The same for a symbol that joins its model for the first time: what the
// statement adds to its entries needs no note, as it goes with the symbol.
struct SymbolRegistry::SymbolJoined {
  using Object = Symbol;
  SymbolRegistry* registry;
  SymbolPtr before;
  static JournalMark& markOf(Symbol& symbol) { return symbol.journalMark(); }
  void undo(Symbol& symbol) const {
    // The registry may hold the symbol's last owner.
    const std::string name = symbol.name();
    registry->put(name, before);
  }
};

void SymbolRegistry::noteChange(std::string_view name, const SymbolPtr& named) {
  const bool joins = named->join();
  if (!journal_ || !journal_->recording()) return;
  auto it = symbols_.find(name);
  SymbolPtr before = it == symbols_.end() ? SymbolPtr() : it->second;
  if (joins)
    journal_->note(*named, SymbolJoined{this, std::move(before)});
  else
    journal_->note(*this, NameBefore{named, std::move(before)});
}

std::string SymbolRegistry::displayAll() const {
  TextSink sink;
  writeAll(sink);
  return sink.take();
}

void SymbolRegistry::writeAll(TextSink& sink) const {
  for (const auto& [name, symbol] : symbols_) symbol->writeText(sink, 1);
}

void SymbolRegistry::setNameKind(const std::string& name, int32_t kind) {
  if (kind == 0)
    nameKinds_.erase(name);
  else
    nameKinds_.insert_or_assign(name, kind);
}

int32_t SymbolRegistry::nameKind(std::string_view name) const {
  auto it = nameKinds_.find(name);
  return it != nameKinds_.end() ? it->second : 0;
}

}  // namespace core
