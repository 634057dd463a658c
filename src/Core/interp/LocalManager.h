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

  // The newest binding of `name` in any frame, or an empty pointer.
  ElemPtr lookup(std::string_view name) const;

  // Opens a frame and binds every Name component of `names` to a copy of the
  // element at the same position of `values`; other components bind nothing.
  void bind(const Tuple& names, const Tuple& values);

  // Copies of the bound values of all open frames, oldest first (markers skipped).
  TuplePtr valuesTuple() const;

  // One line per binding, newest first: "name = value" or "Frame Bottom".
  void dump(std::ostream& out) const;

  // Counters that number constraint blocks and "and" lists.
  int32_t nextBlockIndex() { return ++blockIndex_; }
  int32_t nextAndIndex() { return ++andIndex_; }
  void resetBlockIndex() { blockIndex_ = 0; }
  void resetAndIndex() { andIndex_ = 0; }

  size_t bindingCount() const { return bindings_.size(); }

 private:
  struct Binding {
    std::string_view name;
    ElemPtr value;
  };

  int32_t blockIndex_ = 0;
  int32_t andIndex_ = 0;
  std::vector<Binding> bindings_;
};

}  // namespace core
