// The statement-call instructions. No statement of the language builds them
// and they have no behaviour of their own: a node that carries one raises a
// NotImplementedError naming the instruction, at its statement.
#include "interp/CodeNode.h"
#include "interp/Instructions.h"

namespace core {

const NodePtr& i_stmt_call(const NodePtr& node) {
  node->raise(ErrorKind::NotImplementedError, "instruction i_stmt_call not implemented");
}

const NodePtr& i_stmt_call2(const NodePtr& node) {
  node->raise(ErrorKind::NotImplementedError, "instruction i_stmt_call2 not implemented");
}

}  // namespace core
