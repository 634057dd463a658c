// Releasing node trees one node at a time, depth first, without a stack.
#include "interp/TreeRelease.h"

#include "frontend/HIRNode.h"
#include "interp/CodeNode.h"

namespace core {

TreePart TreePart::nextOwnedPart() const {
  return bits_ & kHigh ? high()->nextOwnedPart() : code()->nextOwnedPart();
}

TreePart TreePart::up() const { return bits_ & kHigh ? high()->releaseUp_ : code()->releaseUp_; }

void TreePart::setUp(TreePart owner) const {
  (bits_ & kHigh ? high()->releaseUp_ : code()->releaseUp_) = owner;
}

void releaseTree(TreePart root) noexcept {
  // A part finished here owns nothing any more: its owner lets go of it next.
  TreePart at = root;
  for (;;) {
    if (const TreePart part = at.nextOwnedPart()) {
      part.setUp(at);
      at = part;
    } else if (at == root) {
      return;
    } else {
      at = at.up();
    }
  }
}

}  // namespace core
