// Entries of the sparse coefficient matrices: one per (row, variable) pair,
// linked into the row's list and the variable's column list, both newest
// first and singly linked. Entries live in pools owned by the flat model
// store. An entry names its neighbours by 32-bit numbers (EntryId) rather
// than pointers, which keeps it at 32 bytes; the variable and the row are
// plain pointers: the store keeps the variables of its entries alive, and
// rows belong to the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "Forward.h"
#include "values/ChunkPool.h"

namespace core {

// The number of a matrix entry; 0 names no entry. Numbers are unique in the
// process, so an entry is found from its number alone (entryAddress).
using EntryId = uint32_t;

// The address of entry `id` (null for 0), whichever pool holds it.
void* entryAddress(EntryId id);

template <typename Row>
struct SparseEntry {
  Var* var = nullptr;
  Row* row = nullptr;  // the constraint or objective; null for a free entry
  double coef = 0;
  EntryId colNext = 0;  // also links the free list
  EntryId rowNext = 0;

  static SparseEntry* at(EntryId entry) { return static_cast<SparseEntry*>(entryAddress(entry)); }
  SparseEntry* nextInRow() const { return at(rowNext); }
  SparseEntry* nextInColumn() const { return at(colNext); }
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
// Gives a new block of up to 1024 entries its numbers: returns the number of
// its first entry (the others follow). Taking the last free block number
// raises RuntimeError.
EntryId enter(void* block, size_t entryBytes);
// Gives the numbers of a block back; never allocates.
void release(EntryId first) noexcept;
}  // namespace entry_blocks

// Entries in blocks of kBlockSize, with a free list chained through colNext.
// Blocks lie in the pages of chunk_pool, and an entry is first written when
// it is first taken, so a growing pool never clears memory ahead of use.
// Blocks are kept until the pool is destroyed; freed entries are reused
// newest first.
template <typename Entry>
class EntryPool {
 public:
  static constexpr int32_t kBlockSize = 1024;

  EntryPool() = default;
  EntryPool(const EntryPool&) = delete;
  EntryPool& operator=(const EntryPool&) = delete;
  ~EntryPool() {
    for (const Block& block : blocks_) entry_blocks::release(block.first);
    for (std::byte* page : pages_) chunk_pool::givePage(page);
  }

  // An entry cleared to its defaults, from the free list or else the next
  // unused place; `id` receives its number.
  Entry* take(EntryId& id) {
    Entry* entry;
    if (free_) {
      id = free_;
      entry = Entry::at(free_);
      free_ = entry->colNext;
      entry->colNext = 0;
    } else {
      if (blocks_.empty() || blocks_.back().used == kBlockSize) addBlock();
      Block& block = blocks_.back();
      id = block.first + static_cast<EntryId>(block.used);
      entry = new (block.entries + block.used) Entry{};
      ++block.used;
    }
    ++live_;
    return entry;
  }

  // Clears entry `id` and pushes it on the free list.
  void give(Entry* entry, EntryId id) {
    *entry = Entry{};
    entry->colNext = free_;
    free_ = id;
    --live_;
  }

  // Gives back the newest blocks while no entry of theirs is in use, and
  // the pages they leave empty: after a statement is taken back, the
  // memory its rows took goes where any later use can take it.
  void releaseFreeTail() noexcept {
    size_t kept = blocks_.size();
    while (kept > 0 && isFree(blocks_[kept - 1])) --kept;
    if (kept == blocks_.size()) return;
    // Their entries leave the free list first, marked by a variable no
    // entry in use names.
    Var* const released = reinterpret_cast<Var*>(&free_);
    for (size_t b = kept; b < blocks_.size(); ++b)
      for (int32_t i = 0; i < blocks_[b].used; ++i) blocks_[b].entries[i].var = released;
    for (EntryId* link = &free_; *link != 0;) {
      Entry* entry = Entry::at(*link);
      if (entry->var == released)
        *link = entry->colNext;
      else
        link = &entry->colNext;
    }
    while (blocks_.size() > kept) {
      entry_blocks::release(blocks_.back().first);
      blocks_.pop_back();
    }
    const size_t pagesKept = (kept + kBlocksPerPage - 1) / kBlocksPerPage;
    while (pages_.size() > pagesKept) {
      chunk_pool::givePage(pages_.back());
      pages_.pop_back();
    }
    pageLeft_ = pages_.size() * kBlocksPerPage - kept;
  }

  int64_t liveCount() const { return live_; }
  size_t blockCount() const { return blocks_.size(); }
  const Entry* freeHead() const { return Entry::at(free_); }

  // Calls f on every entry that was ever taken, live or free.
  template <typename F>
  void forEachNode(F&& f) {
    for (Block& block : blocks_)
      for (int32_t i = 0; i < block.used; ++i) f(block.entries[i]);
  }

 private:
  struct Block {
    Entry* entries;
    EntryId first;
    int32_t used;
  };
  static constexpr size_t kBlockBytes = kBlockSize * sizeof(Entry);
  static constexpr size_t kBlocksPerPage = chunk_pool::kPageBytes / kBlockBytes;
  static_assert(kBlocksPerPage >= 1);

  static bool isFree(const Block& block) {
    for (int32_t i = block.used; i-- > 0;)
      if (block.entries[i].row) return false;
    return true;
  }

  // The next block: from the newest page, or from a new one.
  void addBlock() {
    if (pageLeft_ == 0) {
      chunk_pool::roomForOneMore(pages_);
      pages_.push_back(static_cast<std::byte*>(chunk_pool::takePage()));
      pageLeft_ = kBlocksPerPage;
    }
    std::byte* memory = pages_.back() + (kBlocksPerPage - pageLeft_) * kBlockBytes;
    chunk_pool::roomForOneMore(blocks_);
    const EntryId first = entry_blocks::enter(memory, sizeof(Entry));
    blocks_.push_back(Block{reinterpret_cast<Entry*>(memory), first, 0});
    --pageLeft_;
  }

  std::vector<std::byte*> pages_;
  size_t pageLeft_ = 0;  // blocks of the newest page not yet in use
  std::vector<Block> blocks_;
  EntryId free_ = 0;
  int64_t live_ = 0;
};

}  // namespace core
