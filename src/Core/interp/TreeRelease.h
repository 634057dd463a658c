// core::TreeRelease: lets go of a tree of code nodes and of the high-level
// nodes they carry one node at a time. A node that nothing else holds first
// hands over what it owns, so no destructor recurses with the depth of the
// tree, whichever kinds of node alternate along it.
#pragma once

#include <memory>
#include <vector>

#include "Forward.h"

namespace core {

class TreeRelease {
 public:
  TreeRelease() = default;
  TreeRelease(const TreeRelease&) = delete;
  TreeRelease& operator=(const TreeRelease&) = delete;

  void add(NodePtr node) {
    if (node) code_.push_back(std::move(node));
  }
  void add(std::shared_ptr<HIRNode> node) {
    if (node) high_.push_back(std::move(node));
  }
  // Lets go of every node added, and of what they own that nothing else holds.
  void run();

 private:
  std::vector<NodePtr> code_;
  std::vector<std::shared_ptr<HIRNode>> high_;
};

}  // namespace core
