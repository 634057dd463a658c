// core::LocalManager: the stack of local bindings that gives index names their
// values while an instruction iterates. Frames nest; a lookup sees every frame.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>
#include <vector>

#include "Forward.h"

namespace core {

class LocalManager {
 public:
  LocalManager() = default;
  LocalManager(const LocalManager&) = delete;
  LocalManager& operator=(const LocalManager&) = delete;
  virtual ~LocalManager();

  // Appends a binding of `name` (a view of a pooled or constant text) to a copy
  // of `value`. A null value makes a marker-like entry that ends a frame.
  void push(std::string_view name, const ElemPtr& value);
  void pushFrame();
  // Drops the newest frame: bindings up to and including the newest marker.
  void popFrame();

  // The value of the newest binding of `name` in any frame, or null. It stays
  // valid while the binding does (see LoopFrame for bindings that move on).
  const Elem* find(std::string_view name) const {
    const int64_t index = indexOf(name);
    return index < 0 ? nullptr : bindings_[static_cast<size_t>(index)].value;
  }
  // The position of the newest binding of `name`, or -1. A position stays
  // that binding's (and the newest of its name) while stamp() is unchanged.
  int64_t indexOf(std::string_view name) const {
    for (size_t i = bindings_.size(); i-- > 0;)
      if (sameName(bindings_[i].name, name)) return static_cast<int64_t>(i);
    return -1;
  }
  const Elem* valueAt(size_t index) const { return bindings_[index].value; }
  // Changes whenever a binding is added or removed, never back to an earlier
  // value, so a position found by indexOf can be remembered with it.
  uint64_t stamp() const { return stamp_; }
  // The newest binding of `name` in any frame, or an empty pointer: the bound
  // element itself, or a copy of it where the binding does not own its value.
  ElemPtr lookup(std::string_view name) const;

  // Opens a frame and binds every Name component of `names` to a copy of the
  // element at the same position of `values`; other components bind nothing.
  void bind(const Tuple& names, const Tuple& values);

  // Copies of the bound values of all open frames, oldest first (markers
  // skipped); numbers may be shared elements (sharedNumberElem).
  TuplePtr valuesTuple() const;
  // The same values when each one is a number and there are at most
  // `capacity` of them: true, with `values` and `count` filled.
  bool valueNumbers(double* values, size_t capacity, size_t& count) const;

  // One line per binding, newest first: "name = value" or "Frame Bottom".
  void dump(std::ostream& out) const;

  // Counters that number constraint blocks and "and" lists.
  int32_t nextBlockIndex() { return ++blockIndex_; }
  int32_t nextAndIndex() { return ++andIndex_; }
  void resetBlockIndex() { blockIndex_ = 0; }
  void resetAndIndex() { andIndex_ = 0; }

  size_t bindingCount() const { return bindings_.size(); }

 private:
  friend class LoopFrame;

  // Index names are short: comparing them in line beats a call to memcmp.
  static bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.data() == b.data()) return true;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

  struct Binding {
    std::string_view name;
    const Elem* value;  // null only in a frame marker
    ElemPtr owned;      // the value, where the binding holds its own copy
  };

  int32_t blockIndex_ = 0;
  int32_t andIndex_ = 0;
  uint64_t stamp_ = 1;
  std::vector<Binding> bindings_;
};

}  // namespace core
