// Helpers of the control instructions that the iterating instructions share.
#pragma once

#include "Forward.h"

namespace core {

// Warning 203 when `pattern` has components and none of them is a free index
// name; `node` locates the diagnostic.
void checkFixedIndexTuple(const NodePtr& node, const TuplePtr& pattern);

}  // namespace core
