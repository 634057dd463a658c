// core::PagedArray: a fixed number of plain items laid over chunk_pool's
// pages, for the large tables that one write or one sort needs for a while.
// The pages go back to the pool afterwards and serve the next table, so a
// write's tables after the first cost no fresh memory.
//
//   PagedArray<uint32_t> slots(count, 0);  // or PagedArray<uint32_t>(count): uninitialized
//   slots[7] = 1;
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include "values/ChunkPool.h"

namespace core {

// Lays items over equal pages taken from chunk_pool, so an index splits into a page number and a
// place in that page, and no item straddles two pages. The array owns its pages: construction
// takes them, moves and swaps hand over the page pointers without touching items, and release
// gives them back. Iterators go through the array's index operator, so the standard algorithms
// work across page ends.
template <typename T>
class PagedArray {
  // Pages are raw memory: no constructor or destructor of T runs.
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  // Rounded down: 12-byte items on a 4096-byte page would give 341 and leave 4 bytes unused.
  static constexpr size_t kPerPage = chunk_pool::kPageBytes / sizeof(T);

  // `count` items, uninitialized.
  explicit PagedArray(size_t count = 0) : size_(count) {
    // Rounded up, so one item past a full page gets a second page and a count of 0 gets none.
    // Reserving first keeps push_back from allocating, and so from throwing with a page in hand.
    pages_.reserve((count + kPerPage - 1) / kPerPage);
    for (size_t left = count; left > 0; left -= std::min(left, kPerPage))
      pages_.push_back(static_cast<T*>(chunk_pool::takePage()));
  }
  PagedArray(size_t count, const T& value) : PagedArray(count) { fill(value); }
  PagedArray(const PagedArray&) = delete;
  PagedArray& operator=(const PagedArray&) = delete;
  PagedArray(PagedArray&& other) noexcept
      : pages_(std::move(other.pages_)), size_(std::exchange(other.size_, 0)) {
    // The source must hold no page, or its destructor would give back pages this array now owns.
    other.pages_.clear();
  }
  PagedArray& operator=(PagedArray&& other) noexcept {
    // Without this test a self-move would give back the very pages it means to keep.
    if (this != &other) {
      release();
      pages_ = std::move(other.pages_);
      size_ = std::exchange(other.size_, 0);
      other.pages_.clear();
    }
    return *this;
  }
  ~PagedArray() { release(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The index is not checked. With 1024 items a page, index 2500 is item 452 of page 2.
  T& operator[](size_t i) { return pages_[i / kPerPage][i % kPerPage]; }
  const T& operator[](size_t i) const { return pages_[i / kPerPage][i % kPerPage]; }
  void fill(const T& value) {
    for (size_t i = 0; i < size_; ++i) (*this)[i] = value;
  }
  void swap(PagedArray& other) noexcept {
    pages_.swap(other.pages_);
    std::swap(size_, other.size_);
  }

  // Random access over the items, for the standard algorithms.
  class iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    iterator() = default;
    iterator(PagedArray* array, size_t at) : array_(array), at_(at) {}
    reference operator*() const { return (*array_)[at_]; }
    pointer operator->() const { return &(*array_)[at_]; }
    reference operator[](difference_type n) const {
      return (*array_)[static_cast<size_t>(static_cast<difference_type>(at_) + n)];
    }
    iterator& operator++() { return ++at_, *this; }
    iterator operator++(int) { return iterator(array_, at_++); }
    iterator& operator--() { return --at_, *this; }
    iterator operator--(int) { return iterator(array_, at_--); }
    iterator& operator+=(difference_type n) {
      at_ = static_cast<size_t>(static_cast<difference_type>(at_) + n);
      return *this;
    }
    iterator& operator-=(difference_type n) { return *this += -n; }
    friend iterator operator+(iterator it, difference_type n) { return it += n; }
    friend iterator operator+(difference_type n, iterator it) { return it += n; }
    friend iterator operator-(iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const iterator& a, const iterator& b) {
      return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
    }
    // Only positions are compared, so both iterators must belong to the same array.
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const iterator& a, const iterator& b) { return a.at_ <=> b.at_; }

   private:
    // The array, not a page: after a swap, an iterator reads the other contents at its old
    // position.
    PagedArray* array_ = nullptr;
    size_t at_ = 0;
  };
  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, size_); }

 private:
  // Leaves size_ as it was; move assignment sets it afterwards.
  void release() noexcept {
    for (T* page : pages_) chunk_pool::givePage(page);
    pages_.clear();
  }

  std::vector<T*> pages_;
  size_t size_ = 0;
};

}  // namespace core
