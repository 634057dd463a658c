// Symbols: entries with their hash index, lookups with defaults, symbol-level
// suffixes and the description text.
#include "values/Symbol.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

#include "algebra/Shape.h"
#include "algebra/Cons.h"
#include "algebra/Var.h"
#include "sets/Set.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/HashIndex.h"
#include "values/InterruptScope.h"
#include "values/KeyColumn.h"
#include "values/StatementJournal.h"
#include "values/TextSink.h"
#include "values/Tuple.h"

namespace core {

// Keeps a symbol's entries in one of two layouts: columns of numeric keys and values while the
// entries share one type and key length, or entry objects once one does not fit. Additions note
// the old state in the journal, store the entry at position count_ and then go through
// noteAdded(), so positions stay the same across layouts. Lookups turn a key into a position,
// first by the index set's member order, then by the key grid, and last by a hash index that is
// filled when a lookup needs it. Undoing a statement cuts the entries back to the noted count and
// drops or trims what was derived from them.
std::string_view symbolKindName(int32_t code) {
  static constexpr std::array<std::string_view, 13> kNames = {
      "None",     "Numb",      "Strg",       "Set",       "Tensor",          "Term",
      "Var",      "VarSolved", "MatrixNumb", "MatrixVar", "MatrixVarSolved", "Constraint",
      "Objective"};
  // The code indexes the table directly, so the names must stay in the order of the codes; -1 and
  // 13 both give "Error".
  if (code < 0 || code >= static_cast<int32_t>(kNames.size())) return "Error";
  return kNames[static_cast<size_t>(code)];
}

// The capacity only sets the wanted bucket count; the index itself is made by the first lookup
// that needs it, and a capacity of zero or less counts as 0. The later initializers read the
// member indexSet_ because the parameter has been moved from, so the member must be initialized
// before them.
Symbol::Symbol(std::string name, int32_t kind, SetPtr indexSet, int64_t capacity,
               EntryPtr defaultEntry, StatementJournal* journal)
    : name_(std::move(name)),
      kind_(kind),
      indexSet_(std::move(indexSet)),
      defaultEntry_(std::move(defaultEntry)),
      indexBuckets_(HashIndex::bucketCountFor(capacity > 0 ? static_cast<uint64_t>(capacity) : 0)),
      positions_(positionsOf(indexSet_)),
      listedMembers_(holdsListedMembers(indexSet_)),
      journal_(journal) {}

Symbol::~Symbol() = default;

// Null means that member positions cannot be computed from a key; the lookups then skip that
// shortcut and keys are written out in the key column.
std::unique_ptr<MemberPositions> Symbol::positionsOf(const SetPtr& indexSet) {
  if (!indexSet || !hasComputedPositions(*indexSet)) return nullptr;
  return std::make_unique<MemberPositions>(*indexSet);
}

bool Symbol::holdsListedMembers(const SetPtr& indexSet) {
  return indexSet && indexSet->kind() == SetKind::List;
}

// ---------------------------------------------------------------------------
// Entries

namespace {

constexpr int32_t kNumbType = static_cast<int32_t>(SymbolKind::Numb);
constexpr int32_t kVarType = static_cast<int32_t>(SymbolKind::Var);
constexpr int32_t kConsType = static_cast<int32_t>(SymbolKind::Constraint);

// Keys of more components than this stay in entry objects.
constexpr size_t kMaxCompactArity = 16;

}  // namespace

// Call this after the entry is stored, since extendInOrder() reads its key. The run of in-order
// entries can grow only when it covered every earlier entry: with members added in the order 0, 2,
// 1, inOrder_ stays at 1 and the third entry is not even checked.
void Symbol::noteAdded() {
  ++count_;
  growIndexIfCrowded();
  if (positions_ && inOrder_ + 1 == count_) extendInOrder();
}

// Must run before the first change of an addition. The note holds a count and the layout but no
// entries, which is enough because additions append and leave earlier positions alone.
inline void Symbol::journalEntries() {
  if (joined_ && journal_->firstChange(journalMark_)) [[unlikely]]
    journal_->note(*this, EntriesBefore{count_, kind_, compact_, indexBuckets_});
}

// Undoes additions by truncation: entries past the noted count go, and each structure derived from
// them is cut back or dropped so that none refers to a position that is gone.
void Symbol::restoreEntries(const EntriesBefore& before) noexcept {
  kind_ = before.kind;
  indexBuckets_ = before.indexBuckets;
  reserved_ = 0;
  if (count_ <= before.count) return;
  const size_t count = before.count;
  if (compact_) {
    // One of the three columns is filled, the one for compactType_; the minimum keeps the empty
    // ones from being shrunk to more than they hold.
    numbers_.shrinkTo(std::min(count, numbers_.size()));
    vars_.shrinkTo(std::min(count, vars_.size()));
    conses_.shrinkTo(std::min(count, conses_.size()));
    if (count == 0)
      keys_.reset();
    else if (keys_)
      keys_->shrinkTo(count);
  } else if (before.compact && count == 0) {
    // A symbol that was empty and compact before the unit can use the columns again. With entries
    // left it stays with entry objects even if it was compact before: three compact entries turned
    // into objects remain three objects at the same positions.
    entries_.clear();
    compact_ = true;
  } else {
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(count), entries_.end());
  }
  count_ = count;
  // An index that already holds removed positions is discarded and refilled by the next
  // syncedIndex(); one that stopped at or before the noted count is still right.
  if (indexed_ > count) {
    index_.reset();
    indexed_ = 0;
  }
  inOrder_ = std::min(inOrder_, count);
  if (inOrderVars_.size() > count) inOrderVars_.resize(count);
  // The entry that broke the order may be among those removed, so the check may go on from
  // inOrder_. Likewise the grid may cover removed entries, and zeroing the count lets the next
  // lookup search again.
  listedOrderBroken_ = false;
  keyGrid_.reset();
  keyGridLookedFor_ = 0;
}

