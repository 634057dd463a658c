// Weak placeholders for instructions that are not built yet. A real definition
// anywhere in the library replaces its placeholder at link time; a placeholder
// that is still reached raises NotImplementedError naming the instruction.
#include "interp/CodeNode.h"
#include "interp/Instructions.h"

namespace core {

#define QARN_PENDING(name)                                                             \
  __attribute__((weak)) const NodePtr& name(const NodePtr& node) {                     \
    node->raise(ErrorKind::NotImplementedError, "instruction " #name " not implemented"); \
  }
QARN_INSTRUCTIONS(QARN_PENDING, QARN_PENDING)
#undef QARN_PENDING

}  // namespace core
