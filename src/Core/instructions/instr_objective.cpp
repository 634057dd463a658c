// Objective statements: minimize and maximize add a scalar objective with its
// symbol, or add a tensor expression to the tensor model's objective.
#include <string>

#include "algebra/FlatModel.h"
#include "algebra/Obj.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instructions/DeclareSupport.h"
#include "instructions/InstrSupport.h"
#include "interp/CodeNode.h"
#include "interp/ConnameScope.h"
#include "interp/TermMatrixOps.h"
#include "sets/SimpleSets.h"
#include "values/Entry.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {

namespace {

// The objective's term, or null for a tensor expression, which joins the
// tensor model's objective.
TermPtr objectiveTerm(const NodePtr& node, const NodePtr& value, const std::string& name,
                      int32_t sense) {
  switch (value->kind()) {
    case ValueKind::NdExpr:
      // The qualified name picks the tensor model's own addObjective instead of the FlatModel call
      // used for terms. The sense goes along here because the caller stops at a null term and sets
      // nothing afterwards.
      node->parser()->model()->TensorModel::addObjective(name, value->asNdExpr(), sense);
      return {};
    case ValueKind::NmTerm:
      // A matrix without cells is refused too, which keeps the access to cell 0 within range.
      if (value->asNmTerm()->cellCount() != 1)
        node->raise(ErrorKind::TypeError, "objective function must be scalar function");
      return value->asNmTerm()->cells()[0];
    case ValueKind::Term:
      return value->asTerm();
    case ValueKind::Number: {
      // A plain number becomes a term without variables, so a constant objective takes the same
      // path as any other.
      TermPtr term = makeTerm();
      term->setConstant(value->asNumber());
      return term;
    }
    default:
      node->raise(ErrorKind::TypeError,
                  "objective must be a number or an expression over variables, not '{}'",
                  value->kindName(true));
  }
}

// Checks the name against constraints and then objectives, evaluates the expression, and registers
// a symbol last.
void addObjectiveStatement(const NodePtr& node, bool minimize) {
  const std::string name(node->childName(0));
  BaseParser& parser = *node->parser();
  // The scope is opened before child 1 is evaluated, so the objective's name is the parser's
  // current one while the expression is worked out.
  ConnameScope scope(&parser, name, true);
  if (!scope.ok())
    node->raise(ErrorKind::NameError,
                "objective name must be unique. same name '{}' found in constraint list", name);
  FlatModel& model = *parser.model();
  if (model.hasObjective(name))
    node->raise(ErrorKind::NameError,
                "objective name must be unique. same name '{}' found in objective list", name);
  const int32_t sense = minimize ? Obj::kMinimize : Obj::kMaximize;
  TermPtr term = objectiveTerm(node, node->evalChild(1), name, sense);
  // A tensor objective is complete at this point and gets no symbol.
  if (!term) return;
  // The name is taken only once the store has taken the objective.
  ObjPtr objective;
  locateErrors(node, [&] { objective = model.addObjective(name, term); });
  objective->setSense(sense);
  // An objective has no index, so its symbol stands over a SetPseudo and holds a single entry
  // under the empty tuple.
  SymbolPtr symbol = parser.instance()->symbols().add(
      name, static_cast<int32_t>(SymbolKind::Objective), std::make_shared<SetPseudo>(), 1, nullptr);
  symbol->addEntry(makeEntry(std::make_shared<Tuple>(), objective));
}

}  // namespace

// Differs from i_object_max only in the flag that selects the sense. The node yields no value, so
// it is set to void once the declaration has succeeded.
const NodePtr& i_object_min(const NodePtr& node) {
  declareLocated(node, "objective", 0, [&] { addObjectiveStatement(node, true); });
  node->setVoid();
  return node;
}

const NodePtr& i_object_max(const NodePtr& node) {
  declareLocated(node, "objective", 0, [&] { addObjectiveStatement(node, false); });
  node->setVoid();
  return node;
}

}  // namespace core
