// core::IRActionController: the kind of the statement just parsed, the
// modelling mode (0 scalar, 1 vector) and the presolve level of a parse context.
#pragma once

#include <cstdint>

namespace core {

class IRActionController {
 public:
  static constexpr int32_t kScalarMode = 0;
  static constexpr int32_t kVectorMode = 1;

  int32_t statementKind() const { return statementKind_; }
  void setStatementKind(int32_t kind) { statementKind_ = kind; }

  int32_t getModelMode() const { return modelMode_; }
  void setModelMode(int32_t mode) { modelMode_ = mode; }

  int32_t presolveLevel() const { return presolveLevel_; }
  void setPresolveLevel(int32_t level) { presolveLevel_ = level; }

 private:
  int32_t statementKind_ = 0;
  int32_t modelMode_ = kScalarMode;
  int32_t presolveLevel_ = 0;
};

}  // namespace core
