// core::Symbol: a named model object (parameter, set, variable, constraint,
// objective) holding its values as keyed entries with a hash index by key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Forward.h"
#include "algebra/Suffix.h"

namespace core {

class TextSink;

class Shape;
class MemberPositions;

// The kind of a symbol and, with the same codes, the type of an entry.
enum class SymbolKind : int32_t {
  None,
  Numb,
  Strg,
  Set,
  Tensor,
  Term,
  Var,
  VarSolved,
  MatrixNumb,
  MatrixVar,
  MatrixVarSolved,
  Constraint,
  Objective
};

// "None", "Numb", ... "Objective"; "Error" for a code outside 0..12.
std::string_view symbolKindName(int32_t code);

class Symbol {
 public:
  // `capacity` sizes the entry index for the entries expected; the index is
  // rebuilt larger when the entries outgrow it.
  Symbol(std::string name, int32_t kind, SetPtr indexSet, int64_t capacity, EntryPtr defaultEntry);
  Symbol(std::string name, SymbolKind kind, SetPtr indexSet, int64_t capacity,
         EntryPtr defaultEntry)
      : Symbol(std::move(name), static_cast<int32_t>(kind), std::move(indexSet), capacity,
               std::move(defaultEntry)) {}
  ~Symbol();
  Symbol(const Symbol&) = delete;
  Symbol& operator=(const Symbol&) = delete;

  const std::string& name() const { return name_; }
  int32_t kind() const { return kind_; }
  void setKind(int32_t kind) { kind_ = kind; }
  void setKind(SymbolKind kind) { kind_ = static_cast<int32_t>(kind); }
  bool isKind(SymbolKind kind) const { return kind_ == static_cast<int32_t>(kind); }

  // Set only for matrices, tensors and shaped variables.
  const std::shared_ptr<Shape>& shape() const { return shape_; }
  void setShape(std::shared_ptr<Shape> shape) { shape_ = std::move(shape); }

  const SetPtr& indexSet() const { return indexSet_; }
  void setIndexSet(SetPtr indexSet);
  const EntryPtr& defaultEntry() const { return defaultEntry_; }

  // The entries in order of addition.
  const std::vector<EntryPtr>& entries() const { return entries_; }
  int64_t entryCount() const { return static_cast<int64_t>(entries_.size()); }

  // Appends the entry without looking for one with an equal key; the first
  // entry of a symbol of kind None gives the symbol the entry's type.
  void addEntry(const EntryPtr& entry);
  // Room for `count` entries in all, for a caller that knows how many come.
  void reserveEntries(size_t count) { entries_.reserve(count); }
  // Replaces the entry index by one sized to the entries held.
  void rebuildIndex();
  // The entry of `key`; for a column-vector variable a one-component key (i)
  // means (i, 0). A member of the index set without an entry of its own gets
  // the default entry. Empty when there is neither.
  EntryPtr findEntry(const Tuple& key) const;
  EntryPtr findEntry(const TuplePtr& key) const { return findEntry(*key); }
  // findEntry without a new shared pointer: the stored pointer (or null),
  // valid until the next entry is added.
  const EntryPtr* lookupEntry(const Tuple& key) const;
  // The entry lookupEntry finds for a key of these numbers when the member
  // positions tell it at once (see inOrder_); null when they do not, and the
  // key has to be looked up.
  const EntryPtr* entryAtMember(const double* values, size_t count) const;
  // The same for the variable such an entry holds, read without the entry;
  // null where entryAtMember would be, or where the entries before are not
  // all variables.
  const VarPtr* variableAtMember(const double* values, size_t count) const;

  // Symbol-level suffixes: "row", "col", "count" (numbers) and "shape" (text).
  SuffixValue suffix(std::string_view name) const;
  double numberSuffix(NumberSuffix code) const;
  std::string stringSuffix(StringSuffix code) const;

  // Mode 1: the description shown by display; other modes: the entries' texts.
  std::string toString(int32_t mode) const;
  // Writes the text of toString to `sink` entry by entry.
  void writeText(TextSink& sink, int32_t mode) const;

 private:
  void growIndexIfCrowded();
  // The entry index holding every entry, built or completed on demand.
  const HashIndex& syncedIndex() const;
  // Advances inOrder_ over the entries that continue the member order.
  void extendInOrder();
  static std::unique_ptr<MemberPositions> positionsOf(const SetPtr& indexSet);
  // The position of the index set member of these numbers when it is below
  // `limit` (a count of entries in order), else -1.
  int64_t memberPositionBelow(const double* values, size_t count, size_t limit) const;

  std::string name_;
  int32_t kind_;
  std::shared_ptr<Shape> shape_;
  SetPtr indexSet_;
  EntryPtr defaultEntry_;
  std::vector<EntryPtr> entries_;
  // The entry index is filled when a lookup needs it: entries [0, indexed_)
  // are in it. indexBuckets_ is its bucket count, kept as if every entry
  // went in when added: sized from the capacity, grown to twice the entries
  // when they outnumber the buckets, resized by rebuildIndex().
  mutable std::unique_ptr<HashIndex> index_;
  mutable size_t indexed_ = 0;
  uint64_t indexBuckets_;
  // With an index set whose member positions are computed from their values
  // (hasComputedPositions), entries [0, inOrder_) are those of the members
  // at the same positions, in order: a key that is a member bit for bit is
  // found at its position without the hash index.
  std::unique_ptr<MemberPositions> positions_;  // null for other index sets
  size_t inOrder_ = 0;
  // The variables of the first entries in order while each holds one, side
  // by side: references to variables read them without the entries.
  std::vector<VarPtr> inOrderVars_;
};

}  // namespace core
