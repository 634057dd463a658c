// The + and - tables of the arithmetic instructions, for callers that already
// hold both evaluated operands.
#pragma once

#include "Forward.h"

namespace core {

// Stores left + right in `node`, then demotes a constant term-matrix result.
void addValues(const NodePtr& node, const NodePtr& left, const NodePtr& right);
// Stores left - right in `node` (not demoted).
void subValues(const NodePtr& node, const NodePtr& left, const NodePtr& right);

}  // namespace core
