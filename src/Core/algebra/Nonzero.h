// Entries of the sparse coefficient matrices: one per (row, variable) pair,
// linked into the row's list and the variable's column list. Entries live in
// pools of 1000 nodes owned by the flat model store and are linked with plain
// pointers; an entry shares ownership of its variable only (rows are owned by
// the store's maps), so nothing forms a reference cycle.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "Forward.h"

namespace core {

template <typename Row>
struct SparseEntry {
  VarPtr var;
  SparseEntry* colPrev = nullptr;
  SparseEntry* colNext = nullptr;  // also links the free list
  Row* row = nullptr;              // the constraint or objective
  SparseEntry* rowPrev = nullptr;
  SparseEntry* rowNext = nullptr;
  double coef = 0;
};

// A constraint coefficient and an objective coefficient.
using Nonzero = SparseEntry<Cons>;
using NonzeroObj = SparseEntry<Obj>;

// Forward walk along one of the two lists, e.g.
//   for (const Nonzero& e : cons.row()) use(e.var, e.coef);
template <typename Entry, Entry* Entry::*Next>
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
      at_ = at_->*Next;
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

  explicit EntryList(const Entry* head) : head_(head) {}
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

// Blocks of 1000 entries chained into a free list through colNext. Blocks are
// kept until the pool is destroyed; freed entries are reused newest first.
template <typename Entry>
class EntryPool {
 public:
  static constexpr int32_t kBlockSize = 1000;

  EntryPool() = default;
  EntryPool(const EntryPool&) = delete;
  EntryPool& operator=(const EntryPool&) = delete;

  // An entry from the free list (growing the pool when it is empty).
  Entry* take() {
    if (!free_) grow();
    Entry* entry = free_;
    free_ = entry->colNext;
    entry->colNext = nullptr;
    ++live_;
    return entry;
  }

  // Clears the entry and pushes it on the free list.
  void give(Entry* entry) {
    *entry = Entry{};
    entry->colNext = free_;
    free_ = entry;
    --live_;
  }

  // Adds a block of kBlockSize free entries in front of the free list.
  void grow() {
    auto block = std::make_unique<Entry[]>(kBlockSize);
    for (int32_t i = 0; i + 1 < kBlockSize; ++i) block[i].colNext = &block[i + 1];
    block[kBlockSize - 1].colNext = free_;
    free_ = &block[0];
    blocks_.push_back(std::move(block));
  }

  int64_t liveCount() const { return live_; }
  size_t blockCount() const { return blocks_.size(); }
  const Entry* freeHead() const { return free_; }

  // Calls f on every node of every block, live or free.
  template <typename F>
  void forEachNode(F&& f) {
    for (auto& block : blocks_)
      for (int32_t i = 0; i < kBlockSize; ++i) f(block[i]);
  }

 private:
  std::vector<std::unique_ptr<Entry[]>> blocks_;
  Entry* free_ = nullptr;
  int64_t live_ = 0;
};

}  // namespace core
