// core::NDCon: one tensor constraint, expression (sense) right-hand side.
#pragma once

#include <cstdint>
#include <string>

#include "algebra/ParamBase.h"
#include "values/JournalMark.h"

namespace core {

class NDCon : public ParamBase {
 public:
  // Sense codes (see senseCode).
  static constexpr int32_t kNoSense = 0;
  static constexpr int32_t kGreaterEqual = 1;
  static constexpr int32_t kLessEqual = 2;
  static constexpr int32_t kEqual = 4;

  // Sense 0, no sides, no expression.
  explicit NDCon(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  int32_t sense() const { return sense_; }
  void setSense(int32_t sense) { sense_ = sense; }
  const TermMatrixPtr& lowerSide() const { return lowerSide_; }
  const TermMatrixPtr& rhs() const { return rhs_; }
  // Shares both matrices; either may be empty.
  void setSides(const TermMatrixPtr& lowerSide, const TermMatrixPtr& rhs);
  const NDExprPtr& expression() const { return expression_; }
  // A new expression sharing the monomials of `expression`; null leaves the
  // constraint without expression.
  void setExpression(const NDExprPtr& expression);

  void nameParameters(TensorModel& model) override;

  // Flat text: expression, relation and right-hand side, without blanks;
  // empty without expression or right-hand side.
  std::string text() const;

  // The mark of the model journal's note of the constraint entered under its name.
  JournalMark& entryMark() { return entryMark_; }

 private:
  std::string name_;
  int32_t sense_ = kNoSense;
  TermMatrixPtr lowerSide_;
  TermMatrixPtr rhs_;
  NDExprPtr expression_;
  JournalMark entryMark_;
};

}  // namespace core
