// A stack that keeps its first N items in place and the rest on the heap:
// the chain walks use it to go down a chain of any length without recursion,
// and without a heap allocation for chains of ordinary length.
#pragma once

#include <cstddef>
#include <vector>

namespace core {

template <typename T, size_t N>
class InlineStack {
 public:
  void push(const T& item) {
    if (size_ < N)
      inPlace_[size_] = item;
    else
      spilled_.push_back(item);
    ++size_;
  }
  T pop() {
    --size_;
    if (size_ < N) return inPlace_[size_];
    T item = spilled_.back();
    spilled_.pop_back();
    return item;
  }
  const T& operator[](size_t i) const { return i < N ? inPlace_[i] : spilled_[i - N]; }
  const T& back() const { return (*this)[size_ - 1]; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  T inPlace_[N];
  std::vector<T> spilled_;
  size_t size_ = 0;
};

}  // namespace core