// Always stores an entry object, so existing compact entries are converted first. An empty compact
// symbol has nothing to convert and just switches layout.
void Symbol::addEntry(const EntryPtr& entry) {
  if (!entry) raise(ErrorKind::ValueError, "no entry to add to symbol {}", name_);
  journalEntries();
  if (compact_ && count_ > 0) toEntryObjects();
  compact_ = false;
  // The first entry decides the kind of a symbol made without one; later entries leave it alone.
  if (kind_ == static_cast<int32_t>(SymbolKind::None) && count_ == 0) kind_ = entry->type();
  if (reserved_ > 0) entries_.reserve(std::exchange(reserved_, 0));
  entries_.push_back(entry);
  noteAdded();
}

// Tells whether an entry fits the columns and, if so, has already recorded its key, so the caller
// must store the value next. A false answer changes nothing. The first entry fixes the type and
// key length that all later compact entries must match.
bool Symbol::compactTakes(int32_t type, const double* values, size_t arity) {
  if (!compact_ || !values) return false;
  if (count_ > 0 && type != compactType_) return false;
  if (count_ == 0) {
    compactType_ = type;
    // When the first key is the index set's member 0, the column stands for the members themselves
    // and no key is written as long as the following keys keep to that order.
    if (positions_ && !shape_ && positions_->dim() == arity && positions_->of(values) == 0) {
      keys_ = std::make_shared<KeyColumn>(*positions_);
    } else {
      keys_ = std::make_shared<KeyColumn>(arity);
      keys_->append(values);
    }
    return true;
  }
  if (arity != keys_->arity()) return false;
  if (keys_->membersInOrder()) {
    // With three entries in order, a key at member position 3 needs no storage. One at position 5
    // ends this: the first three keys are written out, then the new one is appended.
    if (inOrder_ == count_ && positions_->of(values) == static_cast<int64_t>(count_)) return true;
    keys_->storeMembers(count_);
  }
  keys_->append(values);
  return true;
}

namespace {

// The numbers of a key that is short enough for the compact columns and made
// of numbers only, in `values`; null otherwise.
const double* compactKey(const TuplePtr& key, double* values) {
  // No key counts as a key of no components: the buffer is returned unread, and with a length of 0
  // the entry can still go into the columns.
  if (!key) return values;
  // The size is tested first because keyNumbers() fills a buffer with room for kMaxCompactArity
  // numbers.
  if (key->size() > kMaxCompactArity || !keyNumbers(*key, values)) return nullptr;
  return values;
}

}  // namespace

