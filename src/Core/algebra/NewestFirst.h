// A list that reads newest first: entries are appended to a vector and
// handed out in reverse, so adding is cheap and an empty list allocates nothing.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace core {

template <typename T>
class NewestFirst {
 public:
  using const_iterator = typename std::vector<T>::const_reverse_iterator;

  void push_front(T item) { items_.push_back(std::move(item)); }
  void clear() { items_.clear(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // Item i counted from the newest.
  const T& operator[](size_t i) const { return items_[items_.size() - 1 - i]; }
  const T& front() const { return items_.back(); }
  const_iterator begin() const { return items_.rbegin(); }
  const_iterator end() const { return items_.rend(); }

 private:
  std::vector<T> items_;
};

}  // namespace core
