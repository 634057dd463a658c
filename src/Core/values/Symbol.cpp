// Symbols: entries with their hash index, lookups with defaults, symbol-level
// suffixes and the description text.
#include "values/Symbol.h"

#include <fmt/format.h>

#include <array>

#include "algebra/Shape.h"
#include "algebra/Var.h"
#include "sets/Set.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/HashIndex.h"
#include "values/TextSink.h"
#include "values/Tuple.h"

namespace core {

std::string_view symbolKindName(int32_t code) {
  static constexpr std::array<std::string_view, 13> kNames = {
      "None",     "Numb",      "Strg",       "Set",       "Tensor",          "Term",
      "Var",      "VarSolved", "MatrixNumb", "MatrixVar", "MatrixVarSolved", "Constraint",
      "Objective"};
  if (code < 0 || code >= static_cast<int32_t>(kNames.size())) return "Error";
  return kNames[static_cast<size_t>(code)];
}

Symbol::Symbol(std::string name, int32_t kind, SetPtr indexSet, int64_t capacity,
               EntryPtr defaultEntry)
    : name_(std::move(name)),
      kind_(kind),
      indexSet_(std::move(indexSet)),
      defaultEntry_(std::move(defaultEntry)),
      indexBuckets_(HashIndex::bucketCountFor(capacity > 0 ? static_cast<uint64_t>(capacity) : 0)),
      positions_(positionsOf(indexSet_)) {}

Symbol::~Symbol() = default;

std::unique_ptr<MemberPositions> Symbol::positionsOf(const SetPtr& indexSet) {
  if (!indexSet || !hasComputedPositions(*indexSet)) return nullptr;
  return std::make_unique<MemberPositions>(*indexSet);
}

// ---------------------------------------------------------------------------
// Entries

void Symbol::addEntry(const EntryPtr& entry) {
  if (!entry) raise(ErrorKind::ValueError, "no entry to add to symbol {}", name_);
  if (kind_ == static_cast<int32_t>(SymbolKind::None) && entries_.empty()) kind_ = entry->type();
  entries_.push_back(entry);
  growIndexIfCrowded();
  if (positions_ && inOrder_ + 1 == entries_.size()) extendInOrder();
}

void Symbol::setIndexSet(SetPtr indexSet) {
  indexSet_ = std::move(indexSet);
  positions_ = positionsOf(indexSet_);
  inOrder_ = 0;
  inOrderVars_.clear();
  if (positions_) extendInOrder();
}

void Symbol::extendInOrder() {
  while (inOrder_ < entries_.size()) {
    const Entry& entry = *entries_[inOrder_];
    if (positions_->of(entry.key()) != static_cast<int64_t>(inOrder_)) return;
    if (inOrderVars_.size() == inOrder_ && entry.type() == static_cast<int32_t>(SymbolKind::Var))
      inOrderVars_.push_back(entry.asVar());
    ++inOrder_;
  }
}

void Symbol::rebuildIndex() {
  if (entries_.empty()) return;
  indexBuckets_ = HashIndex::bucketCountFor(entries_.size());
}

// An index that holds more entries than buckets is replaced by one with
// room for twice the entries, so that chains stay short. Each replacement at
// least doubles the bucket count, so the rebuilding stays linear in the
// number of entries.
void Symbol::growIndexIfCrowded() {
  if (indexBuckets_ >= HashIndex::kMaxBucketCount) return;
  if (entries_.size() <= indexBuckets_) return;
  indexBuckets_ = HashIndex::bucketCountFor(2 * entries_.size());
}

const HashIndex& Symbol::syncedIndex() const {
  if (!index_ || index_->bucketCount() != indexBuckets_) {
    index_ = std::make_unique<HashIndex>(HashItemKind::Entry, indexBuckets_);
    index_->reserve(entries_.size());
    indexed_ = 0;
  }
  for (; indexed_ < entries_.size(); ++indexed_) index_->addEntry(entries_[indexed_]);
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
  const EntryPtr* found = lookupEntry(key);
  return found ? *found : EntryPtr{};
}

int64_t Symbol::memberPositionBelow(const double* values, size_t count, size_t limit) const {
  if (limit == 0 || shape_ || count != positions_->dim()) return -1;
  const int64_t position = positions_->of(values);
  return position >= 0 && static_cast<size_t>(position) < limit ? position : -1;
}

const EntryPtr* Symbol::entryAtMember(const double* values, size_t count) const {
  const int64_t position = memberPositionBelow(values, count, inOrder_);
  return position >= 0 ? &entries_[static_cast<size_t>(position)] : nullptr;
}

const VarPtr* Symbol::variableAtMember(const double* values, size_t count) const {
  const int64_t position = memberPositionBelow(values, count, inOrderVars_.size());
  return position >= 0 ? &inOrderVars_[static_cast<size_t>(position)] : nullptr;
}

const EntryPtr* Symbol::lookupEntry(const Tuple& key) const {
  if (inOrder_ > 0 && !shape_) {
    // The entry at the member's position has that very key, and the entries
    // before it have other members' keys: the hash index would find it too.
    const int64_t position = positions_->of(key);
    if (position >= 0 && static_cast<size_t>(position) < inOrder_)
      return &entries_[static_cast<size_t>(position)];
  }
  const EntryPtr* found = nullptr;
  if (key.size() == 1 && isColumnVectorVariable(kind_, shape_.get())) {
    // (i) stands for (i, 0) in a column vector.
    Tuple widened({key[0], makeElem(0.0)});
    found = syncedIndex().lookupEntry(widened);
  } else {
    found = syncedIndex().lookupEntry(key);
  }
  if (found) return found;
  if (defaultEntry_ && indexSet_ && key.size() == static_cast<size_t>(indexSet_->dim()) &&
      indexSet_->indexOf(key, 0) != -1)
    return &defaultEntry_;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Suffixes

SuffixValue Symbol::suffix(std::string_view name) const {
  if (std::optional<NumberSuffix> code = numberSuffixByName(name)) return numberSuffix(*code);
  if (std::optional<StringSuffix> code = stringSuffixByName(name)) return stringSuffix(*code);
  raise(ErrorKind::UnknownError, "unknown suffix for symbol");
}

namespace {

int64_t cellsOf(const Shape& shape) {
  int64_t cells = 0;
  if (__builtin_mul_overflow(shape.dim(0), shape.dim(1), &cells))
    raise(ErrorKind::OverflowError, "symbol shape has too many cells to be represented");
  return cells;
}

}  // namespace

double Symbol::numberSuffix(NumberSuffix code) const {
  const auto entries = static_cast<double>(entries_.size());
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
  return fmt::format("(1, {:d})", entries_.size());
}

// ---------------------------------------------------------------------------
// Text

std::string Symbol::toString(int32_t mode) const {
  TextSink sink;
  writeText(sink, mode);
  return sink.take();
}

void Symbol::writeText(TextSink& sink, int32_t mode) const {
  if (mode == 1) {
    sink += fmt::format("Name  : {}\nType  : {}\n", name_, symbolKindName(kind_));
    if (kind_ == static_cast<int32_t>(SymbolKind::Constraint)) {
      sink += fmt::format("Count : {}\n", entries_.size());
    } else {
      sink += "Index : ";
      if (indexSet_) indexSet_->writeText(sink, 1);
      sink += '\n';
    }
    sink += "Entries:\n";
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (i > 0) sink += '\n';
      sink += "    ";
      entries_[i]->writeText(sink, 1);
    }
    return;
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0) sink += ", ";
    entries_[i]->writeText(sink, mode);
  }
}

}  // namespace core
