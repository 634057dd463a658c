// Conversion of the tensor model into scalar variables, rows and the
// objective of the flat model store, run before a model of the vector mode
// is written.
#include <string>
#include <unordered_set>
#include <vector>

#include "algebra/FlatModel.h"
#include "algebra/NDCon.h"
#include "algebra/NDExpr.h"
#include "algebra/NDObj.h"
#include "algebra/NDVar.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "interp/ConnameScope.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {

namespace {

constexpr const char* kRowFailure = "fail to generate scalar constraint.";

int32_t scalarClass(int32_t tensorClass) {
  switch (tensorClass) {
    case NDVar::kAuxiliary: return kAuxiliary;
    case NDVar::kInteger: return kInteger;
    case NDVar::kBinary: return kBinary;
    default: return kContinuous;
  }
}

// A value at or below -kInfinity becomes the infinite bound kind rather than a finite bound with a
// huge number.
Bound lowerBoundOf(const NDVar& var) {
  return var.lower() > -kInfinity ? Bound::finite(var.lower()) : Bound::minusInfinity();
}

Bound upperBoundOf(const NDVar& var) {
  return var.upper() < kInfinity ? Bound::finite(var.upper()) : Bound::plusInfinity();
}

// The bound kind and the two values of a row whose cell constant c moves to
// the right-hand side r.
struct RowBounds {
  int32_t kind;
  double lower;
  double upper;
};

// For a cell x + 3 <= 10, r is 10 and c is 3, which gives an upper bound of 7 and no lower one.
// The default case stands for equality, so other senses must be rejected before the call, as
// scalarizeConstraints does.
RowBounds rowBounds(int32_t sense, double r, double c) {
  switch (sense) {
    case NDCon::kGreaterEqual: return {kLowerOnly, r - c, kInfinity};
    case NDCon::kLessEqual: return {kUpperOnly, -kInfinity, r - c};
    default: return {kEqualBounds, r - c, r - c};
  }
}

bool knownSense(int32_t sense) {
  return sense == NDCon::kGreaterEqual || sense == NDCon::kLessEqual || sense == NDCon::kEqual;
}

// A missing or empty right-hand side counts as 0, and a single cell serves every row. Otherwise
// the counts must match: 6 rows accept 1 or 6 cells, and 4 cells raise an error.
double rhsConstant(const NDCon& constraint, size_t cell, size_t cells) {
  const TermMatrixPtr& rhs = constraint.rhs();
  if (!rhs || rhs->cellCount() == 0) return 0;
  if (rhs->cellCount() == 1) return rhs->cells()[0]->constant();
  if (static_cast<size_t>(rhs->cellCount()) != cells)
    raise(ErrorKind::RuntimeError, "tensor constraint '{}' has {} right-hand sides for {} rows",
          constraint.name(), rhs->cellCount(), cells);
  return rhs->cells()[cell]->constant();
}

void addRows(BaseParser& parser, FlatModel& flat, const NDCon& constraint,
             const TermMatrix& expanded) {
  // The scope supplies the row names: each pass reads currentName() for its row and then advances,
  // so advance() has to stay after addConstraint.
  ConnameScope names(&parser, "_tensor2scalar_cons_" + constraint.name(), true);
  const size_t cells = expanded.cells().size();
  for (size_t i = 0; i < cells; ++i) {
    checkStatementInterrupt();
    const TermPtr& term = expanded.cells()[i];
    const double c = term->constant();
    // The constant goes into the bounds instead, so it is read first and then cleared; left in the
    // term it would count twice.
    term->setConstant(0);
    const RowBounds bounds = rowBounds(constraint.sense(), rhsConstant(constraint, i, cells), c);
    // Auxiliary variables made by the expansion are entered in the store before the row that
    // refers to them.
    TensorModel::registerTermVars(term, flat);
    // The start-value check only reports; the row stands whatever it says.
    flat.addConstraint(parser.instance(), parser.currentName(), bounds.kind, 0, term,
                       bounds.lower, bounds.upper);
    parser.advance();
  }
}

}  // namespace

// Variables go first, because expanding a constraint or the objective looks up the element
// variables that scalarizeVars sets.
void TensorModel::toScalar(BaseParser& parser, FlatModel& flat) {
  scalarizeVars(parser, *this, flat);
  scalarizeConstraints(parser, *this, flat);
  scalarizeObjective(parser, *this, flat);
}

