// Evaluation of NL expressions and queries on a read model.
#include "NlModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace palvion {

namespace {

// Evaluates prefix expressions and answers questions about a filled model from its header counts
// and segments. NlExpr::evaluate keeps the operand stack and hands the operands of one operator at
// a time to apply, which maps the operator code to the arithmetic and throws std::logic_error for
// a code it lacks. The model queries change nothing: isLinear builds on hasVariables, and
// isDiscrete works from the counts alone, so it relies on the column order of the NL format.
double apply(int32_t op, const double* a, int32_t n) {
  switch (op) {
    case 0: return a[0] + a[1];
    case 1: return a[0] - a[1];
    case 2: return a[0] * a[1];
    case 3: return a[0] / a[1];
    case 4: return std::fmod(a[0], a[1]);
    case 5: return std::pow(a[0], a[1]);
    case 11: return *std::min_element(a, a + n);
    case 12: return *std::max_element(a, a + n);
    case 13: return std::floor(a[0]);
    case 14: return std::ceil(a[0]);
    case 15: return std::fabs(a[0]);
    case 16: return -a[0];
    case 37: return std::tanh(a[0]);
    case 38: return std::tan(a[0]);
    case 39: return std::sqrt(a[0]);
    case 40: return std::sinh(a[0]);
    case 41: return std::sin(a[0]);
    case 42: return std::log10(a[0]);
    case 43: return std::log(a[0]);
    case 44: return std::exp(a[0]);
    case 45: return std::cosh(a[0]);
    case 46: return std::cos(a[0]);
    case 47: return std::atanh(a[0]);
    case 48: return std::atan2(a[0], a[1]);
    case 49: return std::atan(a[0]);
    case 50: return std::asinh(a[0]);
    case 51: return std::asin(a[0]);
    case 52: return std::acosh(a[0]);
    case 53: return std::acos(a[0]);
    case 54: {
      double sum = 0;
      for (int32_t i = 0; i < n; ++i) sum += a[i];
      return sum;
    }
    default: throw std::logic_error("operator o" + std::to_string(op) + " cannot be evaluated");
  }
}

}  // namespace

bool NlExpr::hasVariables() const {
  return std::any_of(nodes.begin(), nodes.end(), [](const Node& node) { return node.op == kVariable; });
}

// Prefix order read backwards: every operator finds its operands on top of
// the stack, the first operand topmost.
double NlExpr::evaluate(const std::vector<double>& x) const {
  std::vector<double> stack;
  std::vector<double> args;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (it->op == kNumber) {
      stack.push_back(it->value);
    } else if (it->op == kVariable) {
      stack.push_back(x.at(static_cast<size_t>(it->value)));
    } else {
      // For o1 n5 n3 the backward walk pushes 3, then 5; reading the stack from its top gives args
      // {5, 3}, and the result is 5 - 3 = 2.
      args.assign(stack.rbegin(), stack.rbegin() + it->arity);
      stack.resize(stack.size() - static_cast<size_t>(it->arity));
      stack.push_back(apply(it->op, args.data(), it->arity));
    }
  }
  // An expression without nodes counts as 0.
  return stack.empty() ? 0 : stack.back();
}

const NlSuffix* NlModel::columnSuffix(std::string_view name) const {
  // The real-value bit of kind is ignored, so integer and real suffixes both match. The pointer
  // refers into suffixes and is lost when that vector changes.
  for (const NlSuffix& suffix : suffixes)
    if ((suffix.kind & 3) == 0 && suffix.name == name) return &suffix;
  return nullptr;
}

bool NlModel::isLinear() const {
  if (nonlinearCons > 0 || nonlinearObjs > 0) return false;
  // A body that is only a constant still counts as linear.
  auto linear = [](const NlExpr& body) { return !body.hasVariables(); };
  return std::all_of(rowBodies.begin(), rowBodies.end(), linear) &&
         std::all_of(objBodies.begin(), objBodies.end(), linear);
}

// Columns come as: nonlinear in both (discrete last), in constraints only,
// in objectives only, then the linear ones with binaries and integers last.
bool NlModel::isDiscrete(int32_t column) const {
  const int32_t both = nonlinearVarsInBoth;
  const int32_t consEnd = nonlinearVarsInCons;
  const int32_t objEnd = std::max(nonlinearVarsInCons, nonlinearVarsInObjs);
  // Each group keeps its discrete columns at its end. With 4 columns nonlinear in both and
  // discreteBoth 1, only column 3 of that group is discrete. With 10 linear columns, 2 binaries
  // and 1 integer, columns 7 to 9 are.
  if (column < both) return column >= both - discreteBoth;
  if (column < consEnd) return column >= consEnd - discreteCons;
  if (column < objEnd) return column >= objEnd - discreteObjs;
  return column >= vars - linearBinaries - linearIntegers;
}

}  // namespace palvion
