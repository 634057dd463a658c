// core::ChunkedVector: an append-only sequence held in chunks of kChunk
// elements, for the columns that hold one item per record of a large model.
// Growing copies no full chunk and never needs room for twice the elements;
// the first chunk grows as a vector does, so short sequences stay small.
//
//   ChunkedVector<double> values;
//   values.push_back(1.5);
//   double first = values[0];
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace core {

template <typename T, size_t kChunk = 4096>
class ChunkedVector {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const T& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }

  void push_back(T value) {
    if (chunks_.empty() || chunks_.back().size() == kChunk) {
      chunks_.emplace_back();
      if (chunks_.size() > 1) chunks_.back().reserve(kChunk);
    }
    chunks_.back().push_back(std::move(value));
    ++size_;
  }
  // Room for `count` elements in all: the first chunk takes what it can.
  void reserve(size_t count) {
    if (chunks_.empty()) chunks_.emplace_back();
    if (chunks_.size() == 1) chunks_.front().reserve(std::min(count, kChunk));
  }

 private:
  std::vector<std::vector<T>> chunks_;
  size_t size_ = 0;
};

}  // namespace core
