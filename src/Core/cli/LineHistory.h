// core::LineHistory: the editor's lines, oldest first, in a ring of strings.
// Every line a script or a pipe gives the loop goes in, and past the limit
// the oldest gives way: its string takes the newest line into the room it
// has, so that a long script costs no allocation and no move for each line.
//
//   history.push_back("print 1;");
//   if (history.size() > limit) history.pop_front();
//   const std::string& newest = history.back();
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class LineHistory {
 public:
  LineHistory() = default;
  LineHistory(std::initializer_list<std::string_view> lines);

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Entry `index`, 0 the oldest.
  std::string& operator[](size_t index) { return slots_[slotOf(index)]; }
  const std::string& operator[](size_t index) const { return slots_[slotOf(index)]; }
  std::string& front() { return (*this)[0]; }
  const std::string& front() const { return (*this)[0]; }
  std::string& back() { return (*this)[size_ - 1]; }
  const std::string& back() const { return (*this)[size_ - 1]; }

  void push_back(std::string_view line) {
    if (size_ == slots_.size()) return grow(line);
    // A slot left empty; appending to it copies into the room it kept.
    slots_[slotOf(size_)].append(line);
    ++size_;
  }
  void pop_front() {
    slots_[first_].clear();
    first_ = slotOf(1);
    if (--size_ == 0) first_ = 0;
  }
  void pop_back() {
    back().clear();
    if (--size_ == 0) first_ = 0;
  }
  // Keeps the `count` oldest entries, or adds empty ones up to `count`.
  void resize(size_t count);
  void clear();

  bool operator==(const LineHistory& other) const;

 private:
  // Adds a slot for `line` to a full ring.
  void grow(std::string_view line);
  size_t slotOf(size_t index) const {
    const size_t slot = first_ + index;
    return slot < slots_.size() ? slot : slot - slots_.size();
  }

  // Slots in use run from first_ for size_ slots, round the end; the others
  // are empty and keep their room.
  std::vector<std::string> slots_;
  size_t first_ = 0;
  size_t size_ = 0;
};

}  // namespace core
