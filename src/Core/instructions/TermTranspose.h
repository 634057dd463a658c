// The transpose of a term matrix as a new matrix over the same cell terms.
#pragma once

#include "Forward.h"

namespace core {

// A new matrix, not transposed, with a copy of m's dimension list and m's
// cell terms themselves (shared) in m's order; transposeTermMatrix then
// reorders the new matrix alone.
TermMatrixPtr transposeTermMatrixCopy(const TermMatrix& m);

}  // namespace core
