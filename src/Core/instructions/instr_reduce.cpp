// Reductions over index sets (sum, prod, min, max), the smallest and largest
// member of a one-dimensional set, and the smallest and largest list item.
#include "instructions/IndexIteration.h"
#include "instructions/InstrSupport.h"
#include "instructions/TermHandover.h"
#include "values/Elem.h"
#include "values/List.h"

namespace core {

namespace {

// Folds many values into one number and stores it on the instruction's own node. Reductions over
// an index set evaluate child 1 for each qualifying tuple, while the set and list forms read their
// values straight from the evaluated argument in child 0. Minimum and maximum share a helper per
// kind of argument, steered by a flag. These helpers track a found flag beside the best value,
// because no starting number could stand for "nothing yet"; without a value they store 0.
constexpr int32_t kMinOverEmpty = 186;
constexpr int32_t kMaxOverEmpty = 187;
constexpr std::string_view kMinOverEmptyText = "Warning: minimizing over empty set, zero assumed";
constexpr std::string_view kMaxOverEmptyText = "Warning: maximizing over empty set, zero assumed";

void warnEmpty(const NodePtr& node, bool minimize) {
  reportWarning(node, minimize ? kMinOverEmpty : kMaxOverEmpty,
                minimize ? kMinOverEmptyText : kMaxOverEmptyText, node->child(0));
}

// The index set is evaluated first, because the check of child 0 needs its pattern.
IdxSetPtr reductionIndexSet(const NodePtr& node, std::string_view what) {
  IdxSetPtr idx = requireIdxSet(node, 0, what);
  checkFixedIndexTuple(node->child(0), idx->pattern);
  return idx;
}

// min keeps the first of equal values (exact comparison); max replaces only
// by a tolerantly greater value.
const NodePtr& reduceExtreme(const NodePtr& node, bool minimize) {
  IdxSetPtr idx = reductionIndexSet(node, minimize ? "index set of min" : "index set of max");
  const std::string_view body = minimize ? "body of min" : "body of max";
  bool found = false;
  double best = 0;
  forEachQualifying(node, *idx, [&](const TuplePtr&) {
    double value = requireNumber(node, 1, body);
    // The first value is taken unconditionally, so the initial 0 in best never competes. For min
    // over 4 and 7 that 0 would otherwise win.
    if (!found || (minimize ? value < best : numberGreater(value, best))) best = value;
    found = true;
    return true;
  });
  if (!found) warnEmpty(node, minimize);
  node->setNumber(found ? best : 0);
  return node;
}

// Values that numbersEqual treats as equal never replace each other, so the earlier one stays, for
// min and max alike. In reduceExtreme min compares exactly instead.
bool replacesExtreme(double value, double best, bool minimize) {
  if (numbersEqual(value, best)) return false;
  return minimize ? value < best : value > best;
}

}  // namespace

// Once a body comes out over variables, the sum goes on as a term in `node`
// (see TermHandover.h).
const NodePtr& i_expr_sum(const NodePtr& node) {
  IdxSetPtr idx = reductionIndexSet(node, "index set of sum");
  double sum = 0;
  // Set at the first body that is not a number and not reset during the run. From then on the
  // result lives in the node and the local sum is out of use.
  bool overVariables = false;
  forEachQualifying(node, *idx, [&](const TuplePtr&) {
    const NodePtr& body = node->evalChild(1);
    if (!overVariables && body->kind() == ValueKind::Number) [[likely]] {
      sum += body->asNumber();
      return true;
    }
    // Puts the partial sum into the node before the first handover, so the numbers added so far
    // are not lost. With bodies 2, 3 and then a term, the node holds 5 when the term arrives.
    if (!overVariables) node->setNumber(sum);
    overVariables = true;
    if (!handOverValues(node, node, body))
      raiseWrongKind(node, body, ValueKind::Number, "body of sum");
    return true;
  });
  // After a handover the node already holds the result, and storing the local sum would overwrite
  // it.
  if (!overVariables) node->setNumber(sum);
  return node;
}

const NodePtr& i_expr_prod(const NodePtr& node) {
  IdxSetPtr idx = reductionIndexSet(node, "index set of prod");
  // Starting at 1 makes the product over no qualifying tuple 1, without a warning.
  double product = 1;
  forEachQualifying(node, *idx, [&](const TuplePtr&) {
    product *= requireNumber(node, 1, "body of prod");
    return true;
  });
  node->setNumber(product);
  return node;
}

const NodePtr& i_expr_min(const NodePtr& node) { return reduceExtreme(node, true); }
const NodePtr& i_expr_max(const NodePtr& node) { return reduceExtreme(node, false); }

// ---------------------------------------------------------------------------
// Smallest and largest member of a one-dimensional set of numbers

namespace {

const NodePtr& setExtreme(const NodePtr& node, bool minimize) {
  const std::string_view op = minimize ? "min" : "max";
  IdxSetPtr idx = requireIdxSet(node, 0, minimize ? "argument of min" : "argument of max");
  const Set& set = *idx->set;
  if (set.dim() != 1)
    node->raise(ErrorKind::RuntimeError, "{} of set with more than one dimension", op);
  bool found = false;
  double best = 0;
  // Guards memberAt(0), which needs a member to read.
  if (set.count() >= 1) {
    // The first member decides for the whole set, whether it qualifies or not.
    TuplePtr first;
    locateErrors(node, [&] { first = set.memberAt(0); });
    if (!(*first)[0]->isNumber())
      node->raise(ErrorKind::RuntimeError, "{} of set containing non number elements", op);
    forEachQualifying(node, *idx, [&](const TuplePtr& member) {
      const Elem& component = *(*member)[0];
      if (!component.isNumber())
        node->raise(ErrorKind::RuntimeError, "{} of set containing non number elements", op);
      double value = component.asNumber();
      if (!found || replacesExtreme(value, best, minimize)) best = value;
      found = true;
      return true;
    });
  }
  // found also stays false when the set has members but none qualifies, so both cases warn and
  // give 0.
  if (!found) warnEmpty(node, minimize);
  node->setNumber(found ? best : 0);
  return node;
}

// An empty list gives 0 without the warning that setExtreme reports. Errors are raised on child 0,
// the argument, not on this node.
const NodePtr& listExtreme(const NodePtr& node, bool minimize) {
  const std::string_view op = minimize ? "min" : "max";
  ListPtr list = requireList(node, 0, minimize ? "argument of min" : "argument of max");
  bool found = false;
  double best = 0;
  for (const ListItem& item : *list) {
    const auto* elem = std::get_if<ElemPtr>(&item);
    if (!elem || !*elem)
      node->child(0)->raise(ErrorKind::TypeError, "unsupported operand type(s) for {}: '{}'", op,
                            std::holds_alternative<ListPtr>(item) ? "list" : "(none)");
    if (!(*elem)->isNumber())
      node->child(0)->raise(ErrorKind::TypeError, "unsupported operand type(s) for {}: '{}'", op,
                            elementKindName(static_cast<int32_t>((*elem)->kind())));
    double value = (*elem)->asNumber();
    if (!found || replacesExtreme(value, best, minimize)) best = value;
    found = true;
  }
  node->setNumber(found ? best : 0);
  return node;
}

}  // namespace

const NodePtr& i_expr_sglmin(const NodePtr& node) { return setExtreme(node, true); }
const NodePtr& i_expr_sglmax(const NodePtr& node) { return setExtreme(node, false); }
const NodePtr& i_expr_min2(const NodePtr& node) { return listExtreme(node, true); }
const NodePtr& i_expr_max2(const NodePtr& node) { return listExtreme(node, false); }

}  // namespace core
