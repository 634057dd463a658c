// Expansion of tensor variables, monomials and expressions into term
// matrices over the scalar element variables.
#include <string>

#include "algebra/FlatModel.h"
#include "algebra/NDExpr.h"
#include "algebra/NDMono.h"
#include "algebra/NDVar.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "algebra/Var.h"
#include "interp/TermMatrixOps.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/OrderedOutput.h"

namespace core {

namespace {

// Tensor operation codes with a scalar function, and that function's monomial type.
int32_t scalarFunction(int32_t op) {
  // The caller takes a result of 0 or more as a function, so -1 is free to mean that the operation
  // has none.
  switch (op) {
    case 1: return kSqrt;
    case 3: return kLog10;
    case 4: return kExp;
    case 5: return kLn;
    case 6: return kSin;
    case 7: return kCos;
    case 18: return kAbs;
    case 21: return kReciprocal;
    default: return -1;
  }
}

// The auxiliary record standing for function cell i, defined by `definition`.
// With a model the record is entered there; one already entered under the
// name is reused, so converting again refers to the same records.
VarPtr functionCellVar(const std::string& name, TermPtr definition, FlatModel* model) {
  if (model) {
    VarPtr found = model->variables().get(name);
    if (found && found->isAuxiliary()) {
      // The cells may have changed since the last conversion, so the reused record takes the new
      // definition; terms that already hold the record see it too.
      found->setDefinition(std::move(definition));
      return found;
    }
  }
  auto var = std::make_shared<Var>(name);
  var->setVarClass(kAuxiliary);
  var->setDefinition(std::move(definition));
  if (model) model->enterVariable(var);
  return var;
}

// Moves each cell of p into the definition of an auxiliary variable, and makes the result's cell
// the function of that variable with coefficient 1. With base "X" and two cells, the variables are
// X_flatten_0 and X_flatten_1.
TermMatrixPtr applyFunction(const TermMatrix& p, const std::string& base, int32_t function,
                            FlatModel* model) {
  TermMatrixPtr q = TermMatrix::emptyLike(p);
  q->setTransposed(p.transposed());
  for (size_t i = 0; i < p.cells().size(); ++i) {
    checkStatementInterrupt();
    VarPtr var = functionCellVar(base + "_flatten_" + std::to_string(i), p.cells()[i]->clone(),
                                 model);
    q->cells()[i]->addProduct(var, 1.0, function);
  }
  return q;
}

TermMatrixPtr elementwiseProduct(const TermMatrix& coefficient, const TermMatrix& p) {
  // Cells pair up by position, so the counts must agree. A mismatch is reported on stderr and
  // gives an empty pointer, which the callers pass on as a failed expansion.
  if (coefficient.cellCount() != p.cellCount()) {
    writeToStderr("Error: shapes of two operand are not matched when call .* \n");
    return {};
  }
  TermMatrixPtr product = std::make_shared<TermMatrix>(p.shape());
  for (size_t k = 0; k < p.cells().size(); ++k) {
    checkStatementInterrupt();
    TermPtr cell = coefficient.cells()[k]->multiply(p.cells()[k]);
    product->cells()[k]->add(*cell, false);
  }
  return product;
}

}  // namespace

// A variable with a definition expands through it. Any other needs an element variable for every
// cell, entered beforehand under "name@@i"; one missing element makes the whole result empty.
TermMatrixPtr NDVar::toTermMatrix(FlatModel* model) const {
  if (definition_) return definition_->toTermMatrix(model);
  auto matrix = std::make_shared<TermMatrix>(shape_);
  std::vector<TermPtr>& cells = matrix->cells();
  for (size_t i = 0; i < cells.size(); ++i) {
    checkStatementInterrupt();
    auto found = elements_.find(name_ + "@@" + std::to_string(i));
    if (found == elements_.end()) return {};
    cells[i]->addProduct(found->second, 1.0);
  }
  return matrix;
}

TermMatrixPtr NDMono::toTermMatrix(FlatModel* model) const {
  // The caller may add further monomials into the matrix it gets, so a lone coefficient is handed
  // out as a copy.
  if (operands_.empty()) return coefficient_ ? cloneTermMatrix(*coefficient_) : TermMatrixPtr{};
  TermMatrixPtr p;
  for (const NDVarPtr& operand : operands_) {
    TermMatrixPtr next = operand->toTermMatrix(model);
    if (!next) return {};
    if (!p)
      p = std::move(next);
    else
      multiplyTermMatrices(*p, *next);
  }
  // This case returns early because the coefficient multiplies cell by cell here, not as a matrix
  // on one side as below.
  if (op_ == kElementwise) return coefficient_ ? elementwiseProduct(*coefficient_, *p) : p;
  if (op_ == kTranspose) {
    transposeTermMatrix(*p);
  } else if (const int32_t function = scalarFunction(op_); function >= 0) {
    p = applyFunction(*p, operands_[0]->name(), function, model);
  } else if (op_ != kPlain) {
    raise(ErrorKind::NotImplementedError,
          "tensor operation {} has no scalar form and cannot be converted", op_);
  }
  if (!coefficient_) return p;
  if (!coefficientOnLeft_) {
    multiplyTermMatrices(*p, *coefficient_);
    return p;
  }
  // Matrix multiplication depends on the order and writes into its left operand. The coefficient
  // is therefore copied first, so that the stored one is unchanged for the next conversion.
  TermMatrixPtr product = cloneTermMatrix(*coefficient_);
  multiplyTermMatrices(*product, *p);
  return product;
}

// The first monomial's matrix becomes the running sum and the rest are added into it. One monomial
// that fails to expand empties the whole result, as does an expression without monomials.
TermMatrixPtr NDExpr::toTermMatrix(FlatModel* model) const {
  TermMatrixPtr sum;
  for (const NDMonoPtr& mono : monomials_) {
    TermMatrixPtr expanded = mono->toTermMatrix(model);
    if (!expanded) return {};
    if (!sum)
      sum = std::move(expanded);
    else
      addTermMatrices(*sum, *expanded);
  }
  return sum;
}

}  // namespace core
