// Joins two parsed index-set parts {p1 in S1 : c1}, {p2 in S2 : c2} into one
// index set over S1 x S2 with the pattern (p1, p2) and the condition c1 and c2.
#include "interp/CodeNode.h"

namespace core {

namespace {

NodePtr makeNode(BaseParser* parser, Instruction instruction, NodePtr a, NodePtr b) {
  NodePtr node = CodeNode::create(parser, instruction, 2);
  node->addChild(std::move(a));
  node->addChild(std::move(b));
  return node;
}

// The condition equivalent to `first and second`, without an and-node when
// one side is a constant.
NodePtr combineConditions(BaseParser* parser, const NodePtr& first, const NodePtr& second) {
  if (second->instruction() == i_bool_false) return second;
  if (second->instruction() == i_bool_true) return first;
  if (first->instruction() == i_bool_false) return first;
  if (first->instruction() == i_bool_true) return second;
  return makeNode(parser, i_bool_and, first, second);
}

}  // namespace

NodePtr combineIndexSets(const NodePtr& first, const NodePtr& second) {
  if (first->childCount() < 3 || second->childCount() < 3)
    throw std::out_of_range("combineIndexSets: index set node needs three children");
  BaseParser* parser = first->parser();
  NodePtr pattern = makeNode(parser, i_tuple_combine, first->child(0), second->child(0));
  NodePtr set = makeNode(parser, i_set_cross, first->child(1), second->child(1));
  NodePtr condition = combineConditions(parser, first->child(2), second->child(2));
  NodePtr combined = CodeNode::create(parser, i_idxset_new, 3);
  combined->addChild(std::move(pattern));
  combined->addChild(std::move(set));
  combined->addChild(std::move(condition));
  return combined;
}

}  // namespace core
