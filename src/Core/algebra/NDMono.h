// core::NDMono: one monomial of a tensor expression, the operation `op`
// applied to (coefficient times the matrix product of its operands).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "algebra/ParamBase.h"

namespace core {

class NDMono : public NDBase, public ParamBase {
 public:
  // Operation codes the instructions set besides the function codes 1-32.
  static constexpr int32_t kPlain = 0;
  static constexpr int32_t kTranspose = 26;
  static constexpr int32_t kElementwise = 33;

  // No coefficient (on the left once set), op 0, no operands.
  NDMono() = default;

  const TermMatrixPtr& coefficient() const { return coefficient_; }
  const std::string& coefficientName() const { return coefficientName_; }
  bool coefficientOnLeft() const { return coefficientOnLeft_; }
  int32_t op() const { return op_; }
  void setOp(int32_t op) { op_ = op; }
  const std::vector<NDVarPtr>& operands() const { return operands_; }

  void addOperand(const NDVarPtr& var) { operands_.push_back(var); }
  // Shares the matrix.
  void setCoefficient(const TermMatrixPtr& coefficient, bool onLeft);

  // A deep copy of the coefficient, the same name, side, op and operands
  // (the variables themselves); the shape is not copied.
  NDMonoPtr clone() const;
  // Scales every coefficient cell by -1 in place; without a coefficient the
  // monomial gets a (1, 1) coefficient holding -1.
  void negate();
  // The monomial as a term matrix: the operands' matrix product, transposed
  // (op 26), put through a function (one auxiliary record per cell, see
  // NDExpr::toTermMatrix) or multiplied cell by cell (op 33), then times the
  // coefficient on its side. Empty when an operand expands to nothing or the
  // cell counts of an element-wise product differ. NotImplementedError for an
  // operation that has no scalar form.
  TermMatrixPtr toTermMatrix(FlatModel* model = nullptr) const;
  // Enters a coefficient in the model's parameters as "a_" and the count of
  // entries before it, and returns that name; "" for no coefficient.
  std::string nameCoefficient(TensorModel& model, const TermMatrixPtr& coefficient) const;

  // Names the coefficient, then the coefficients inside the operands' definitions.
  void nameParameters(TensorModel& model) override;

  // Flat text: coefficient and operands under the operation.
  std::string text() const;

 private:
  friend struct TensorDefinitions;  // takes apart chains of definitions

  TermMatrixPtr coefficient_;
  std::string coefficientName_;
  bool coefficientOnLeft_ = true;
  int32_t op_ = kPlain;
  std::vector<NDVarPtr> operands_;
};

}  // namespace core
