// core::IdxSet: an index set {pattern in set : condition}, the one value the
// iterating instructions receive.
#pragma once

#include "Forward.h"

namespace core {

class IdxSet {
 public:
  // Keeps its own pattern tuple sharing the given one's elements (empty when
  // none is given); shares the set and the condition node.
  IdxSet(const TuplePtr& pattern, SetPtr set, NodePtr condition, bool whole);

  // Name components are index names; other components fix the member's value.
  TuplePtr pattern;
  SetPtr set;
  // A bool-valued node; the constant-true node when there is no condition.
  NodePtr condition;
  // Every member of the set belongs to the index set.
  bool whole;
};

}  // namespace core
