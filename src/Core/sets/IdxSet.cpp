// Index sets: the pattern, set, condition and whole flag of an indexing.
#include "sets/IdxSet.h"

#include "values/Tuple.h"

namespace core {

IdxSet::IdxSet(const TuplePtr& pattern, SetPtr set, NodePtr condition, bool whole)
    : pattern(pattern ? makeTuple(*pattern) : std::make_shared<Tuple>()),
      set(std::move(set)),
      condition(std::move(condition)),
      whole(whole) {}

}  // namespace core
