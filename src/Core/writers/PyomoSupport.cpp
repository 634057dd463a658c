// Helpers shared by the translators of the Pyomo script generator.
#include "writers/PyomoSupport.h"

#include <algorithm>
#include <array>

#include "interp/CodeNode.h"
#include "values/StackGuard.h"

namespace core {

void notTranslatable(const std::string& reason) { throw PyomoUntranslatable(reason); }

void unsupportedNode(const NodePtr& node) {
  const char* name = instructionName(node->instruction());
  notTranslatable(std::string("instruction ") + (name ? name : "unknown"));
}

void checkTranslationDepth() {
  if (stackNearlyExhausted()) notTranslatable("expression nested too deeply");
}

bool isInstruction(const NodePtr& node, Instruction instruction) {
  return node->instruction() == instruction && !isConstantNode(node);
}

bool isConstantNode(const NodePtr& node) { return node->kind() != ValueKind::Uninitialized; }

namespace {

// Python's keywords that the modelling language leaves free as names.
constexpr std::array<std::string_view, 18> kPythonKeywords = {
    "False",   "None",   "True", "assert", "async",    "await", "class", "del", "except",
    "finally", "global", "is",   "lambda", "nonlocal", "pass",  "raise", "try", "yield"};
// Names the script binds at the top level; a loop variable must not rebind them.
constexpr std::array<std::string_view, 4> kScriptGlobals = {"model", "pyo", "infinity",
                                                            "SolverFactory"};

bool contains(const auto& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::string pythonName(std::string_view name, bool local) {
  if (contains(kPythonKeywords, name) || (local && contains(kScriptGlobals, name)))
    notTranslatable("name '" + std::string(name) + "' is taken in Python");
  return std::string(name);
}

std::string indentation(size_t depth) { return std::string(depth, '\t'); }

}  // namespace core