// Exactly one of the two callbacks runs: `store` pushes the value onto its column, `make` builds
// the entry object when the columns do not take it. Returns the position in the columns, or -1 for
// an entry object.
template <typename Store, typename Make>
int64_t Symbol::addValue(int32_t type, const double* key, size_t arity, Store&& store,
                         Make&& make) {
  // Noted before compactTakes(), which may already change the key column.
  journalEntries();
  if (!compactTakes(type, key, arity)) {
    addEntry(make());
    return -1;
  }
  if (kind_ == static_cast<int32_t>(SymbolKind::None) && count_ == 0) kind_ = type;
  if (reserved_ > 0 && !keys_->membersInOrder()) keys_->reserve(reserved_);
  // The reservation is handed over once and cleared, so later additions let the column grow by
  // itself.
  store(std::exchange(reserved_, 0));
  const auto position = static_cast<int64_t>(count_);
  noteAdded();
  return position;
}

// `column` must be the one that belongs to `type`, since entryAt() picks the column to read from
// compactType_ alone.
template <typename Column, typename Value>
int64_t Symbol::addKeyedValue(int32_t type, const TuplePtr& key, Column& column,
                              const Value& value) {
  double numbers[kMaxCompactArity];
  return addValue(
      type, compactKey(key, numbers), key ? key->size() : 0,
      [&](size_t room) {
        if (room > 0) column.reserve(room);
        column.push_back(value);
      },
      [&] { return makeEntry(key, value); });
}

namespace {

// Gives a record added at `position` (-1: as an entry object) its index key.
template <typename Record, typename KeyTuple>
void keyRecord(Record& record, const std::shared_ptr<KeyColumn>& keys, int64_t position,
               KeyTuple&& keyTuple) {
  // A compact record shares the key column and remembers its position instead of owning a tuple.
  // The shared ownership keeps the column alive for the record after toEntryObjects() lets go of
  // it.
  if (position >= 0)
    record.setIndexKey(keys, static_cast<uint32_t>(position));
  else
    record.setIndexTuple(keyTuple());
}

}  // namespace

void Symbol::addNumber(const TuplePtr& key, double value) {
  addKeyedValue(kNumbType, key, numbers_, value);
}

void Symbol::addVariable(const TuplePtr& key, const VarPtr& var) {
  const int64_t position = addKeyedValue(kVarType, key, vars_, var);
  // keys_ is read after the addition, because adding the first entry creates the column.
  keyRecord(*var, keys_, position, [&] { return key; });
}

void Symbol::addConstraint(const TuplePtr& key, const ConsPtr& cons, bool keyOfRecord) {
  const int64_t position = addKeyedValue(kConsType, key, conses_, cons);
  if (keyOfRecord) keyRecord(*cons, keys_, position, [&] { return key; });
}

void Symbol::addConstraint(std::span<const double> key, const ConsPtr& cons, bool keyOfRecord) {
  TuplePtr tuple;
  // Makes the tuple on first use and keeps it, so the entry object and the constraint's key use
  // the same one, and an addition that fits the columns makes none.
  auto keyTuple = [&] {
    if (!tuple) {
      tuple = std::make_shared<Tuple>();
      tuple->reserve(key.size());
      for (double value : key) tuple->push_back(makeElem(value));
    }
    return tuple;
  };
  const int64_t position = addValue(
      kConsType, key.size() <= kMaxCompactArity ? key.data() : nullptr, key.size(),
      [&](size_t room) {
        if (room > 0) conses_.reserve(room);
        conses_.push_back(cons);
      },
      [&] { return makeEntry(keyTuple(), cons); });
  if (keyOfRecord) keyRecord(*cons, keys_, position, keyTuple);
}

// While the symbol is empty its layout is not known, so the count waits for the first addition.
// For a compact symbol that has entries the request is ignored.
void Symbol::reserveEntries(size_t count) {
  if (count_ == 0) {
    reserved_ = count;
  } else if (!compact_) {
    entries_.reserve(count);
  }
}

// Must run while compact_ is still set: entries() reads the columns that are emptied below.
// Positions do not change, which lets inOrder_ and the hash index stay as they are.
void Symbol::toEntryObjects() {
  entries_ = entries();  // made from the compact columns, which are still in use
  if (compactType_ == kVarType) {
    // variableAtMember() reads vars_ directly while compact; these copies take over that role for
    // the variables known to be in order.
    const size_t inOrderVars = std::min(inOrder_, vars_.size());
    inOrderVars_.reserve(inOrderVars);
    for (size_t i = 0; i < inOrderVars; ++i) inOrderVars_.push_back(vars_[i]);
  }
  compact_ = false;
  numbers_ = {};
  vars_ = {};
  conses_ = {};
  keys_.reset();
  // The index holds positions, which stay; its hashes and keys are the same.
}

