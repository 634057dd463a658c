// core::LocalFrame and core::LoopFrame: scope guards that bind a pattern's
// index names in a new local frame and drop the frame when the scope ends,
// also on an error.
#pragma once

#include <cstdint>
#include <vector>

#include "Forward.h"
#include "interp/LocalManager.h"
#include "values/Tuple.h"

namespace core {

class LocalFrame {
 public:
  // Binds the Name components of `names` to the elements of `values` at the
  // same positions (LocalManager::bind).
  LocalFrame(LocalManager* manager, const Tuple& names, const Tuple& values);
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  ~LocalFrame();

 private:
  LocalManager* manager_;
};

// The frame of a loop over the members of an index set: one binding for each
// Name component of the pattern, pointed at each member in turn without
// copying it. A bound member must stay unchanged until the next bind() or
// the end of the frame.
class LoopFrame {
 public:
  LoopFrame(LocalManager* manager, const Tuple& names);
  LoopFrame(const LoopFrame&) = delete;
  LoopFrame& operator=(const LoopFrame&) = delete;
  ~LoopFrame();

  // Binds the names to the elements of `member` at their positions; a
  // position past the member's end binds a None element.
  void bind(const Tuple& member) {
    LocalManager::Binding* binding = manager_->bindings_.data() + first_;
    for (size_t k = 0; k < positions_.size(); ++k) {
      const size_t position = positions_[k];
      binding[k].value = position < member.size() ? member[position].get() : none();
    }
  }

 private:
  static const Elem* none();

  LocalManager* manager_;
  size_t first_ = 0;              // index of the first binding of this frame
  std::vector<size_t> positions_;  // pattern position of each binding
};

}  // namespace core
