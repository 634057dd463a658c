// Helpers of the access instructions that other instructions share: the
// subscript and attribute evaluators and the zero-filled numeric matrix.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Forward.h"

namespace core {

// A new zero-filled numeric matrix of `dims`, owned by a shared pointer so that
// it can hand out shared pointers to itself.
NumericMatrixPtr makeNumericMatrix(const std::vector<int64_t>& dims);

// object[indexes] for a list, numeric matrix or term matrix: stores the item
// or cell in `target`. `indexes` has at least one component.
void evalIndexAccess(const NodePtr& object, const TuplePtr& indexes, const NodePtr& target);

// object.row / object.col of a numeric or term matrix, stored in `target`.
void evalAttributeAccess(const NodePtr& object, std::string_view attribute, const NodePtr& target);

}  // namespace core
