/*
 * Manages a monomial's coefficient: sharing it, copying it, flipping its sign and entering it
 * among the model's parameters under a generated name. Clones share their operands, and naming
 * goes on through the operands into their definitions.
 */
#include "algebra/NDMono.h"

#include "algebra/NDVar.h"
#include "algebra/TensorModel.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"

namespace core {

void NDMono::setCoefficient(const TermMatrixPtr& coefficient, bool onLeft) {
  coefficient_ = coefficient;
  coefficientOnLeft_ = onLeft;
}

NDMonoPtr NDMono::clone() const {
  auto copy = std::make_shared<NDMono>();
  // negate() scales the cells in place, so a shared matrix would flip the original's sign too.
  if (coefficient_) copy->coefficient_ = cloneTermMatrix(*coefficient_);
  copy->coefficientName_ = coefficientName_;
  copy->coefficientOnLeft_ = coefficientOnLeft_;
  copy->op_ = op_;
  copy->operands_ = operands_;
  return copy;
}

void NDMono::negate() {
  if (!coefficient_) {
    coefficient_ = std::make_shared<TermMatrix>(std::vector<int64_t>{1, 1});
    coefficient_->cells()[0]->setConstant(-1);
    return;
  }
  for (const TermPtr& cell : coefficient_->cells())
    if (cell) cell->scale(-1);
}

std::string NDMono::nameCoefficient(TensorModel& model, const TermMatrixPtr& coefficient) const {
  if (!coefficient) return {};
  // With two entries already present the name is a_2.
  std::string name = "a_" + std::to_string(model.parameters_.size());
  model.parameters_[name] = coefficient;
  return name;
}

void NDMono::nameParameters(TensorModel& model) {
  if (coefficient_) coefficientName_ = nameCoefficient(model, coefficient_);
  for (const NDVarPtr& operand : operands_)
    if (operand) operand->nameParameters(model);
}

}  // namespace core
