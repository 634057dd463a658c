// The +, - and / tables of the arithmetic instructions, for callers that already
// hold both evaluated operands, and the sum an assignment may append in place.
#pragma once

#include "Forward.h"

namespace core {

// Stores left + right in `node`, then demotes a constant term-matrix result.
void addValues(const NodePtr& node, const NodePtr& left, const NodePtr& right);
// Stores left - right in `node` (not demoted).
void subValues(const NodePtr& node, const NodePtr& left, const NodePtr& right);
// Stores left / right in `node`: numbers (ZeroDivisionError for 0), and
// numeric tensors and lists by a number; ArithmeticError for other operands.
void divideValues(const NodePtr& node, const NodePtr& left, const NodePtr& right);

// Evaluates `sum`, an i_expr_add node assigned to the name now bound to
// `binding`, and answers the node holding its value. When the leftmost
// operand of `sum` is that binding, a string nothing else holds, and the
// other operands are strings (`s = s + t`, `s = s + a + b`), their texts are
// appended to the binding in place and the answer is null: the name stays
// bound to it, and the statement costs the length of what it appends, not
// of the whole string.
const NodePtr* evalSumOnto(const NodePtr& sum, const NodePtr& binding);

}  // namespace core
