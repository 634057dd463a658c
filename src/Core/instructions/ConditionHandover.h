// Conditional constraint lists read while their variables had values. Such a
// list, `if condition then list [else list] end`, was given the instructions
// of numbers: a number comparison for each relation of its condition. Once a
// solve without values has made them variables again, a comparison whose
// operands come out over variables stands for the relation the parser gives
// over variables (i_vbool_*), the connectives over such relations for theirs,
// and the list for the conditional constraint of its parts (i_vif,
// i_vif_else), so the statement gives what it would give if it were read now.
#pragma once

#include "Forward.h"

namespace core {

// The node holding the value of the condition of `choice`, an i_expr_if_else
// node whose branches are constraint lists: a bool, or the 0/1 term of a
// condition over variables.
const NodePtr& evalConstraintCondition(const NodePtr& choice);

// Evaluates `choice` as above: the branch a bool condition chooses, or the
// conditional constraint whose then and else parts are the single relations
// of the branches.
void evalConstraintChoice(const NodePtr& choice);

}  // namespace core
