// Index tuples written as element lists, x[i, j + 1]: their items are
// evaluated as the list instructions evaluate them, and numbers and texts go
// straight into the tuple, without the list. Defined with the list
// instructions; the symbol reference reads a key's numbers before any tuple.
#pragma once

#include <cstddef>
#include <string>

#include "Forward.h"

namespace core {

// The numbers and texts of a tuple's components, last component first.
struct TupleComponents {
  static constexpr size_t kMax = 8;
  struct Component {
    double number = 0;
    const std::string* text = nullptr;  // the value node's text, for a text component
  };
  Component items[kMax];
  size_t count = 0;
  bool allNumbers() const;
};
// What evalTupleItems made of the element list under an i_tuple_new node.
enum class TupleItems {
  Components,  // every item is a number or a text: `out` holds them
  ListMade,    // the list node holds the value its instruction makes
  NotElemList  // nothing evaluated: the list is of another form
};
// Evaluates the element list under an i_tuple_new node as its list
// instructions would, item by item from the last.
TupleItems evalTupleItems(const NodePtr& tupleNode, TupleComponents& out);
// The tuple node's tuple (refilled when nothing else holds it) takes the components.
void fillTuple(const NodePtr& tupleNode, const TupleComponents& components);
// The rest of i_tuple_new after evalTupleItems answered ListMade or NotElemList.
const NodePtr& tupleFromList(const NodePtr& node, TupleItems items);

}  // namespace core