// In the compact layout each call builds the whole list anew through entryAt(), so it costs time
// and memory in proportion to the count.
std::vector<EntryPtr> Symbol::entries() const {
  if (!compact_) return entries_;
  std::vector<EntryPtr> objects;
  objects.reserve(count_);
  for (size_t i = 0; i < count_; ++i) objects.push_back(entryAt(static_cast<int64_t>(i)));
  return objects;
}

// The position must be kDefaultEntry or below count_; it is not checked here, so callers filter
// out kNoEntry first, as findEntry() does.
EntryPtr Symbol::entryAt(int64_t position) const {
  if (position == kDefaultEntry) return defaultEntry_;
  const auto i = static_cast<size_t>(position);
  if (!compact_) return entries_[i];
  Tuple key = keys_->keyAt(i);
  switch (compactType_) {
    case kNumbType:
      return makeEntry(std::move(key), numbers_[i]);
    case kVarType:
      return makeEntry(std::move(key), vars_[i]);
    // Constraints: the columns take no other type besides numbers and variables.
    default:
      return makeEntry(std::move(key), conses_[i]);
  }
}

int32_t Symbol::entryType(int64_t position) const {
  if (position == kDefaultEntry) return defaultEntry_->type();
  return compact_ ? compactType_ : entries_[static_cast<size_t>(position)]->type();
}

double Symbol::numberAt(int64_t position) const {
  if (position == kDefaultEntry) return defaultEntry_->asNumber();
  if (!compact_) return entries_[static_cast<size_t>(position)]->asNumber();
  // The type is tested before indexing because numbers_ is empty when the columns hold another
  // type.
  if (compactType_ != kNumbType) throw std::bad_variant_access();
  return numbers_[static_cast<size_t>(position)];
}

// The reference points into the symbol's own storage. It must not be kept across an addition,
// which may empty vars_ when the layout changes.
const VarPtr& Symbol::variableAt(int64_t position) const {
  if (position == kDefaultEntry) return defaultEntry_->asVar();
  if (!compact_) return entries_[static_cast<size_t>(position)]->asVar();
  if (compactType_ != kVarType) throw std::bad_variant_access();
  return vars_[static_cast<size_t>(position)];
}

TuplePtr Symbol::keyAt(int64_t position) const {
  if (position == kDefaultEntry) return makeTuple(defaultEntry_->key());
  const auto i = static_cast<size_t>(position);
  return makeTuple(compact_ ? keys_->keyAt(i) : entries_[i]->key());
}

void Symbol::setIndexSet(SetPtr indexSet) {
  // Keys that stand for members of the old set are written out before that set's positions are
  // replaced; otherwise they could no longer be told.
  if (compact_ && keys_) keys_->storeMembers(count_);
  indexSet_ = std::move(indexSet);
  positions_ = positionsOf(indexSet_);
  listedMembers_ = holdsListedMembers(indexSet_);
  listedOrderBroken_ = false;
  // Order is counted afresh against the new set: at once when positions can be computed, or at the
  // next lookup for a list set.
  inOrder_ = 0;
  inOrderVars_.clear();
  if (positions_) extendInOrder();
}

void Symbol::extendInOrder() {
  // Keys taken as the members themselves are in order by making.
  if (positions_ && compact_ && keys_ && keys_->membersInOrder() &&
      positions_->dim() == keys_->arity()) {
    inOrder_ = count_;
    return;
  }
  // Stops at the first entry whose key is not the member at its own position, so the entries below
  // inOrder_ form an unbroken run from 0.
  while (inOrder_ < count_ && keyIsMemberAt(inOrder_)) {
    if (!compact_) {
      // A variable is added only while every earlier entry in the run was one too, so
      // inOrderVars_[i] is the variable of entry i. A number at position 2 ends the list at two
      // variables for good, though inOrder_ goes on.
      const Entry& entry = *entries_[inOrder_];
      if (inOrderVars_.size() == inOrder_ && entry.type() == kVarType)
        inOrderVars_.push_back(entry.asVar());
    }
    ++inOrder_;
  }
}

// Entries that follow a list set's members are found through the set's own
// index once a lookup needs it, so the entries are checked then, and only
// those added since; the first that does not follow ends the check for good.
void Symbol::extendListedOrder() const {
  // setIndexSet() and restoreEntries() clear this flag, as the set or the offending entry may then
  // have changed.
  if (listedOrderBroken_) return;
  while (inOrder_ < count_) {
    if (!keyIsMemberAt(inOrder_)) {
      listedOrderBroken_ = true;
      return;
    }
    ++inOrder_;
  }
}

