// core::Symbol: a named model object (parameter, set, variable, constraint,
// objective) holding its values as keyed entries with a hash index by key.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Forward.h"
#include "algebra/Suffix.h"
#include "values/ChunkedVector.h"
#include "values/JournalMark.h"

namespace core {

class TextSink;
class StatementJournal;

class Shape;
class MemberPositions;
class KeyColumn;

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
  // entryPosition's answer for a member of the index set that has no entry
  // of its own and takes the default entry, and for no entry at all.
  static constexpr int64_t kDefaultEntry = -2;
  static constexpr int64_t kNoEntry = -1;

  // `capacity` sizes the entry index for the entries expected; the index is
  // rebuilt larger when the entries outgrow it. The entries that statements
  // add are noted by `journal`, the journal of the model the symbol is made
  // for (none: a symbol no model holds).
  Symbol(std::string name, int32_t kind, SetPtr indexSet, int64_t capacity, EntryPtr defaultEntry,
         StatementJournal* journal = nullptr);
  Symbol(std::string name, SymbolKind kind, SetPtr indexSet, int64_t capacity,
         EntryPtr defaultEntry, StatementJournal* journal = nullptr)
      : Symbol(std::move(name), static_cast<int32_t>(kind), std::move(indexSet), capacity,
               std::move(defaultEntry), journal) {}
  ~Symbol();
  Symbol(const Symbol&) = delete;
  Symbol& operator=(const Symbol&) = delete;

  // The journal of the model the symbol was made for, or null.
  StatementJournal* journal() const { return journal_; }
  // Once the symbol joins its model (a registry takes it), the entries that
  // statements add are noted; before, they go with the statement that made
  // it. Answers whether it joins now, for the first time.
  bool join() {
    if (joined_ || !journal_) return false;
    joined_ = true;
    return true;
  }
  // The mark of the journal's note of the entries.
  JournalMark& journalMark() { return journalMark_; }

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

  // --- entries, in order of addition ------------------------------------------
  int64_t entryCount() const { return static_cast<int64_t>(count_); }
  // Every entry as an object (see entryAt).
  std::vector<EntryPtr> entries() const;
  // Entry `position` (0 <= position < entryCount(), or kDefaultEntry) as an
  // object: the one added, or for an entry added by value a new object made
  // from its key and value.
  EntryPtr entryAt(int64_t position) const;
  // Parts of entry `position` read without an object. A value of another
  // type raises std::bad_variant_access, as Entry's typed access does.
  int32_t entryType(int64_t position) const;
  double numberAt(int64_t position) const;
  const VarPtr& variableAt(int64_t position) const;
  TuplePtr keyAt(int64_t position) const;

  // Appends the entry without looking for one with an equal key; the first
  // entry of a symbol of kind None gives the symbol the entry's type.
  void addEntry(const EntryPtr& entry);
  // Entries added by value: no entry object is kept while the keys are
  // tuples of numbers (see KeyColumn). A variable or a constraint then reads
  // its index tuple through the symbol's keys; `keyOfRecord` false leaves the
  // constraint's own index tuple alone.
  void addNumber(const TuplePtr& key, double value);
  void addVariable(const TuplePtr& key, const VarPtr& var);
  void addConstraint(const TuplePtr& key, const ConsPtr& cons, bool keyOfRecord);
  // The same with a key of these numbers.
  void addConstraint(std::span<const double> key, const ConsPtr& cons, bool keyOfRecord);
  // Room for `count` entries in all, for a caller that knows how many come.
  void reserveEntries(size_t count);
  // Replaces the entry index by one sized to the entries held.
  void rebuildIndex();

  // The position of the entry of `key`; for a column-vector variable a
  // one-component key (i) means (i, 0). A member of the index set without an
  // entry of its own gets kDefaultEntry when there is a default entry;
  // kNoEntry when there is neither.
  int64_t entryPosition(const Tuple& key) const;
  // The position of the entry added under `key`, or kNoEntry: entryPosition
  // without the default entry.
  int64_t ownEntryPosition(const Tuple& key) const;
  // The same for a key that is the index set's member at position `member`:
  // while the entries are the members in order, without a lookup.
  int64_t ownEntryPosition(const Tuple& key, int64_t member) const;
  // The entry of `key` as an object (entryAt of entryPosition), or empty.
  EntryPtr findEntry(const Tuple& key) const;
  EntryPtr findEntry(const TuplePtr& key) const { return findEntry(*key); }
  // The position entryPosition finds for a key of these numbers when the
  // member positions or the key grid tell it at once (see inOrder_ and
  // keyGrid_); -1 when they do not, and the key has to be looked up.
  int64_t positionAtMember(const double* values, size_t count) const;
  // The same for the variable such an entry holds, read without the entry;
  // null where positionAtMember gives -1, or where the entries before are
  // not all variables.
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
  // The entries as the running statement found them, which the model's
  // journal puts back if it fails: noted when it first adds one.
  struct EntriesBefore {
    using Object = Symbol;
    size_t count;
    int32_t kind;
    bool compact;
    uint64_t indexBuckets;
    static JournalMark& markOf(Symbol& symbol) { return symbol.journalMark_; }
    void undo(Symbol& symbol) const noexcept { symbol.restoreEntries(*this); }
  };
  // Notes the entries before the running statement's first addition.
  void journalEntries();
  // Drops the entries added since `before` was noted.
  void restoreEntries(const EntriesBefore& before) noexcept;

