// Instructions of constant leaves.
#include "interp/CodeNode.h"

namespace core {

// A constant leaf keeps the value the front end gave it; without one it is void.
const NodePtr& i_nop(const NodePtr& node) {
  if (node->kind() == ValueKind::Uninitialized) node->setVoid();
  return node;
}

const NodePtr& i_bool_true(const NodePtr& node) {
  node->setBool(true);
  return node;
}

const NodePtr& i_bool_false(const NodePtr& node) {
  node->setBool(false);
  return node;
}

}  // namespace core
