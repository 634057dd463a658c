// The variable declaration: one scalar variable per member of the index set
// (or per cell of a declared shape), or one tensor variable per member in the
// vector modelling mode.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "algebra/FlatModel.h"
#include "algebra/Var.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instructions/DeclareSupport.h"
#include "instructions/InstrSupport.h"
#include "instructions/VarDeclaration.h"
#include "interp/CodeNode.h"
#include "interp/ControlInstructions.h"
#include "interp/IndexSetInstructions.h"
#include "interp/LocalFrame.h"
#include "sets/IdxSet.h"
#include "sets/Set.h"
#include "values/Entry.h"
#include "values/KeyName.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/Tuple.h"
#include "values/WorkLimits.h"

namespace core {
namespace {

// Children of an i_newsym_var node.
enum : int32_t {
  kName = 0,
  kIndexSet = 1,
  kClass = 2,
  kLower = 3,
  kUpper = 4,
  kPriority = 5,
  kStart = 6,
  kShape = 7
};

// The bound child `index` evaluated for the current member: a scalar bound,
// or (with `cells` set) a shaped one.
struct MemberBound {
  Bound scalar;
  const NdBound* cells = nullptr;
};

MemberBound evalBound(const NodePtr& node, int32_t index) {
  const NodePtr& value = node->evalChild(index);
  if (value->kind() == ValueKind::Bound) return {value->asBound(), nullptr};
  if (value->kind() == ValueKind::NdBound) return {Bound{}, &value->asNdBound()};
  node->raise(ErrorKind::TypeError, "unsupported type on variable bounds");
}

// Everything one declaration statement keeps while it walks its members.
struct Declaration {
  NodePtr node;
  std::string name;
  int32_t varClass = 0;
  std::shared_ptr<Shape> shape;
  int64_t cellCount = 0;
  Symbol* symbol = nullptr;
  FlatModel* model = nullptr;
  bool vectorMode = false;
};

void addScalarVariable(const Declaration& d, const TuplePtr& member, const std::string& varName,
                       const MemberBound& lower, const MemberBound& upper, double priority,
                       double start) {
  if (lower.cells) rejectShapedBound(d.node, d.name, "lower", "unshaped");
  if (upper.cells) rejectShapedBound(d.node, d.name, "upper", "unshaped");
  VarPtr var =
      d.model->addVariable(varName, d.varClass, lower.scalar, upper.scalar, priority, start);
  d.symbol->addVariable(member, var);
}

void addTensorVariable(const Declaration& d, const std::string& varName, const MemberBound& lower,
                       const MemberBound& upper) {
  if (lower.cells) rejectShapedBound(d.node, d.name, "lower", "tensor");
  if (upper.cells) rejectShapedBound(d.node, d.name, "upper", "tensor");
  d.model->addVar(varName, *d.shape);
  d.model->setVarLowerBound(varName, boundNumber(lower.scalar));
  d.model->setVarUpperBound(varName, boundNumber(upper.scalar));
  d.symbol->setKind(SymbolKind::MatrixVar);
}

void addShapedVariables(const Declaration& d, const Tuple& member, const std::string& varName,
                        const MemberBound& lower, const MemberBound& upper, double priority,
                        double start) {
  if (lower.cells && static_cast<int64_t>(lower.cells->cells.size()) != d.cellCount)
    d.node->raise(ErrorKind::ShapeError,
                  "variable shape size is not equal to the lower bound size");
  if (upper.cells && static_cast<int64_t>(upper.cells->cells.size()) != d.cellCount)
    d.node->raise(ErrorKind::ShapeError,
                  "variable shape size is not equal to the upper bound size");
  CellProperties cells{d.varClass,  lower.scalar, upper.scalar, lower.cells,
                       upper.cells, priority,     start};
  addCellVariables(*d.model, *d.symbol, varName, member, *d.shape, cells);
}

// Evaluates the member's bounds, priority and start value (the member's
// index names are bound) and adds its variables; `varName` is room for the name.
void declareMember(const Declaration& d, const TuplePtr& member, std::string& varName) {
  const NodePtr& node = d.node;
  const MemberBound lower = evalBound(node, kLower);
  const MemberBound upper = evalBound(node, kUpper);
  const double priority = node->childNumber(kPriority);
  const double start = node->childNumber(kStart);
  if (!lower.cells && !upper.cells) checkScalarBounds(node, d.varClass, lower.scalar, upper.scalar);

  instanceName(varName, d.name, *member, 1);
  if (!d.shape) {
    addScalarVariable(d, member, varName, lower, upper, priority, start);
  } else if (d.vectorMode) {
    addTensorVariable(d, varName, lower, upper);
  } else {
    addShapedVariables(d, *member, varName, lower, upper, priority, start);
  }
}

void declareVariables(const NodePtr& node) {
  BaseParser* parser = node->parser();
  ModelInstance* instance = parser->instance();
  Declaration d;
  d.node = node;
  d.name = std::string(node->childName(kName));
  IdxSetPtr indexSet = node->childIdxSet(kIndexSet);
  d.varClass = node->childVarClass(kClass);
  if (node->childCount() > kShape) {
    d.shape = declaredShape(node, d.name, *node->childList(kShape));
    d.cellCount = d.shape->cellCount();
  }

  SetPtr members = buildIndexSet(instance, *indexSet);
  // Each member makes a variable, or a tensor variable, or its cells' variables
  // (which count themselves): a work step.
  countWorkSteps(members->count());
  const int64_t capacity = d.shape ? d.cellCount : members->count();
  SymbolPtr symbol = instance->symbols().add(
      d.name, static_cast<int32_t>(SymbolKind::Var), members,
      static_cast<int32_t>(std::min<int64_t>(capacity, INT32_MAX)), nullptr);
  if (d.shape)
    symbol->setShape(d.shape);
  else
    symbol->reserveEntries(static_cast<size_t>(members->count()));
  checkFixedIndexTuple(node->child(kIndexSet), indexSet->pattern);

  d.symbol = symbol.get();
  d.model = parser->model();
  d.vectorMode = parser->getModelMode() == IRActionController::kVectorMode;

  // The pseudo set of an index over a set without components has no
  // positions for the pattern's names.
  const TuplePtr pattern = members->dim() == 0 ? std::make_shared<Tuple>() : indexSet->pattern;
  // A member that something keeps is not refilled (SetIterator::peek).
  LoopFrame frame(parser, *pattern);
  std::string varName;
  forEachMember(*members, pattern, [&](const TuplePtr& member) {
    frame.bind(*member);
    declareMember(d, member, varName);
  });
}

}  // namespace

const NodePtr& i_newsym_var(const NodePtr& node) {
  // Errors of the value helpers reach the user located at the statement.
  freeNameOnFailure(*node->parser()->instance(), std::string(node->childName(kName)), [&] {
    declareLocated(node, "variable", kName, [&] { declareVariables(node); });
  });
  node->setVoid();
  return node;
}

}  // namespace core
