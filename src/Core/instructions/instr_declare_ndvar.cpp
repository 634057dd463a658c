// The declaration of several variables at once, each with an optional shape
// or index set, all sharing one class, bounds, priority and start value.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "algebra/FlatModel.h"
#include "algebra/Var.h"
#include "frontend/BaseParser.h"
#include "frontend/VarProperties.h"
#include "instance/ModelInstance.h"
#include "instructions/InstrSupport.h"
#include "instructions/VarDeclaration.h"
#include "interp/CodeNode.h"
#include "interp/IndexSetInstructions.h"
#include "sets/IdxSet.h"
#include "sets/SimpleSets.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

// Children of an i_newsym_ndvar node.
enum : int32_t { kNdNames = 0, kNdClass = 1, kNdLower = 2, kNdUpper = 3, kNdPriority = 4, kNdStart = 5 };

// The entry capacity of a symbol without an index set.
constexpr int32_t kUnindexedCapacity = 16;

// What every declarator of the statement shares; the scalar bounds of an
// integral class are rounded inward by the first declarator and stay so.
struct SharedProperties {
  int32_t varClass = 0;
  std::shared_ptr<Bound> lower;
  std::shared_ptr<Bound> upper;
  std::shared_ptr<NdBound> lowerCells;
  std::shared_ptr<NdBound> upperCells;
  double priority = 0;
  double start = 0;
};

SharedProperties evalProperties(const NodePtr& node) {
  SharedProperties p;
  p.varClass = node->childVarClass(kNdClass);
  makeBound(node->evalChild(kNdLower), p.lower, p.lowerCells);
  makeBound(node->evalChild(kNdUpper), p.upper, p.upperCells);
  if (!p.lower && !p.lowerCells)
    node->raise(ErrorKind::TypeError, "unsupported type on variable bounds");
  if (!p.upper && !p.upperCells)
    node->raise(ErrorKind::TypeError, "unsupported type on variable bounds");
  p.priority = node->childNumber(kNdPriority);
  p.start = node->childNumber(kNdStart);
  return p;
}

void roundIntegralBounds(SharedProperties& p) {
  if (p.varClass == 0) return;
  if (p.lower && p.lower->isFinite()) p.lower->value = std::ceil(p.lower->value);
  if (p.upper && p.upper->isFinite()) p.upper->value = std::floor(p.upper->value);
}

// The declarator's symbol: indexed by its built index set, or by the pseudo set.
SymbolPtr addSymbol(ModelInstance& instance, const std::string& name, const NodePtr& indexSetNode) {
  const auto kind = static_cast<int32_t>(SymbolKind::Var);
  if (!indexSetNode) {
    return instance.symbols().add(name, kind, std::make_shared<SetPseudo>(), kUnindexedCapacity,
                                  nullptr);
  }
  NodePtr evaluated = indexSetNode->eval();
  SetPtr members = buildIndexSet(&instance, *evaluated->asIdxSet());
  return instance.symbols().add(
      name, kind, members, static_cast<int32_t>(std::min<int64_t>(members->count(), INT32_MAX)),
      nullptr);
}

void declareUnshaped(FlatModel& model, Symbol& symbol, const std::string& name,
                     const SharedProperties& p) {
  VarPtr var = model.addVariable(name, p.varClass, *p.lower, *p.upper, p.priority, p.start);
  symbol.addVariable(std::make_shared<Tuple>(), var);
}

void declareShaped(const NodePtr& node, FlatModel& model, Symbol& symbol, const std::string& name,
                   const std::shared_ptr<Shape>& shape, const SharedProperties& p) {
  symbol.setShape(shape);
  const int64_t count = shape->cellCount();
  if (p.lowerCells && static_cast<int64_t>(p.lowerCells->cells.size()) != count)
    node->raise(ErrorKind::ShapeError, "variable's shape is not match to the lower bound's shape");
  if (p.upperCells && static_cast<int64_t>(p.upperCells->cells.size()) != count)
    node->raise(ErrorKind::ShapeError, "variable's shape is not match to upper bound's shape");
  CellProperties cells{p.varClass,
                       p.lower ? *p.lower : Bound{},
                       p.upper ? *p.upper : Bound{},
                       p.lowerCells.get(),
                       p.upperCells.get(),
                       p.priority,
                       p.start};
  addCellVariables(model, symbol, name, Tuple(), *shape, cells);
}

void declare(const NodePtr& node, const VarIdentifier& declarator, SharedProperties& p) {
  BaseParser* parser = node->parser();
  ModelInstance& instance = *parser->instance();
  const std::string name =
      declarator.name ? std::string(declarator.name->eval()->asName()) : std::string();
  std::shared_ptr<Shape> shape;
  if (declarator.shape) shape = declaredShape(node, name, *declarator.shape->eval()->asList());
  if (!shape && p.lowerCells) rejectShapedBound(node, name, "lower", "unshaped");
  if (!shape && p.upperCells) rejectShapedBound(node, name, "upper", "unshaped");

  SymbolPtr symbol = addSymbol(instance, name, declarator.indexSet);
  roundIntegralBounds(p);
  if (shape) {
    declareShaped(node, *parser->model(), *symbol, name, shape, p);
  } else {
    declareUnshaped(*parser->model(), *symbol, name, p);
  }
}

}  // namespace

const NodePtr& i_newsym_ndvar(const NodePtr& node) {
  auto declarators = std::dynamic_pointer_cast<VarIdentifierList>(node->child(kNdNames)->hirNode());
  if (!declarators) node->raise(ErrorKind::TypeError, "variable declaration without its names");
  // Errors of the value helpers reach the user located at the statement.
  locateErrors(node, [&] {
    SharedProperties properties = evalProperties(node);
    for (const VarIdentifierPtr& declarator : *declarators) declare(node, *declarator, properties);
  });
  node->setVoid();
  return node;
}

}  // namespace core
