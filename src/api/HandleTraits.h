// What sets the three entity handles apart: the symbol kinds and entry type
// they accept, when a symbol binds its instance, their messages and words,
// and how a record is named and printed. kInstanceWord starts the text of an
// instance, kWord and kPluralWord end the text of a symbol.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "algebra/Cons.h"
#include "algebra/Obj.h"
#include "algebra/Var.h"
#include "sets/Set.h"
#include "values/Entry.h"
#include "values/Symbol.h"

namespace qarn {

template <typename Record>
struct HandleTraits;

// Objectives and variables bind the first entry of a scalar symbol.
inline bool bindsAsScalar(const core::Symbol& symbol) {
  return symbol.indexSet() && symbol.indexSet()->dim() == 0 && symbol.entryCount() > 0;
}

template <>
struct HandleTraits<core::Cons> {
  static constexpr int32_t kEntryType = static_cast<int32_t>(core::SymbolKind::Constraint);
  static constexpr const char* kKindMessage = "symbol type not Constraint";
  static constexpr const char* kGetPtrKindMessage = kKindMessage;
  static constexpr const char* kInstanceMessage = "object must be a Constraint entity";
  static constexpr const char* kInstanceWord = "Constraint";
  static constexpr const char* kWord = "Constraint";
  static constexpr const char* kPluralWord = "Constraints";

  static bool accepts(const core::Symbol& symbol) {
    return symbol.isKind(core::SymbolKind::Constraint);
  }
  // Any symbol with exactly one entry, indexed or not.
  static bool binds(const core::Symbol& symbol) { return symbol.entryCount() == 1; }
  static std::shared_ptr<core::Cons> recordOf(const core::Entry& entry) { return entry.asCons(); }
  static std::string recordName(const core::Cons& record) { return record.name(); }
  static std::string recordText(const core::Cons& record) { return record.toString(); }
};

template <>
struct HandleTraits<core::Obj> {
  static constexpr int32_t kEntryType = static_cast<int32_t>(core::SymbolKind::Objective);
  static constexpr const char* kKindMessage = "symbol type not Objective";
  static constexpr const char* kGetPtrKindMessage = kKindMessage;
  static constexpr const char* kInstanceMessage = "object must be a Objective entity";
  static constexpr const char* kInstanceWord = "Objective";
  static constexpr const char* kWord = "Objective";
  static constexpr const char* kPluralWord = "Objectives";

  static bool accepts(const core::Symbol& symbol) {
    return symbol.isKind(core::SymbolKind::Objective);
  }
  static bool binds(const core::Symbol& symbol) { return bindsAsScalar(symbol); }
  static std::shared_ptr<core::Obj> recordOf(const core::Entry& entry) { return entry.asObj(); }
  static std::string recordName(const core::Obj& record) { return record.name(); }
  static std::string recordText(const core::Obj& record) { return record.toString(); }
};

template <>
struct HandleTraits<core::Var> {
  static constexpr int32_t kEntryType = static_cast<int32_t>(core::SymbolKind::Var);
  static constexpr const char* kKindMessage = "symbol type not variable";
  static constexpr const char* kGetPtrKindMessage = "symbol type not Variable";
  static constexpr const char* kInstanceMessage = "object must be a variable entity";
  static constexpr const char* kInstanceWord = "Variable";
  static constexpr const char* kWord = "variable";
  static constexpr const char* kPluralWord = "variables";

  // After a solve the symbol is VarSolved while its entries stay variables.
  static bool accepts(const core::Symbol& symbol) {
    return symbol.isKind(core::SymbolKind::Var) || symbol.isKind(core::SymbolKind::VarSolved);
  }
  static bool binds(const core::Symbol& symbol) { return bindsAsScalar(symbol); }
  static std::shared_ptr<core::Var> recordOf(const core::Entry& entry) { return entry.asVar(); }
  // The display name; a record named with "@@" but without an index key
  // (an auxiliary variable) keeps its own name.
  static std::string recordName(const core::Var& record) {
    if (!record.hasIndexTuple() && record.name().find("@@") != std::string::npos)
      return record.name();
    return record.displayName();
  }
  static std::string recordText(const core::Var& record) { return record.toString(1); }
};

}  // namespace qarn