// Without positions_ the index set is read as a list of single components, so callers must have
// made sure that there is one. The count test covers a symbol with more entries than the set has
// members.
bool Symbol::keyIsMemberAt(size_t position) const {
  const auto at = static_cast<int64_t>(position);
  if (compact_) {
    double values[kMaxCompactArity];
    keys_->numbersAt(position, values);
    if (positions_) return keys_->arity() == positions_->dim() && positions_->of(values) == at;
    return keys_->arity() == 1 && at < indexSet_->count() &&
           sameKeyNumber(values[0], *indexSet_->storedComponent(at, 0));
  }
  const Tuple& key = entries_[position]->key();
  if (positions_) return positions_->of(key) == at;
  return key.size() == 1 && at < indexSet_->count() &&
         compareElems(*key[0], *indexSet_->storedComponent(at, 0)) == 0;
}

// Changes the wanted bucket count alone; syncedIndex() sees the difference and builds the new
// index when a lookup next needs it.
void Symbol::rebuildIndex() {
  if (count_ == 0) return;
  indexBuckets_ = HashIndex::bucketCountFor(count_);
}

// An index that holds more entries than buckets is replaced by one with
// room for twice the entries, so that chains stay short. Each replacement at
// least doubles the bucket count, so the rebuilding stays linear in the
// number of entries.
void Symbol::growIndexIfCrowded() {
  // At the largest bucket count the index is kept and its chains simply grow longer.
  if (indexBuckets_ >= HashIndex::kMaxBucketCount) return;
  if (count_ <= indexBuckets_) return;
  // With 64 buckets wanted, the 65th entry asks for a count that suits 130 entries.
  indexBuckets_ = HashIndex::bucketCountFor(2 * count_);
}

// Both layouts must give the same hash for the same key, and the same as Tuple::hash(): lookups
// hash a tuple, and an index filled from the columns is kept after the change to entry objects.
uint32_t Symbol::keyHashAt(size_t position) const {
  return compact_ ? keys_->hashAt(position) : entries_[position]->key().hash();
}

bool Symbol::keyEquals(size_t position, const Tuple& key) const {
  if (!compact_) return entries_[position]->compareKey(key) == 0;
  // Tuple::compare, without making the stored key's tuple.
  if (key.size() != keys_->arity()) return false;
  double values[kMaxCompactArity];
  keys_->numbersAt(position, values);
  for (size_t k = 0; k < key.size(); ++k)
    if (!sameKeyNumber(values[k], *key[k])) return false;
  return true;
}

// Brings the index up to date inside a const lookup. If five entries came after the last lookup
// and the bucket count is unchanged, only those five are hashed; a changed bucket count starts
// over from position 0.
const HashIndex& Symbol::syncedIndex() const {
  if (!index_ || index_->bucketCount() != indexBuckets_) {
    index_ = std::make_unique<HashIndex>(HashItemKind::Position, indexBuckets_);
    index_->reserve(count_);
    indexed_ = 0;
  }
  for (; indexed_ < count_; ++indexed_) {
    // indexed_ advances after each position is in, so if this check throws, the next call goes on
    // where this one stopped.
    checkStatementInterrupt();
    index_->addPosition(keyHashAt(indexed_), static_cast<uint32_t>(indexed_));
  }
  return *index_;
}

namespace {

bool isColumnVectorVariable(int32_t kind, const Shape* shape) {
  const bool variable = kind == static_cast<int32_t>(SymbolKind::Var) ||
                        kind == static_cast<int32_t>(SymbolKind::VarSolved) ||
                        kind == static_cast<int32_t>(SymbolKind::MatrixVarSolved);
  return variable && shape && shape->size() == 2 && (*shape)[1] == 1;
}

}  // namespace

EntryPtr Symbol::findEntry(const Tuple& key) const {
  const int64_t position = entryPosition(key);
  return position == kNoEntry ? EntryPtr{} : entryAt(position);
}

