// Helpers shared by the translators of the Pyomo script generator: the signal
// of a statement that cannot be translated, node tests and Python names.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "Forward.h"
#include "interp/Instructions.h"

namespace core {

// Thrown by a translator that meets a construct the script cannot express;
// the statement then becomes one comment line instead of partial text.
class PyomoUntranslatable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void notTranslatable(const std::string& reason);
// The statement cannot be translated because of `node`'s instruction.
[[noreturn]] void unsupportedNode(const NodePtr& node);
// Ends a translation that recursion has taken too deep for the stack.
void checkTranslationDepth();

// True when `node` is an instruction node of `instruction` (a constant
// node, which holds a value already, never is).
bool isInstruction(const NodePtr& node, Instruction instruction);
// True when `node` holds a value of its own (the parser built it so).
bool isConstantNode(const NodePtr& node);

// Names of the script's own: the functions that add a row and count a
// range, and the switch that lets a script without some of the model's
// statements solve.
inline constexpr std::string_view kAddRow = "add_row";
inline constexpr std::string_view kModelRange = "model_range";
inline constexpr std::string_view kRunIncomplete = "run_incomplete_script";

// The name of a loop or function variable when it can stand in the script
// as written: neither a Python keyword nor one of the script's own global
// names. A component whose name is taken is renamed instead (isTakenOnModel).
std::string localPythonName(std::string_view name);
// True when a component of the model object cannot be called `name`: a
// Python keyword, or an attribute of every Pyomo model.
bool isTakenOnModel(std::string_view name);

// Tabs for `depth` levels of indentation.
std::string indentation(size_t depth);

}  // namespace core
