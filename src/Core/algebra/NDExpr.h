// core::NDExpr: a tensor expression, the sum of its monomials.
#pragma once

#include <string>
#include <vector>

#include "algebra/ParamBase.h"

namespace core {

class NDExpr : public NDBase, public ParamBase {
 public:
  // The empty expression.
  NDExpr() = default;
  // One plain monomial (op 0, no coefficient) whose only operand is `var`.
  explicit NDExpr(const NDVarPtr& var);

  // A new expression holding the same monomials (shared, not copied).
  static NDExprPtr shallowCopy(const NDExpr& expression);

  const std::vector<NDMonoPtr>& monomials() const { return monomials_; }
  // Appends the monomial (shared); a null one is ignored.
  void addMono(const NDMonoPtr& mono) {
    if (mono) monomials_.push_back(mono);
  }
  // Appends clones of the other's monomials, in order.
  void add(const NDExpr& other);
  // Appends negated clones of the other's monomials; `other` is unchanged.
  void subtract(const NDExpr& other);
  // Negates every monomial in place (seen by every expression sharing them).
  void negate();
  // The sum of the expanded monomials, cell by cell; empty when there is no
  // monomial or one expands to nothing. With a model, the auxiliary records
  // of function cells are entered there, an existing one of the same name
  // being reused.
  TermMatrixPtr toTermMatrix(FlatModel* model = nullptr) const;

  void nameParameters(TensorModel& model) override;

  // Flat text: the monomials' texts joined by "+".
  std::string text() const;

 private:
  friend struct TensorDefinitions;  // takes apart chains of definitions

  std::vector<NDMonoPtr> monomials_;
};

}  // namespace core
