// Parameters defined by an expression over their index set: evaluated once
// per member, or through the sum-product tables when the definition is a sum
// of two factors; an expression that yields a list assigns its values in order.
#include "instance/ModelInstance.h"
#include "instructions/DeclareParam.h"
#include "instructions/DeclareSupport.h"
#include "instructions/SumProductPath.h"
#include "interp/ControlInstructions.h"
#include "interp/IndexSetInstructions.h"
#include "sets/IdxSet.h"
#include "values/Entry.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

// The entry type of one member's value (Numb or Strg); None for a list,
// which the caller hands to initParamFromList.
SymbolKind memberValueType(const NodePtr& node, const NodePtr& value) {
  switch (value->kind()) {
    case ValueKind::Number:
      return SymbolKind::Numb;
    case ValueKind::String:
      return SymbolKind::Strg;
    case ValueKind::Name:
      node->raise(ErrorKind::NameError, "unknown symbol '{}'", value->asName());
    case ValueKind::List:
      return SymbolKind::None;
    default:
      node->raise(ErrorKind::TypeError, "unsupported param initialization statement");
  }
}

// param name {index} := expression;
const NodePtr& declareByExpression(const NodePtr& node) {
  const std::string name = declaredName(node, 0);
  IdxSetPtr description = node->childIdxSet(1);
  SetPtr indexSet = buildIndexSet(&modelInstanceOf(node), *description);
  if (indexSet->count() == 0)
    node->raise(ErrorKind::ValueError, "index set for parameter '{}' is empty", name);
  SymbolPtr symbol = declareSymbol(node, name, 0, indexSet, indexSet->count(), nullptr);
  checkFixedIndexTuple(node->child(1), description->pattern);

  SumProductPlan plan;
  if (planSumProduct(node, *description->pattern, plan) &&
      addSumProductEntries(node, *indexSet, description->pattern, plan, *symbol)) {
    node->setVoid();
    return node;
  }

  // The entries copy the members' elements: each member is read in place.
  SetIteratorPtr it = indexSet->begin(description->pattern);
  SetIteratorPtr stop = indexSet->end(description->pattern);
  LoopFrame frame(node->parser(), *description->pattern);
  for (bool first = true; !(*it == *stop); it->next(), first = false) {
    const TuplePtr& member = it->peek();
    if (!member) break;
    frame.bind(*member);
    const NodePtr& value = node->evalChild(2);
    const SymbolKind type = memberValueType(node, value);
    if (type == SymbolKind::None) return initParamFromList(node, name, value->asList(), description);
    if (!first && static_cast<int32_t>(type) != symbol->kind())
      node->raise(ErrorKind::TypeError, "illegal type in element for symbol: '{}'",
                  static_cast<int32_t>(type));
    if (type == SymbolKind::Numb)
      symbol->addNumber(member, value->asNumber());
    else
      symbol->addEntry(makeEntry(member, value->asString()));
  }
  node->setVoid();
  return node;
}

}  // namespace

const NodePtr& i_newsym_para2(const NodePtr& node) {
  declareLocated(node, "parameter", 0, [&] { declareByExpression(node); });
  return node;
}

}  // namespace core
