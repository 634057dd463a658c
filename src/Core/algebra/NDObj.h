// core::NDObj: the tensor objective of a model.
#pragma once

#include <cstdint>
#include <string>

#include "algebra/ParamBase.h"

namespace core {

class NDObj : public ParamBase {
 public:
  // Sense 0 minimizes, any other value maximizes.
  explicit NDObj(int32_t sense) : sense_(sense) {}

  int32_t sense() const { return sense_; }
  const NDExprPtr& expression() const { return expression_; }
  // The first expression is taken over sharing its monomials; later ones
  // append clones of theirs to a new expression, so that the one before
  // stays as it was. A null expression changes nothing.
  void addExpression(const NDExprPtr& expression);
  // Puts back an expression the objective had.
  void restoreExpression(NDExprPtr expression) { expression_ = std::move(expression); }

  void nameParameters(TensorModel& model) override;

  // Flat text: "minimize" or "maximize", a newline, then the expression.
  std::string text() const;

 private:
  int32_t sense_;
  NDExprPtr expression_;
};

}  // namespace core
