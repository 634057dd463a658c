// Detects that the current thread's stack is close to running out, so that
// deeply nested evaluation ends with RecursionError instead of a crash.
#pragma once

namespace core {

// True when less than `reserves` safety reserves of stack are left below the
// caller's frame. Always false where the stack bounds cannot be found. A check
// with a larger multiple fires earlier, so that a define call reports the
// recursion before the expressions inside its body run out of stack.
bool stackNearlyExhausted(int reserves = 1);

}  // namespace core