void TensorModel::scalarizeVars(BaseParser& parser, TensorModel& tensor,
                                FlatModel& flat) {
  ModelInstance* instance = parser.instance();
  for (const auto& [name, var] : tensor.variables_) {
    // Auxiliary tensor variables get no elements of their own; one with a definition is expanded
    // through that instead.
    if (var->varClass() == NDVar::kAuxiliary) continue;
    SymbolPtr symbol = instance ? instance->symbols().find(name) : SymbolPtr{};
    // A variable without a shape counts as a scalar with the single element "name@@0".
    const int64_t count = var->shape() ? var->shape()->cellCount() : 1;
    for (int64_t i = 0; i < count; ++i) {
      checkStatementInterrupt();
      const std::string elementName = name + "@@" + std::to_string(i);
      VarPtr element = flat.addVariable(elementName, scalarClass(var->varClass()),
                                        lowerBoundOf(*var), upperBoundOf(*var), 0, 0);
      // The name must be spelled just as NDVar::toTermMatrix builds it, or the expansion finds no
      // element and comes back empty.
      var->setElementVar(element, elementName);
      if (!symbol) continue;
      // The symbol's entries are keyed by a tuple of one number, the flat cell position, whatever
      // the number of dimensions.
      auto key = std::make_shared<Tuple>(std::vector<ElemPtr>{makeElem(static_cast<double>(i))});
      // A second conversion finds the entries of the first.
      if (!symbol->findEntry(*key)) symbol->addEntry(makeEntry(key, element));
    }
  }
}

void TensorModel::scalarizeConstraints(BaseParser& parser, TensorModel& tensor,
                                       FlatModel& flat) {
  for (const auto& [name, constraint] : tensor.constraints_) {
    TermMatrixPtr expanded =
        constraint->expression() ? constraint->expression()->toTermMatrix(&flat) : TermMatrixPtr{};
    // A constraint without an expression, one whose expansion failed and one with no cells all end
    // here, so that no constraint is dropped silently.
    if (!expanded || expanded->cellCount() == 0)
      raise(ErrorKind::RuntimeError, "tensor constraint '{}' expands to no scalar rows", name);
    // Checked before any row of this constraint is added, since rowBounds would treat an unknown
    // sense as equality.
    if (!knownSense(constraint->sense())) raise(ErrorKind::RuntimeError, kRowFailure);
    addRows(parser, flat, *constraint, *expanded);
  }
}

void TensorModel::scalarizeObjective(BaseParser&, TensorModel& tensor,
                                     FlatModel& flat) {
  if (!tensor.objective_ || !tensor.objective_->expression()) return;
  TermMatrixPtr expanded = tensor.objective_->expression()->toTermMatrix(&flat);
  // Unlike a constraint, an objective that expands to nothing is no error: the function returns
  // without adding one to the flat store.
  if (!expanded || expanded->cellCount() == 0) return;
  if (expanded->cellCount() > 1)
    raise(ErrorKind::TypeError, "objective function must be scalar function");
  const TermPtr& term = expanded->cells()[0];
  registerTermVars(term, flat);
  ObjPtr objective = flat.addObjective("qarn_internal_obj_name", term);
  // Sense 0 minimizes and any other value maximizes.
  objective->setSense(tensor.objective_->sense() != 0 ? Obj::kMaximize : Obj::kMinimize);
}

// Walks the definitions with an explicit stack instead of recursion, so deep nesting does not use
// up the call stack. If a term uses auxiliary a and the definition of a uses auxiliary b, both are
// entered. The term must not be null.
void TensorModel::registerTermVars(const TermPtr& term, FlatModel& flat) {
  std::vector<const Term*> pending{term.get()};
  std::unordered_set<const Var*> expanded;
  while (!pending.empty()) {
    const Term* current = pending.back();
    pending.pop_back();
    for (const MonoPtr& mono : current->monos()) {
      for (const VarPtr& var : mono->factors()) {
        if (!var->isAuxiliary()) continue;
        flat.enterVariable(var);
        // The set lets each definition be walked once, which saves work when several terms share
        // an auxiliary and ends the loop if definitions refer back to each other.
        if (var->definition() && expanded.insert(var.get()).second)
          pending.push_back(var->definition().get());
      }
    }
  }
}

}  // namespace core
