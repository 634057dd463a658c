// SOS statements: each set of a statement is added to the flat model under
// the statement's next constraint name.
#include <cmath>
#include <iostream>
#include <string>

#include "algebra/FlatModel.h"
#include "algebra/Term.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instructions/ConstraintSupport.h"
#include "instructions/InstrSupport.h"
#include "interp/CodeNode.h"
#include "interp/ConnameScope.h"

namespace core {

namespace {

// Adds special ordered sets to the flat model in two cooperating steps. i_sos opens a name scope
// on the parser and evaluates its body; each i_soset run within it takes the current name, adds
// one set and advances the parser to the next name.
constexpr int32_t kRepeatedWeights = 200;
constexpr int32_t kFractionalPriority = 302;

// Prints nothing without an instance or when the instance declines to report this number.
void warn(const NodePtr& node, int32_t number, const char* text, const std::string& name) {
  ModelInstance* instance = node->parser()->instance();
  if (!instance || !instance->shouldReport(number)) return;
  std::cerr << text << name << '\n' << std::flush;
  node->printDiagnostic("");
}

}  // namespace

const NodePtr& i_sos(const NodePtr& node) {
  const std::string name(node->childName(0));
  BaseParser& parser = *node->parser();
  // Stays alive until the function returns, so the names are available while the body runs.
  ConnameScope scope(&parser, name, true);
  if (!scope.ok() || statementNameTaken(parser))
    node->raise(ErrorKind::NameError, "duplicate constraint name '{}'", name);
  node->evalChild(1);
  node->setVoid();
  return node;
}

const NodePtr& i_soset(const NodePtr& node) {
  const TermPtr weights = evalChildOf(node, 0, ValueKind::Term, "weights of an SOS set")->asTerm();
  const double type = requireNumber(node, 1, "type of an SOS set");
  const double priority = requireNumber(node, 2, "priority of an SOS set");
  if (weights->constant() != 0)
    node->raise(ErrorKind::RuntimeError, "constants are not allowed in SOS declarations");
  BaseParser& parser = *node->parser();
  const std::string name = parser.currentName();
  int32_t flags = 0;
  locateErrors(node, [&] {
    // A type within 1e-15 of 1 is passed as 1, any other number as 2.
    flags = parser.model()->addSos(name, std::fabs(type - 1) < 1e-15 ? 1 : 2, weights, priority);
  });
  // The flags are separate bits, so both warnings can appear. The set has already been added by
  // then.
  if (flags & 1) warn(node, kRepeatedWeights, "Warning: weights are not unique for SOS ", name);
  if (flags & 2)
    warn(node, kFractionalPriority, "Warning: priority has to be integral for SOS ", name);
  parser.advance();
  node->setVoid();
  return node;
}

}  // namespace core
