// Read definitions and the instructions that build them from a read expression.
#include "builtins/ReadDefinition.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "interp/CodeNode.h"

namespace core {

// Builds a read definition step by step from the nodes of a read expression. One instruction
// creates the RDef, the option instructions each wrap a child's value in an RPar, and i_read_param
// applies such an option to the definition. The option's type decides which variant alternative is
// read here, so the two must agree.
void RDef::apply(const RPar& option) {
  switch (option.type()) {
    case RParType::Skip:
      skip_ = std::get<int32_t>(option.value());
      break;
    case RParType::Use:
      use_ = std::get<int32_t>(option.value());
      break;
    case RParType::Comment:
      comment_ = std::get<std::string>(option.value());
      break;
    case RParType::Match:
      match_ = std::get<std::string>(option.value());
      break;
  }
}

namespace {

// The count of a skip or use option: an integral number within 32 bits, at
// least `least`.
int32_t optionCount(const NodePtr& node, const char* what, int32_t least) {
  const double x = node->childNumber(0);
  constexpr double kTwoTo63 = 9223372036854775808.0;
  // The range is tested before the cast, which is undefined for a double outside int64_t. The
  // negated form also catches NaN, and 2.5 fails because it casts to 2.
  if (!(x >= -kTwoTo63 && x < kTwoTo63) || static_cast<double>(static_cast<int64_t>(x)) != x)
    node->raise(ErrorKind::TypeError, "{} value {:g} is not an integer", what, x);
  const auto n = static_cast<int64_t>(x);
  // A whole number such as 3e9 passes the test above but not this one.
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    node->raise(ErrorKind::ValueError, "{} value {} is out of range", what, n);
  if (n < least) node->raise(ErrorKind::ValueError, "{} value {} should be positive", what, n);
  return static_cast<int32_t>(n);
}

}  // namespace

const NodePtr& i_read_new(const NodePtr& node) {
  std::string fileName = node->childString(0);
  // Without a second child the template is "n+".
  std::string templateText = node->childCount() == 2 ? node->childString(1) : "n+";
  node->setRDef(std::make_shared<RDef>(std::move(fileName), std::move(templateText)));
  return node;
}

const NodePtr& i_read_param(const NodePtr& node) {
  std::shared_ptr<RDef> definition = node->childRDef(0);
  std::shared_ptr<RPar> option = node->childRPar(1);
  // Changes the definition in place, so a later option of the same type replaces the earlier one.
  definition->apply(*option);
  node->setRDef(std::move(definition));
  return node;
}

const NodePtr& i_read_skip(const NodePtr& node) {
  node->setRPar(std::make_shared<RPar>(RParType::Skip, optionCount(node, "skip", 0)));
  return node;
}

const NodePtr& i_read_use(const NodePtr& node) {
  // The minimum of 1 keeps a given count apart from RDef's -1 for no limit.
  node->setRPar(std::make_shared<RPar>(RParType::Use, optionCount(node, "use", 1)));
  return node;
}

const NodePtr& i_read_comment(const NodePtr& node) {
  node->setRPar(std::make_shared<RPar>(RParType::Comment, node->childString(0)));
  return node;
}

const NodePtr& i_read_match(const NodePtr& node) {
  node->setRPar(std::make_shared<RPar>(RParType::Match, node->childString(0)));
  return node;
}

}  // namespace core
