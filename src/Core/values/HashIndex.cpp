// The hash index: prime bucket counts, per-kind hashing and equality, and the
// sparse bucket table its chains hang from.
#include "values/HashIndex.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "algebra/Mono.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/Tuple.h"

namespace core {

// ---------------------------------------------------------------------------
// Bucket table

namespace detail {

namespace {

// Bucket numbers are already reduced hashes; mixing spreads them over the
// power-of-two slot array.
size_t mixBucket(uint32_t bucket) {
  // The constant is 64 bits wide, so the product is computed in 64 bits and wraps harmlessly.
  uint64_t h = bucket * 0x9e3779b97f4a7c15ULL;
  // slotOf keeps only the low bits, so the high half is folded into them; otherwise the upper bits
  // of the product would have no say in the slot.
  return static_cast<size_t>(h ^ (h >> 32));
}

}  // namespace

void raiseTooManyItems() {
  raise(ErrorKind::OverflowError, "hash index cannot hold more than {} items", Chain::kNoItem - 1);
}

// Returns the slot that holds the bucket or, failing that, the empty slot where it belongs;
// callers tell them apart by the key. The slot count must be a non-zero power of two for the mask
// to work, and at least one slot must be empty or the probe for an absent bucket would never end.
size_t BucketTable::slotOf(uint32_t bucket) const {
  const size_t mask = slots_.size() - 1;
  size_t slot = mixBucket(bucket) & mask;
  while (slots_[slot].key != kEmptyKey && slots_[slot].key != bucket) slot = (slot + 1) & mask;
  return slot;
}

const Chain* BucketTable::find(uint64_t bucket) const {
  // Once the table is dense, every bucket has a chain, so the result is non-null even for a bucket
  // that was never filled.
  if (!dense_.empty()) return &dense_[static_cast<size_t>(bucket)];
  if (slots_.empty()) return nullptr;
  const Slot& slot = slots_[slotOf(static_cast<uint32_t>(bucket))];
  return slot.key == bucket ? &slot.chain : nullptr;
}

// The reference points into the slot array, so it must be used before another call that may
// rehash.
Chain& BucketTable::findOrAdd(uint64_t bucket) {
  // With 16 slots the twelfth bucket still fits (48 > 48 is false), and the thirteenth (52 > 48)
  // doubles the array to 32. An empty table starts at 16. The test runs before the lookup, so a
  // bucket already present can also trigger the growth.
  if (!dense_.empty()) return dense_[static_cast<size_t>(bucket)];
  // Keep at most 3/4 of the slots in use so that probes stay short.
  if ((used_ + 1) * 4 > slots_.size() * 3) rehash(slots_.empty() ? 16 : slots_.size() * 2);
  const auto key = static_cast<uint32_t>(bucket);
  Slot& slot = slots_[slotOf(key)];
  if (slot.key != key) {
    slot.key = key;
    slot.chain = Chain{};
    ++used_;
  }
  return slot.chain;
}

void BucketTable::reserve(size_t items, uint64_t bucketCount) {
  if (!dense_.empty()) return;
  // A dense array costs 8 bytes a bucket; sparse slots cost about twice their
  // 12 bytes per used bucket and a probe each.
  if (items >= bucketCount / 4) {
    // With 53 buckets the limit is 53 / 4 = 13, so a reservation for 13 items already switches to
    // the dense array. The switch is one-way, as the first line of this method returns for a dense
    // table.
    dense_.assign(static_cast<size_t>(bucketCount), Chain{});
    for (const Slot& slot : slots_)
      if (slot.key != kEmptyKey) dense_[slot.key] = slot.chain;
    // Swapping with a temporary frees the memory, which clear() would keep. It comes after the
    // chains have been copied out.
    std::vector<Slot>().swap(slots_);
    used_ = 0;
    return;
  }
  // Finds the smallest size that keeps to the 3/4 limit of findOrAdd. For 100 items, 128 slots are
  // too few (384 < 400), so the result is 256.
  size_t slotCount = 16;
  while (slotCount * 3 < items * 4) slotCount *= 2;
  // A smaller reservation never shrinks the table.
  if (slotCount > slots_.size()) rehash(slotCount);
}

// The old slots are moved aside first because slotOf probes slots_ itself. Each key is probed
// again since the mask has changed; used_ stays as it is because the same keys return.
void BucketTable::rehash(size_t slotCount) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slotCount, Slot{kEmptyKey, Chain{}});
  for (const Slot& slot : old)
    if (slot.key != kEmptyKey) slots_[slotOf(slot.key)] = slot;
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Hash index

namespace {

// Must stay in ascending order, because bucketCountFor takes the first count that is large enough.
constexpr std::array<uint64_t, 13> kBucketCounts = {53,
                                                    103,
                                                    503,
                                                    1009,
                                                    5003,
                                                    10007,
                                                    50021,
                                                    100003,
                                                    500009,
                                                    1000003,
                                                    5000011,
                                                    10000019,
                                                    HashIndex::kMaxBucketCount};

bool nearlyEqual(double a, double b) {
  // Zero matches only zero, of either sign: 1e-16 would otherwise pass the tolerance below. That
  // tolerance is absolute, so from 8 upwards, where neighbouring doubles lie further apart than
  // 1e-15, only identical values can match.
  if (a == 0 || b == 0) return a == 0 && b == 0;
  return std::fabs(a - b) < 1e-15;
}

}  // namespace

// A capacity of 60 gives 103 buckets and 0 gives 53. Beyond the largest count the result stays at
// kMaxBucketCount, and chains grow longer instead.
uint64_t HashIndex::bucketCountFor(uint64_t capacity) {
  for (uint64_t count : kBucketCounts)
    if (count >= capacity) return count;
  return kMaxBucketCount;
}

HashIndex::HashIndex(int32_t kind, uint64_t capacity)
    : bucketCount_(bucketCountFor(capacity)), kind_(kind) {}

HashIndex::~HashIndex() = default;

void HashIndex::reserve(uint64_t items) {
  // Clamped while still 64 bits wide, so the narrowing cast cannot wrap a huge request to a small
  // one.
  const auto count = static_cast<size_t>(std::min<uint64_t>(items, detail::Chain::kNoItem));
  switch (static_cast<HashItemKind>(kind_)) {
    case HashItemKind::Tuple:
      return tuples_.reserve(count, bucketCount_);
    case HashItemKind::Entry:
      return entries_.reserve(count, bucketCount_);
    case HashItemKind::Elem:
      return elems_.reserve(count, bucketCount_);
    case HashItemKind::Number:
      return numbers_.reserve(count, bucketCount_);
    case HashItemKind::Mono:
      return monos_.reserve(count, bucketCount_);
    case HashItemKind::Position:
      return positions_.reserve(count, bucketCount_);
  }
}

void HashIndex::addTuple(const TuplePtr& tuple) {
  tuples_.add(bucketOf(tuple->hash()), tuple);
  ++itemCount_;
}

// Hashed by key alone, as in lookupEntry, so an entry can be found without its value.
void HashIndex::addEntry(const EntryPtr& entry) {
  entries_.add(bucketOf(entry->key().hash()), entry);
  ++itemCount_;
}

void HashIndex::addElem(const ElemPtr& elem, int64_t position) {
  elems_.add(bucketOf(hashElem(*elem)), PositionedElem{elem, position});
  ++itemCount_;
}

void HashIndex::addNumber(double value) {
  numbers_.add(bucketOf(hashDouble(value)), value);
  ++itemCount_;
}

void HashIndex::addMono(const MonoPtr& mono) {
  monos_.add(bucketOf(mono->factorHash()), mono);
  ++itemCount_;
}

// The caller supplies the hash here; the other add methods compute it from the item.
void HashIndex::addPosition(uint32_t hash, uint32_t position) {
  positions_.add(bucketOf(hash), position);
  ++itemCount_;
}

bool HashIndex::containsTuple(const Tuple& tuple) const {
  return tuples_.find(bucketOf(tuple.hash()), [&](const TuplePtr& stored) {
    return stored->compare(tuple) == 0;
  }) != nullptr;
}

EntryPtr HashIndex::findEntry(const Tuple& key) const {
  const EntryPtr* found = lookupEntry(key);
  return found ? *found : EntryPtr{};
}

// Returns the address of the stored pointer, or null when absent, which spares the EntryPtr copy
// that findEntry makes.
const EntryPtr* HashIndex::lookupEntry(const Tuple& key) const {
  return entries_.find(bucketOf(key.hash()),
                       [&](const EntryPtr& stored) { return stored->compareKey(key) == 0; });
}

int64_t HashIndex::findElem(const Elem& elem) const {
  const PositionedElem* found = elems_.find(
      bucketOf(hashElem(elem)),
      [&](const PositionedElem& stored) { return compareElems(*stored.elem, elem) == 0; });
  // Gives back the position passed to addElem, with -1 for an absent element.
  return found ? found->position : -1;
}

bool HashIndex::containsNumber(double value) const {
  return numbers_.find(bucketOf(hashDouble(value)),
                       [&](double stored) { return nearlyEqual(stored, value); }) != nullptr;
}

MonoPtr HashIndex::findMono(const MonoPtr& mono) const {
  const MonoPtr* found = monos_.find(bucketOf(mono->factorHash()), [&](const MonoPtr& stored) {
    return stored->sameFactors(*mono);
  });
  return found ? *found : MonoPtr{};
}

}  // namespace core
