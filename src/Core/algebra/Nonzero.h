// Entries of the sparse coefficient matrices: one per (row, variable) pair,
// linked into the row's list and the variable's column list. Entries live in
// pools of 1000 nodes owned by the flat model store. An entry names its
// neighbours by 32-bit numbers (EntryId) rather than pointers, which keeps
// it at 40 bytes; the variable and the row are plain pointers: the store
// keeps the variables of its entries alive, and rows belong to the store.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "Forward.h"

namespace core {

// The number of a matrix entry; 0 names no entry. Numbers are unique in the
// process, so an entry is found from its number alone (entryAddress).
using EntryId = uint32_t;

// The address of entry `id` (null for 0), whichever pool holds it.
void* entryAddress(EntryId id);

template <typename Row>
struct SparseEntry {
  Var* var = nullptr;
  Row* row = nullptr;  // the constraint or objective
  double coef = 0;
  EntryId id = 0;       // this entry's own number
  EntryId colPrev = 0;
  EntryId colNext = 0;  // also links the free list
  EntryId rowNext = 0;

  static SparseEntry* at(EntryId entry) { return static_cast<SparseEntry*>(entryAddress(entry)); }
  SparseEntry* nextInRow() const { return at(rowNext); }
  SparseEntry* nextInColumn() const { return at(colNext); }
  SparseEntry* previousInColumn() const { return at(colPrev); }
};

// A constraint coefficient and an objective coefficient.
using Nonzero = SparseEntry<Cons>;
using NonzeroObj = SparseEntry<Obj>;

// Forward walk along one of the two lists, e.g.
//   for (const Nonzero& e : cons.row()) use(e.var->name(), e.coef);
template <typename Entry, EntryId Entry::*Next>
class EntryList {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = const Entry*;
    using reference = const Entry&;

    explicit iterator(const Entry* at = nullptr) : at_(at) {}
    reference operator*() const { return *at_; }
    pointer operator->() const { return at_; }
    iterator& operator++() {
      at_ = Entry::at(at_->*Next);
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    const Entry* at_;
  };

  explicit EntryList(EntryId head) : head_(Entry::at(head)) {}
  iterator begin() const { return iterator(head_); }
  iterator end() const { return iterator(); }
  bool empty() const { return head_ == nullptr; }

 private:
  const Entry* head_;
};

template <typename Entry>
using RowList = EntryList<Entry, &Entry::rowNext>;
template <typename Entry>
using ColumnList = EntryList<Entry, &Entry::colNext>;

namespace entry_blocks {
// Gives a new block of kBlockSize entries its numbers: returns the number of
// its first entry (the others follow). Taking the last free block number
// raises RuntimeError.
EntryId enter(void* block, size_t entryBytes);
// Gives the numbers of a block back.
void release(EntryId first);
}  // namespace entry_blocks

// Blocks of 1000 entries chained into a free list through colNext. Blocks are
// kept until the pool is destroyed; freed entries are reused newest first.
template <typename Entry>
class EntryPool {
 public:
  static constexpr int32_t kBlockSize = 1000;

  EntryPool() = default;
  EntryPool(const EntryPool&) = delete;
  EntryPool& operator=(const EntryPool&) = delete;
  ~EntryPool() {
    for (const auto& block : blocks_) entry_blocks::release(block[0].id);
  }

  // An entry from the free list (growing the pool when it is empty).
  Entry* take() {
    if (!free_) grow();
    Entry* entry = Entry::at(free_);
    free_ = entry->colNext;
    entry->colNext = 0;
    ++live_;
    return entry;
  }

  // Clears the entry and pushes it on the free list.
  void give(Entry* entry) {
    const EntryId id = entry->id;
    *entry = Entry{};
    entry->id = id;
    entry->colNext = free_;
    free_ = id;
    --live_;
  }

  // Adds a block of kBlockSize free entries in front of the free list.
  void grow() {
    auto block = std::make_unique<Entry[]>(kBlockSize);
    const EntryId first = entry_blocks::enter(block.get(), sizeof(Entry));
    for (int32_t i = 0; i < kBlockSize; ++i) {
      block[i].id = first + static_cast<EntryId>(i);
      block[i].colNext = i + 1 < kBlockSize ? first + static_cast<EntryId>(i + 1) : free_;
    }
    free_ = first;
    blocks_.push_back(std::move(block));
  }

  int64_t liveCount() const { return live_; }
  size_t blockCount() const { return blocks_.size(); }
  const Entry* freeHead() const { return Entry::at(free_); }

  // Calls f on every node of every block, live or free.
  template <typename F>
  void forEachNode(F&& f) {
    for (auto& block : blocks_)
      for (int32_t i = 0; i < kBlockSize; ++i) f(block[i]);
  }

 private:
  std::vector<std::unique_ptr<Entry[]>> blocks_;
  EntryId free_ = 0;
  int64_t live_ = 0;
};

}  // namespace core