// Here -1 means that this shortcut cannot answer, not that the entry is missing. With a limit of
// 3, member 2 gives 2, while member 3 gives -1 even if it has an entry further on.
int64_t Symbol::memberPositionBelow(const double* values, size_t count, size_t limit) const {
  if (!positions_ || limit == 0 || shape_ || count != positions_->dim()) return -1;
  const int64_t position = positions_->of(values);
  return position >= 0 && static_cast<size_t>(position) < limit ? position : -1;
}

// Tries member order, then the key grid, but not the hash index, so -1 does not prove that there
// is no entry.
int64_t Symbol::positionAtMember(const double* values, size_t count) const {
  const int64_t position = memberPositionBelow(values, count, inOrder_);
  if (position >= 0 || shape_) return position;
  const MemberPositions* grid = keyGrid();
  return grid && grid->dim() == count ? grid->of(values) : -1;
}

// Looking for the grid costs a pass over the entries at most, so it is done
// again only once they have doubled.
const MemberPositions* Symbol::keyGrid() const {
  // After a search at 10 entries the next one happens at 20; until then the old grid serves, since
  // appended entries do not move the positions it knows. The equality test matters for an empty
  // symbol, where 0 < 0 would let the search through.
  if (!compact_ || !keys_ || count_ < 2 * keyGridLookedFor_ || count_ == keyGridLookedFor_)
    return keyGrid_.get();
  // Set before the search, so that one that finds no grid is not repeated at each lookup.
  keyGridLookedFor_ = count_;
  MemberPositions grid = MemberPositions::ofLeadingKeys(
      count_, keys_->arity(), [this](size_t i, double* values) { keys_->numbersAt(i, values); });
  keyGrid_ = grid.empty() ? nullptr : std::make_unique<MemberPositions>(std::move(grid));
  return keyGrid_.get();
}

// Gives the variable without building an entry object. Null covers both a missing entry and one
// outside the ordered run, so the caller needs a full lookup to tell them apart.
const VarPtr* Symbol::variableAtMember(const double* values, size_t count) const {
  if (compact_) {
    if (compactType_ != kVarType) return nullptr;
    const int64_t position = memberPositionBelow(values, count, inOrder_);
    return position >= 0 ? &vars_[static_cast<size_t>(position)] : nullptr;
  }
  const int64_t position = memberPositionBelow(values, count, inOrderVars_.size());
  return position >= 0 ? &inOrderVars_[static_cast<size_t>(position)] : nullptr;
}

// The default stands in only for keys in the index set. With the set {1, 2, 3} and an entry for 1
// alone, key 2 gives kDefaultEntry and key 9 gives kNoEntry.
int64_t Symbol::entryPosition(const Tuple& key) const {
  const int64_t found = ownEntryPosition(key);
  if (found >= 0 || !defaultEntry_ || !indexSet_ ||
      key.size() != static_cast<size_t>(indexSet_->dim()))
    return found;
  return indexSet_->indexOf(key, 0) == -1 ? kNoEntry : kDefaultEntry;
}

// For callers that already know the key's position in the index set, with a negative `member` for
// none; this saves finding it again. When the order cannot decide, the lookup by key follows.
int64_t Symbol::ownEntryPosition(const Tuple& key, int64_t member) const {
  if (!shape_ && (positions_ || listedMembers_)) {
    if (listedMembers_) extendListedOrder();
    if (const int64_t found = entryOfMember(member); found != kUndecided) return found;
  }
  return ownEntryPosition(key);
}

// While the entries are the index set's members in order, the member's
// position is its entry's: the entry at that position has that very key and
// the entries before it other members' keys; once every entry is in order,
// a key that is no member below inOrder_ has no entry. The hash index would
// answer the same.
int64_t Symbol::entryOfMember(int64_t member) const {
  if (member >= 0 && static_cast<size_t>(member) < inOrder_) return member;
  // With five entries and inOrder_ at 3, member 1 is entry 1, but member 4 is undecided as it may
  // sit at position 3 or 4. With all five in order, member 7 surely has no entry.
  return inOrder_ == count_ ? kNoEntry : kUndecided;
}

