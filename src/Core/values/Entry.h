// core::Entry: one keyed value of a symbol (number, text, set, variable,
// constraint or objective) under its index tuple.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "Forward.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {

class TextSink;

class Entry : public std::enable_shared_from_this<Entry> {
 public:
  // Alternative 0 none, 1 number, 2 text, 3 set, 4 variable, 5 constraint,
  // 6 objective, 7 list.
  using Value =
      std::variant<std::monostate, double, std::string, SetPtr, VarPtr, ConsPtr, ObjPtr, ListPtr>;

  // Entries are made by makeEntry; the key is the entry's own tuple sharing
  // the given tuple's elements (an empty key when none is given).
  Entry(const TuplePtr& key, double value);
  Entry(const TuplePtr& key, const std::string& text);
  Entry(const TuplePtr& key, const SetPtr& set);
  Entry(const TuplePtr& key, const VarPtr& var);
  Entry(const TuplePtr& key, const ConsPtr& cons);
  Entry(const TuplePtr& key, const ObjPtr& obj);
  // The same with the key tuple given as the entry's own.
  Entry(Tuple key, double value);
  Entry(Tuple key, const VarPtr& var);
  Entry(Tuple key, const ConsPtr& cons);
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  // A new shared pointer to this entry.
  EntryPtr shared() { return shared_from_this(); }

  const Tuple& key() const { return key_; }
  // A SymbolKind code: 1 number, 2 string, 3 set, 6 variable, 11 constraint, 12 objective.
  int32_t type() const { return type_; }
  std::string_view typeName() const { return typeName(type_); }
  // "uninitialized", "number", ... "objective"; "unreachable" for other codes.
  static std::string_view typeName(int32_t code);

  // A new entry of this one's type and value under `key`.
  EntryPtr withKey(const TuplePtr& key) const;

  // 0 when the entry's key equals `key`.
  int compareKey(const Tuple& key) const;
  int compareKey(const TuplePtr& key) const { return compareKey(*key); }

  // Typed access to the value; the wrong alternative raises std::bad_variant_access.
  double asNumber() const { return std::get<double>(value_); }
  const std::string& asString() const { return std::get<std::string>(value_); }
  const SetPtr& asSet() const { return std::get<SetPtr>(value_); }
  const VarPtr& asVar() const { return std::get<VarPtr>(value_); }
  const ConsPtr& asCons() const { return std::get<ConsPtr>(value_); }
  const ObjPtr& asObj() const { return std::get<ObjPtr>(value_); }
  const ListPtr& asList() const { return std::get<ListPtr>(value_); }
  const Value& value() const { return value_; }

  // Replaces the value by a number; the type stays.
  void setNumber(double value) { value_ = value; }

  // Modes 1 and 2 show the key ("[k] -> v" / "k: v"); other modes the value alone.
  std::string toString(int32_t mode) const;
  // Writes the text of toString to `sink`; a set's members as they are produced.
  void writeText(TextSink& sink, int32_t mode) const;

 private:
  Entry(Tuple key, SymbolKind type, Value value);
  Entry(const TuplePtr& key, SymbolKind type, Value value);

  // The key part of the keyed text: "[k] -> " (mode 1), "k: " (mode 2) or nothing.
  std::string keyText(int32_t mode) const;
  std::string keyedText(int32_t mode) const;
  std::string valueText(int32_t mode) const;

  Tuple key_;
  int32_t type_;
  Value value_;
};

EntryPtr makeEntry(const TuplePtr& key, double value);
EntryPtr makeEntry(const TuplePtr& key, const std::string& text);
EntryPtr makeEntry(const TuplePtr& key, const SetPtr& set);
EntryPtr makeEntry(const TuplePtr& key, const VarPtr& var);
EntryPtr makeEntry(const TuplePtr& key, const ConsPtr& cons);
EntryPtr makeEntry(const TuplePtr& key, const ObjPtr& obj);
EntryPtr makeEntry(Tuple key, double value);
EntryPtr makeEntry(Tuple key, const VarPtr& var);
EntryPtr makeEntry(Tuple key, const ConsPtr& cons);

}  // namespace core
