// core::HashIndex: the bucketed hash index of the value model. It finds stored
// tuples, symbol entries (by key), elements (with their position), numbers and
// monomials. Items are only added; an owner that outgrows it builds a new one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Forward.h"

namespace core {

// The item kind an index is built for; each operation works on its own kind.
// Positions stand for items the owner keeps itself: it gives each one's hash
// when it adds the position and compares the items when it looks one up.
enum class HashItemKind : int32_t { Tuple = 1, Entry = 2, Elem = 3, Number = 4, Mono = 5, Position = 6 };

namespace detail {

// The first and last item of one bucket's chain, as item numbers.
struct Chain {
  static constexpr uint32_t kNoItem = ~uint32_t{0};
  uint32_t head = kNoItem;
  uint32_t tail = kNoItem;
};

// Map from bucket number to chain. It starts sparse (open addressing, only
// buckets that received an item take room), so that a large bucket count
// costs nothing for a small index; an owner that announces about as many
// items as buckets gets a dense array indexed by bucket number instead.
class BucketTable {
 public:
  // The chain of `bucket`, or nullptr when the bucket holds nothing.
  const Chain* find(uint64_t bucket) const;
  // The chain of `bucket`, created empty when missing.
  Chain& findOrAdd(uint64_t bucket);
  // Room for `items` items over `bucketCount` buckets without growing.
  void reserve(size_t items, uint64_t bucketCount);

 private:
  struct Slot {
    uint32_t key;  // bucket numbers stay below 2^32
    Chain chain;
  };
  static constexpr uint32_t kEmptyKey = ~uint32_t{0};

  size_t slotOf(uint32_t bucket) const;
  void rehash(size_t slotCount);

  std::vector<Chain> dense_;  // one chain per bucket once dense
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

// Raises OverflowError: an index numbers its items in 32 bits.
[[noreturn]] void raiseTooManyItems();

// The items of one kind in insertion order, chained per bucket.
template <typename Item>
struct BucketChains {
  struct Node {
    Item item;
    uint32_t next;  // the next item of the same bucket, Chain::kNoItem at the end
  };
  std::vector<Node> nodes;
  BucketTable buckets;

  void reserve(size_t items, uint64_t bucketCount) {
    nodes.reserve(items);
    buckets.reserve(items, bucketCount);
  }

  void add(uint64_t bucket, Item item) {
    if (nodes.size() >= Chain::kNoItem) raiseTooManyItems();
    const auto at = static_cast<uint32_t>(nodes.size());
    nodes.push_back(Node{std::move(item), Chain::kNoItem});
    Chain& chain = buckets.findOrAdd(bucket);
    if (chain.tail == Chain::kNoItem)
      chain.head = at;
    else
      nodes[chain.tail].next = at;
    chain.tail = at;
  }

  // The first item of `bucket` (in insertion order) that `match` accepts.
  template <typename Match>
  const Item* find(uint64_t bucket, Match&& match) const {
    const Chain* chain = buckets.find(bucket);
    for (uint32_t i = chain ? chain->head : Chain::kNoItem; i != Chain::kNoItem;) {
      const Node& node = nodes[i];
      if (match(node.item)) return &node.item;
      i = node.next;
    }
    return nullptr;
  }
};

}  // namespace detail

class HashIndex {
 public:
  static constexpr uint64_t kMaxBucketCount = 50000017;

  // An empty index whose bucket count is the first table prime >= capacity.
  HashIndex(int32_t kind, uint64_t capacity);
  HashIndex(HashItemKind kind, uint64_t capacity)
      : HashIndex(static_cast<int32_t>(kind), capacity) {}
  ~HashIndex();
  HashIndex(const HashIndex&) = delete;
  HashIndex& operator=(const HashIndex&) = delete;

  // The prime bucket count chosen for `capacity`: 53, 103, 503, ... 50000017.
  static uint64_t bucketCountFor(uint64_t capacity);

  uint64_t bucketCount() const { return bucketCount_; }
  int64_t itemCount() const { return itemCount_; }
  int32_t kind() const { return kind_; }
  // Room for `items` items of the index's kind, for owners that know how many
  // they will add.
  void reserve(uint64_t items);

  // Insertion never checks for an equal item already stored.
  void addTuple(const TuplePtr& tuple);
  void addEntry(const EntryPtr& entry);  // keyed by the entry's key
  void addElem(const ElemPtr& elem, int64_t position);
  void addNumber(double value);
  void addMono(const MonoPtr& mono);
  void addPosition(uint32_t hash, uint32_t position);

  // Lookups scan the query's bucket in insertion order and stop at the first
  // equal item; tuples, keys and elements are equal as compareElems tells.
  bool containsTuple(const Tuple& tuple) const;
  bool containsTuple(const TuplePtr& tuple) const { return containsTuple(*tuple); }
  bool containsKey(const TuplePtr& key) const { return findEntry(*key) != nullptr; }
  EntryPtr findEntry(const Tuple& key) const;
  // The stored pointer of findEntry's entry, or null; valid until the next insertion.
  const EntryPtr* lookupEntry(const Tuple& key) const;
  EntryPtr findEntry(const TuplePtr& key) const { return findEntry(*key); }
  // The position stored with the first equal element, or -1.
  int64_t findElem(const Elem& elem) const;
  int64_t findElem(const ElemPtr& elem) const { return findElem(*elem); }
  // Equal: both zero, or neither zero and closer than 1e-15.
  bool containsNumber(double value) const;
  // The first stored monomial with the same factors, or an empty pointer.
  MonoPtr findMono(const MonoPtr& mono) const;
  // The first position stored under `hash` that `matches` accepts, or -1.
  template <typename Match>
  int64_t findPosition(uint32_t hash, Match&& matches) const {
    const uint32_t* found = positions_.find(bucketOf(hash), matches);
    return found ? static_cast<int64_t>(*found) : int64_t{-1};
  }

 private:
  struct PositionedElem {
    ElemPtr elem;
    int64_t position;
  };

  uint64_t bucketOf(uint64_t hash) const { return hash % bucketCount_; }

  uint64_t bucketCount_;
  int64_t itemCount_ = 0;
  int32_t kind_;
  detail::BucketChains<TuplePtr> tuples_;
  detail::BucketChains<EntryPtr> entries_;
  detail::BucketChains<PositionedElem> elems_;
  detail::BucketChains<double> numbers_;
  detail::BucketChains<MonoPtr> monos_;
  detail::BucketChains<uint32_t> positions_;
};

}  // namespace core