// Goes from the cheapest way to the dearest, and the hash index is filled only when the others
// cannot decide. A symbol with a shape goes straight to the index.
int64_t Symbol::ownEntryPosition(const Tuple& key) const {
  if (!shape_) {
    if (positions_) {
      if (const int64_t found = entryOfMember(positions_->of(key)); found != kUndecided)
        return found;
    }
    // So it is with the members of the key grid.
    const MemberPositions* grid = keyGrid();
    const int64_t position = grid ? grid->of(key) : -1;
    // A miss is not final, because the grid may cover just the leading entries.
    if (position >= 0) return position;
    if (listedMembers_) {
      extendListedOrder();
      // The index set's own index finds the member, unless no entry follows the members.
      if (inOrder_ > 0 || count_ == 0) {
        const int64_t member = key.size() == 1 ? indexSet_->indexOf(key, 0) : -1;
        if (const int64_t found = entryOfMember(member); found != kUndecided) return found;
      }
    }
  }
  // The hash only proposes positions; keyEquals() settles the match, so keys that share a hash are
  // kept apart.
  auto lookUp = [this](const Tuple& k) {
    return syncedIndex().findPosition(k.hash(), [&](uint32_t position) {
      return keyEquals(position, k);
    });
  };
  if (key.size() == 1 && isColumnVectorVariable(kind_, shape_.get())) {
    // (i) stands for (i, 0) in a column vector.
    Tuple widened({key[0], makeElem(0.0)});
    return lookUp(widened);
  }
  return lookUp(key);
}

// ---------------------------------------------------------------------------
// Suffixes

SuffixValue Symbol::suffix(std::string_view name) const {
  if (std::optional<NumberSuffix> code = numberSuffixByName(name)) return numberSuffix(*code);
  if (std::optional<StringSuffix> code = stringSuffixByName(name)) return stringSuffix(*code);
  raise(ErrorKind::UnknownError, "unknown suffix for symbol");
}

namespace {

// The product is checked because it can exceed 64 bits: 2^32 rows by 2^32 columns would need 2^64
// cells, which raises an error instead of wrapping.
int64_t cellsOf(const Shape& shape) {
  int64_t cells = 0;
  if (__builtin_mul_overflow(shape.dim(0), shape.dim(1), &cells))
    raise(ErrorKind::OverflowError, "symbol shape has too many cells to be represented");
  return cells;
}

}  // namespace

// Without a shape the symbol counts as a single row: five entries give Row 1, Col 5 and Count 5. A
// shape of 3 by 4 gives Count 12, however many entries are stored.
double Symbol::numberSuffix(NumberSuffix code) const {
  const auto entries = static_cast<double>(count_);
  switch (code) {
    case NumberSuffix::Row:
      return shape_ ? static_cast<double>(shape_->dim(0)) : 1.0;
    case NumberSuffix::Col:
      return shape_ ? static_cast<double>(shape_->dim(1)) : entries;
    case NumberSuffix::Count:
      return shape_ ? static_cast<double>(cellsOf(*shape_)) : entries;
    default:
      raise(ErrorKind::NotImplementedError, "unsupported number suffix for symbol");
  }
}

std::string Symbol::stringSuffix(StringSuffix code) const {
  if (code != StringSuffix::Shape)
    raise(ErrorKind::NotImplementedError, "unsupported string suffix for symbol");
  if (shape_) return fmt::format("({:d}, {:d})", shape_->dim(0), shape_->dim(1));
  // The same single row that numberSuffix() reports, so five entries read "(1, 5)".
  return fmt::format("(1, {:d})", count_);
}

// ---------------------------------------------------------------------------
// Text

std::string Symbol::toString(int32_t mode) const {
  TextSink sink;
  writeText(sink, mode);
  return sink.take();
}

// Mode 1 writes a header and one entry per line; other modes write the entries alone, separated by
// commas, and pass the mode on to each.
void Symbol::writeText(TextSink& sink, int32_t mode) const {
  if (mode == 1) {
    sink += fmt::format("Name  : {}\nType  : {}\n", name_, symbolKindName(kind_));
    if (kind_ == static_cast<int32_t>(SymbolKind::Constraint)) {
      sink += fmt::format("Count : {}\n", count_);
    } else {
      sink += "Index : ";
      if (indexSet_) indexSet_->writeText(sink, 1);
      sink += '\n';
    }
    sink += "Entries:\n";
    for (size_t i = 0; i < count_; ++i) {
      if (i > 0) sink += '\n';
      sink += "    ";
      // Entries are fetched one at a time, so a compact symbol needs one temporary entry object at
      // once rather than a full list.
      entryAt(static_cast<int64_t>(i))->writeText(sink, 1);
    }
    return;
  }
  for (size_t i = 0; i < count_; ++i) {
    if (i > 0) sink += ", ";
    entryAt(static_cast<int64_t>(i))->writeText(sink, mode);
  }
}

}  // namespace core
