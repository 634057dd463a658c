// core::NDVar: a tensor variable, declared or auxiliary (standing for an
// intermediate expression of the tensor graph).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "algebra/ParamBase.h"
#include "values/JournalMark.h"
#include "values/Numbers.h"

namespace core {

class NDVar : public NDBase, public ParamBase {
 public:
  // Class codes.
  static constexpr int32_t kContinuous = 0;
  static constexpr int32_t kAuxiliary = 1;
  static constexpr int32_t kInteger = 2;
  static constexpr int32_t kBinary = 3;

  // A variable of that shape: no name, continuous, free. A shape whose cell
  // count cannot be represented raises OverflowError.
  explicit NDVar(const std::vector<int64_t>& dims);
  // A variable without shape defined by a new expression that shares the
  // monomials of `expression` (an empty definition for none).
  explicit NDVar(const NDExprPtr& expression);
  // Releases a chain of auxiliary definitions without recursing once per
  // link and without allocating.
  ~NDVar() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int32_t varClass() const { return varClass_; }
  void setAux(int32_t varClass) { varClass_ = varClass; }
  double lower() const { return lower_; }
  double upper() const { return upper_; }
  void setLower(double value) { lower_ = value; }
  void setUpper(double value) { upper_ = value; }
  const TermMatrixPtr& values() const { return values_; }
  const NDExprPtr& definition() const { return definition_; }

  // The scalar variables of the elements by name.
  const std::map<std::string, VarPtr>& elements() const { return elements_; }
  void setElementVar(const VarPtr& var, const std::string& name) { elements_[name] = var; }
  // An auxiliary variable expands its definition; a declared one gives one
  // term per cell, 1 times the element variable "name@@i". Empty when an
  // element variable is missing.
  TermMatrixPtr toTermMatrix(FlatModel* model = nullptr) const;

  void nameParameters(TensorModel& model) override;

  // Flat text: "VAR x(3,4)", empty for an auxiliary variable.
  std::string declText() const;
  // Flat text of the variable inside an expression: its name, or its
  // definition in parentheses for an auxiliary variable.
  std::string operandText() const;

  // Marks of the model journal's notes: of the variable entered under its
  // name, and of its bounds.
  JournalMark& entryMark() { return entryMark_; }
  JournalMark& boundsMark() { return boundsMark_; }

 private:
  friend struct TensorDefinitions;

  std::string name_;
  int32_t varClass_ = kContinuous;
  double upper_ = kInfinity;
  double lower_ = -kInfinity;
  TermMatrixPtr values_;
  NDExprPtr definition_;
  // While a chain of definitions is taken apart: the variable this one's
  // release came from.
  NDVarPtr releaseUp_;
  std::map<std::string, VarPtr> elements_;
  JournalMark entryMark_;
  JournalMark boundsMark_;
};

}  // namespace core
