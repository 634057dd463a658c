// core::ChunkedVector: an append-only sequence for the columns that hold one
// item per record of a large model. The first page's worth of items grows
// as a vector does, so short sequences stay small; the items after it fill
// pages of chunk_pool, so growing copies no full page and never needs room
// for twice the items.
//
//   ChunkedVector<double> values;
//   values.push_back(1.5);
//   double first = values[0];
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "values/ChunkPool.h"

namespace core {

template <typename T>
class ChunkedVector {
 public:
  static constexpr size_t kChunk = chunk_pool::kPageBytes / sizeof(T);

  ChunkedVector() = default;
  ChunkedVector(const ChunkedVector&) = delete;
  ChunkedVector& operator=(const ChunkedVector&) = delete;
  ChunkedVector(ChunkedVector&& other) noexcept
      : first_(std::move(other.first_)),
        pages_(std::move(other.pages_)),
        size_(std::exchange(other.size_, 0)) {
    other.pages_.clear();
  }
  ChunkedVector& operator=(ChunkedVector&& other) noexcept {
    if (this != &other) {
      releasePages();
      first_ = std::move(other.first_);
      pages_ = std::move(other.pages_);
      size_ = std::exchange(other.size_, 0);
      other.pages_.clear();
    }
    return *this;
  }
  ~ChunkedVector() { releasePages(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return i < kChunk ? first_[i] : pages_[i / kChunk - 1][i % kChunk]; }
  const T& operator[](size_t i) const {
    return i < kChunk ? first_[i] : pages_[i / kChunk - 1][i % kChunk];
  }

  void push_back(T&& value) { emplace_back(std::move(value)); }
  void push_back(const T& value) { emplace_back(value); }
  template <typename... Args>
  void emplace_back(Args&&... args) {
    if (size_ < kChunk) {
      first_.emplace_back(std::forward<Args>(args)...);
    } else {
      if (size_ % kChunk == 0) {
        chunk_pool::roomForOneMore(pages_);
        pages_.push_back(static_cast<T*>(chunk_pool::takePage()));
      }
      new (pages_.back() + size_ % kChunk) T(std::forward<Args>(args)...);
    }
    ++size_;
  }
  // Room for `count` items in all: the first page's worth takes what it can.
  void reserve(size_t count) { first_.reserve(std::min(count, kChunk)); }
  // Drops the items from `count` on, newest first; pages left empty go back.
  void shrinkTo(size_t count) noexcept {
    if constexpr (std::is_trivially_destructible_v<T>) {
      // Nothing to destroy: whole pages go back at once.
      if (count >= size_) return;
      const size_t pagesKept = count > kChunk ? (count - 1) / kChunk : 0;
      while (pages_.size() > pagesKept) {
        chunk_pool::givePage(pages_.back());
        pages_.pop_back();
      }
      if (count < first_.size()) first_.resize(count);
      size_ = count;
      return;
    }
    while (size_ > count && size_ > kChunk) {
      --size_;
      pages_.back()[size_ % kChunk].~T();
      if (size_ % kChunk == 0) {
        chunk_pool::givePage(pages_.back());
        pages_.pop_back();
      }
    }
    if (size_ > count) {
      first_.erase(first_.begin() + static_cast<std::ptrdiff_t>(count), first_.end());
      size_ = count;
    }
  }

 private:
  void releasePages() noexcept {
    for (size_t p = 0; p < pages_.size(); ++p) {
      const size_t used = std::min(kChunk, size_ - (p + 1) * kChunk);
      for (size_t i = 0; i < used; ++i) pages_[p][i].~T();
      chunk_pool::givePage(pages_[p]);
    }
    pages_.clear();
  }

  std::vector<T> first_;
  std::vector<T*> pages_;
  size_t size_ = 0;
};

}  // namespace core
