// The set of members of an index set, shared by i_set_idxset and the
// declarations over index sets.
#pragma once

#include "Forward.h"

namespace core {

// The pseudo set when the index set's set has dimension 0; the set itself when
// the index set is whole; otherwise a new set of the members that match the
// pattern and satisfy the condition (an empty set of the pattern's size when
// none does). `instance` only decides whether set warnings are printed.
SetPtr buildIndexSet(ModelInstance* instance, const IdxSet& indexSet);

}  // namespace core