  // Appends a value entry of `type` (Numb, Var or Constraint) under a key of
  // these numbers (null: a key not all of numbers) whose value `store` puts
  // in the compact columns; answers its position, or -1 when the entry
  // object `make` gives went to the entry objects instead.
  template <typename Store, typename Make>
  int64_t addValue(int32_t type, const double* key, size_t arity, Store&& store, Make&& make);
  // Whether the compact columns can take an entry of `type` under a key of
  // these numbers; they are prepared for it (key column made or turned into
  // stored keys).
  bool compactTakes(int32_t type, const double* key, size_t arity);
  // addValue for a key tuple, the value appended to `column`.
  template <typename Column, typename Value>
  int64_t addKeyedValue(int32_t type, const TuplePtr& key, Column& column, const Value& value);
  // Makes an entry object of every compact entry; the symbol holds entry
  // objects from then on.
  void toEntryObjects();
  void noteAdded();

  void growIndexIfCrowded();
  // The entry index holding every entry, built or completed on demand.
  const HashIndex& syncedIndex() const;
  uint32_t keyHashAt(size_t position) const;
  bool keyEquals(size_t position, const Tuple& key) const;
  // Advances inOrder_ over the entries that continue the member order.
  void extendInOrder();
  // Advances inOrder_ over the entries that follow a list set's members.
  void extendListedOrder() const;
  // The entry of the index set's member at position `member` (-1: no
  // member) as inOrder_ tells it, or kUndecided when the hash index must.
  static constexpr int64_t kUndecided = -3;
  int64_t entryOfMember(int64_t member) const;
  // Whether the key of entry `position` is the index set's member there.
  bool keyIsMemberAt(size_t position) const;
  static std::unique_ptr<MemberPositions> positionsOf(const SetPtr& indexSet);
  // Whether the index set lists its members, which its own index finds.
  static bool holdsListedMembers(const SetPtr& indexSet);
  // The position of the index set member of these numbers when it is below
  // `limit` (a count of entries in order), else -1.
  int64_t memberPositionBelow(const double* values, size_t count, size_t limit) const;
  // The key grid, looked for again once the entries have doubled since the
  // last time; null when the first entries run through none.
  const MemberPositions* keyGrid() const;

  std::string name_;
  int32_t kind_;
  std::shared_ptr<Shape> shape_;
  SetPtr indexSet_;
  EntryPtr defaultEntry_;

  // Entries are held in one of two ways. Compact (while compact_): no entry
  // objects, the values side by side in numbers_, vars_ or conses_ (every
  // entry of compactType_) and the keys in keys_; a symbol stays compact
  // while every entry comes through addNumber, addVariable or addConstraint
  // with a key that keys_ can hold. Otherwise entries_ holds entry objects,
  // for good.
  size_t count_ = 0;
  bool compact_ = true;
  int32_t compactType_ = 0;
  std::shared_ptr<KeyColumn> keys_;
  ChunkedVector<double> numbers_;
  ChunkedVector<VarPtr> vars_;
  ChunkedVector<ConsPtr> conses_;
  std::vector<EntryPtr> entries_;
  size_t reserved_ = 0;  // room asked for before the first entry

  // The entry index is filled when a lookup needs it: entries [0, indexed_)
  // are in it, by position. indexBuckets_ is its bucket count, kept as if
  // every entry went in when added: sized from the capacity, grown to twice
  // the entries when they outnumber the buckets, resized by rebuildIndex().
  mutable std::unique_ptr<HashIndex> index_;
  mutable size_t indexed_ = 0;
  uint64_t indexBuckets_;
  // With an index set whose member positions are computed from their values
  // (hasComputedPositions) or that lists its members (a list set),
  // entries [0, inOrder_) are those of the members at the same positions, in
  // order: a key that is a member is found at its position without the
  // symbol's hash index, by the computed position or by the set's own index.
  std::unique_ptr<MemberPositions> positions_;  // null for other index sets
  bool listedMembers_;
  mutable bool listedOrderBroken_ = false;
  mutable size_t inOrder_ = 0;
  // Whatever the index set, the compact entries [0, keyGrid_->count()) may
  // hold, in order, the keys of the members of a grid of whole numbers (a
  // data table's rows over consecutive numbers): a key that is a member bit
  // for bit is found at its position without the hash index.
  mutable std::unique_ptr<MemberPositions> keyGrid_;
  mutable size_t keyGridLookedFor_ = 0;  // the entry count when it was last looked for
  // Entry objects: the variables of the first entries in order while each
  // holds one, side by side: references to variables read them without the
  // entries. (Compact variables are in vars_.)
  std::vector<VarPtr> inOrderVars_;
  // The journal of the model the symbol was made for, whether the symbol
  // has joined the model, and the mark of the journal's note of the entries.
  StatementJournal* journal_;
  bool joined_ = false;
  JournalMark journalMark_;
};

}  // namespace core
