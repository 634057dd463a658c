// Asks the processor to start loading the variable records of a row's
// coefficients. Writers meet variables in the order of rows, scattered over
// memory; starting the loads of the next row while the current one is written
// lets them overlap. A variable's index, which names it in every file, lies
// in the record's second 64 bytes.
#pragma once

#include "algebra/Cons.h"

namespace core {

inline void prefetchRowVariables(const Cons& cons) {
  for (const Nonzero& e : cons.row()) {
    const char* record = reinterpret_cast<const char*>(e.var);
    __builtin_prefetch(record + 64);
    __builtin_prefetch(record + 127);
  }
}

}  // namespace core
