// Parameter declarations from lists, shared by the entry-list form and the
// expression form whose expression yields a list.
#pragma once

#include <string>

#include "Forward.h"

namespace core {

// Declares `name` over the members of `description`'s index set (or over
// 0 .. n - 1 without one) and gives the members the list's values in order; a
// list of lists contributes its first list. A list whose size differs from
// the index set's member count raises a located ValueError.
const NodePtr& initParamFromList(const NodePtr& node, const std::string& name, const ListPtr& list,
                          const IdxSetPtr& description);

}  // namespace core
