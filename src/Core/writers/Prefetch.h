// Asks the processor to start loading what the next rows of a walk over the
// rows need. Writers meet rows, their coefficient entries and their variables
// scattered over memory; starting these loads a few rows ahead lets them
// overlap with the writing of the current row. A variable's index, which
// names it in every file, lies in the record's second 64 bytes.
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

// The first entries of a row: a row's entries are mostly taken one after
// the other from the store's blocks, so they tend to lie side by side.
inline void prefetchRowEntries(const Cons& cons) {
  constexpr int kLines = 6;
  if (const Nonzero* head = cons.rowHead()) {
    const char* at = reinterpret_cast<const char*>(head);
    for (int line = 0; line < kLines; ++line) __builtin_prefetch(at + 64 * line);
  }
}

// A walk's pipeline: the record of the row three ahead, the entries of the
// row two ahead and the variables of the next row (null: no such row).
inline void prefetchRowsAhead(const Cons* next, const Cons* second, const Cons* third) {
  if (third) {
    __builtin_prefetch(third);
    __builtin_prefetch(reinterpret_cast<const char*>(third) + 64);
  }
  if (second) prefetchRowEntries(*second);
  if (next) prefetchRowVariables(*next);
}

}  // namespace core
