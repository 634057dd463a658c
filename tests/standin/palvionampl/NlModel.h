// The contents of a text NL file as the stand-in reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace palvion {

// An expression in prefix order, as written: operators, numbers and variables.
struct NlExpr {
  static constexpr int32_t kNumber = -1;
  static constexpr int32_t kVariable = -2;
  struct Node {
    int32_t op;      // an operator code, kNumber or kVariable
    int32_t arity;   // operands of an operator
    double value;    // the number, or the variable's column
  };
  std::vector<Node> nodes;

  bool hasVariables() const;
  // Evaluated at the point `x` (one value per column).
  double evaluate(const std::vector<double>& x) const;
};

// A bounds or ranges line: code 0 range, 1 upper only, 2 lower only, 3 free, 4 fixed.
struct NlBound {
  int32_t code = 3;
  double lower = 0;
  double upper = 0;
};

struct NlEntry {
  int32_t index;
  double value;
};

// An S segment: kind & 3 is 0 columns, 1 rows, 2 objectives, 3 the problem;
// kind & 4 marks real values.
struct NlSuffix {
  int32_t kind = 0;
  std::string name;
  std::vector<NlEntry> values;
  int64_t line = 0;
};

struct NlModel {
  std::string problemName;
  // Header counts.
  int32_t vars = 0, cons = 0, objs = 0, ranges = 0, eqns = 0;
  int32_t nonlinearCons = 0, nonlinearObjs = 0;
  int32_t nonlinearVarsInCons = 0, nonlinearVarsInObjs = 0, nonlinearVarsInBoth = 0;
  int32_t linearBinaries = 0, linearIntegers = 0;
  int32_t discreteBoth = 0, discreteCons = 0, discreteObjs = 0;
  int64_t jacobianCount = 0, gradientCount = 0;

  std::vector<NlBound> columnBounds;
  std::vector<NlBound> rowBounds;
  std::vector<NlExpr> rowBodies;
  std::vector<NlExpr> objBodies;
  std::vector<int32_t> objSense;  // 1 maximise
  std::vector<NlEntry> primalStart;
  std::vector<NlEntry> dualStart;
  std::vector<int64_t> columnTotals;  // the k segment
  std::vector<std::vector<NlEntry>> jacobian;
  std::vector<std::vector<NlEntry>> gradients;
  std::vector<NlSuffix> suffixes;

  // The suffix of that name on columns (kind & 3 == 0), or null.
  const NlSuffix* columnSuffix(std::string_view name) const;
  bool isLinear() const;
  // Column j is integer or binary (linear files only: the last columns).
  bool isDiscrete(int32_t column) const;
};

}  // namespace palvion
