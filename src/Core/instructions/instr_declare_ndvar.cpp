// The declaration of several variables at once, each with an optional shape
// or index set, all sharing one class, bounds, priority and start value.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "algebra/FlatModel.h"
#include "algebra/NanCheck.h"
#include "algebra/Var.h"
#include "frontend/BaseParser.h"
#include "frontend/VarProperties.h"
#include "instance/ModelInstance.h"
#include "instructions/DeclareSupport.h"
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

// The number that stands for a bound in the NaN check: a scalar bound's
// value, or NaN when a cell of a shaped one is NaN.
double checkedNumber(const std::shared_ptr<Bound>& bound, const std::shared_ptr<NdBound>& cells) {
  if (bound) return bound->value;
  const bool cellNan =
      cells && std::any_of(cells->cells.begin(), cells->cells.end(),
                           [](const Bound& cell) { return std::isnan(cell.value); });
  return cellNan ? std::nan("") : 0;
}

// The values belong to every name of the statement: a NaN among them is
// refused under the first name written.
void rejectNanProperties(const SharedProperties& p, const std::string& firstName) {
  rejectNanDeclared(checkedNumber(p.lower, p.lowerCells), checkedNumber(p.upper, p.upperCells),
                    p.start, [&] { return firstName; });
}

void roundIntegralBounds(SharedProperties& p) {
  if (p.varClass == 0) return;
  if (p.lower && p.lower->isFinite()) p.lower->value = std::ceil(p.lower->value);
  if (p.upper && p.upper->isFinite()) p.upper->value = std::floor(p.upper->value);
}

// One name of the statement with what it declares, worked out and checked
// before any name is declared.
struct Declarator {
  std::string name;
  std::shared_ptr<Shape> shape;
  SetPtr members;  // the built index set; null for a name without one
};

Declarator prepare(const NodePtr& node, const VarIdentifier& identifier,
                   const SharedProperties& p) {
  Declarator d;
  if (identifier.name) d.name = std::string(identifier.name->eval()->asName());
  if (identifier.shape) d.shape = declaredShape(node, d.name, *identifier.shape->eval()->asList());
  if (!d.shape && p.lowerCells) rejectShapedBound(node, d.name, "lower", "unshaped");
  if (!d.shape && p.upperCells) rejectShapedBound(node, d.name, "upper", "unshaped");
  if (d.shape) {
    const int64_t count = d.shape->cellCount();
    if (p.lowerCells && static_cast<int64_t>(p.lowerCells->cells.size()) != count)
      node->raise(ErrorKind::ShapeError,
                  "variable's shape is not match to the lower bound's shape");
    if (p.upperCells && static_cast<int64_t>(p.upperCells->cells.size()) != count)
      node->raise(ErrorKind::ShapeError, "variable's shape is not match to upper bound's shape");
  }
  if (identifier.indexSet) {
    NodePtr evaluated = identifier.indexSet->eval();
    d.members = buildIndexSet(node->parser()->instance(), *evaluated->asIdxSet());
  }
  return d;
}

// The declarator's symbol: indexed by its built index set, or by the pseudo set.
SymbolPtr addSymbol(ModelInstance& instance, const Declarator& d) {
  const auto kind = static_cast<int32_t>(SymbolKind::Var);
  if (!d.members) {
    return instance.symbols().add(d.name, kind, std::make_shared<SetPseudo>(), kUnindexedCapacity,
                                  nullptr);
  }
  return instance.symbols().add(
      d.name, kind, d.members,
      static_cast<int32_t>(std::min<int64_t>(d.members->count(), INT32_MAX)), nullptr);
}

void declareUnshaped(FlatModel& model, Symbol& symbol, const std::string& name,
                     const SharedProperties& p) {
  VarPtr var = model.addVariable(name, p.varClass, *p.lower, *p.upper, p.priority, p.start);
  symbol.addVariable(std::make_shared<Tuple>(), var);
}

void declareShaped(FlatModel& model, Symbol& symbol, const Declarator& d,
                   const SharedProperties& p) {
  symbol.setShape(d.shape);
  CellProperties cells{p.varClass,
                       p.lower ? *p.lower : Bound{},
                       p.upper ? *p.upper : Bound{},
                       p.lowerCells.get(),
                       p.upperCells.get(),
                       p.priority,
                       p.start};
  addCellVariables(model, symbol, d.name, Tuple(), *d.shape, cells);
}

void declare(const NodePtr& node, const Declarator& d, const SharedProperties& p) {
  BaseParser* parser = node->parser();
  ModelInstance& instance = *parser->instance();
  freeNameOnFailure(instance, d.name, [&] {
    SymbolPtr symbol = addSymbol(instance, d);
    if (d.shape) {
      declareShaped(*parser->model(), *symbol, d, p);
    } else {
      declareUnshaped(*parser->model(), *symbol, d.name, p);
    }
  });
}

// Everything that can refuse the statement is checked before the first
// name is declared, so that a refused statement leaves every name free.
void declareAll(const NodePtr& node, const VarIdentifierList& identifiers) {
  SharedProperties properties = evalProperties(node);
  roundIntegralBounds(properties);
  std::vector<Declarator> declarators;
  declarators.reserve(identifiers.size());
  for (const VarIdentifierPtr& identifier : identifiers)
    declarators.push_back(prepare(node, *identifier, properties));
  // The first name written comes last in the list.
  if (!declarators.empty()) rejectNanProperties(properties, declarators.back().name);
  for (const Declarator& d : declarators) declare(node, d, properties);
}

}  // namespace

const NodePtr& i_newsym_ndvar(const NodePtr& node) {
  auto declarators = std::dynamic_pointer_cast<VarIdentifierList>(node->child(kNdNames)->hirNode());
  if (!declarators) node->raise(ErrorKind::TypeError, "variable declaration without its names");
  // Errors of the value helpers reach the user located at the statement.
  locateErrors(node, [&] { declareAll(node, *declarators); });
  node->setVoid();
  return node;
}

}  // namespace core
