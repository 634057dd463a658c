// core::TreePart and releaseTree: let go of a tree of code nodes and of the
// high-level nodes they carry one node at a time, without allocating. A node
// being taken apart stays with its owner and keeps a plain link back to it,
// so no destructor recurses with the depth of the tree, whichever kinds of
// node alternate along it, and releasing works when memory has run out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Forward.h"

namespace core {

class HIRNode;

// A code node or a high-level node of a tree being released.
class TreePart {
 public:
  TreePart() = default;
  explicit TreePart(CodeNode* node) : bits_(reinterpret_cast<uintptr_t>(node)) {}
  explicit TreePart(HIRNode* node) : bits_(reinterpret_cast<uintptr_t>(node) | kHigh) {}

  explicit operator bool() const { return bits_ != 0; }
  bool operator==(const TreePart&) const = default;

  // Lets go, from the last, of the parts the node owns that others hold too
  // or that own nothing (any more); answers the first part it alone holds
  // that owns parts itself, left in place, or none when no such part is left.
  TreePart nextOwnedPart() const;
  // The node that holds this one, while the tree is taken apart.
  TreePart up() const;
  void setUp(TreePart owner) const;

  // What nextOwnedPart answers for a part held in `slot`.
  template <typename Ptr>
  static TreePart heldAlone(const Ptr& slot) {
    return slot && slot.use_count() == 1 && slot->ownsParts() ? TreePart(slot.get()) : TreePart();
  }
  // nextOwnedPart over a single slot and over a list of them.
  template <typename Ptr>
  static TreePart ownedIn(Ptr& slot) {
    const TreePart part = heldAlone(slot);
    if (!part) slot.reset();
    return part;
  }
  template <typename Ptr>
  static TreePart lastOwnedIn(std::vector<Ptr>& items) {
    for (; !items.empty(); items.pop_back())
      if (const TreePart part = heldAlone(items.back())) return part;
    return {};
  }

 private:
  static constexpr uintptr_t kHigh = 1;  // nodes are aligned: the low bit is free
  CodeNode* code() const { return reinterpret_cast<CodeNode*>(bits_); }
  HIRNode* high() const { return reinterpret_cast<HIRNode*>(bits_ & ~kHigh); }

  uintptr_t bits_ = 0;
};

// Takes apart what `root` owns: every node only the tree holds is freed,
// parts held elsewhere too are let go whole. Never allocates.
void releaseTree(TreePart root) noexcept;

}  // namespace core
