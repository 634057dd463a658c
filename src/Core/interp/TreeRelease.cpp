// Releasing node trees one node at a time.
#include "interp/TreeRelease.h"

#include "frontend/HIRNode.h"
#include "interp/CodeNode.h"

namespace core {

void TreeRelease::run() {
  // A node goes at the end of its turn, once its own parts wait here.
  while (!code_.empty() || !high_.empty()) {
    if (!code_.empty()) {
      NodePtr node = std::move(code_.back());
      code_.pop_back();
      if (node.use_count() == 1) node->handOver(*this);
    } else {
      std::shared_ptr<HIRNode> node = std::move(high_.back());
      high_.pop_back();
      if (node.use_count() == 1) node->handOver(*this);
    }
  }
}

}  // namespace core
