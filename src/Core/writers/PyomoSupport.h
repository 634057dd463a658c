// Helpers shared by the translators of the Pyomo script generator: the signal
// of a statement that cannot be translated, node tests and Python names.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
// True when Python's comparison finds the members equal that the model finds
// equal, already where the script is written: `element` is a constant text,
// or a constant number other than NaN (members are the same when they are
// the same number).
bool comparesExactly(const NodePtr& element);

// The elements of an element list, first to last, gathered without
// recursion (lists lean left and may be long); false when `list` is not a
// whole element list.
bool listElements(const NodePtr& list, std::vector<NodePtr>& elements);

// Names of the script's own: the functions that add a row and count a
// range, and the switch that lets a script without some of the model's
// statements solve.
inline constexpr std::string_view kAddRow = "add_row";
inline constexpr std::string_view kModelRange = "model_range";
inline constexpr std::string_view kRunIncomplete = "run_incomplete_script";

// The script's functions that compare numbers as the model's expressions do
// (a equals b when both are 0, or neither is 0 and they differ by less than
// 1e-15), and that test membership and build sets as the model tells members
// apart (by value). Every name the script defines for them begins with
// kScriptNamePrefix.
inline constexpr std::string_view kScriptNamePrefix = "qarn_";
inline constexpr std::string_view kCompareEq = "qarn_eq";
inline constexpr std::string_view kCompareNe = "qarn_ne";
inline constexpr std::string_view kCompareLt = "qarn_lt";
inline constexpr std::string_view kCompareLe = "qarn_le";
inline constexpr std::string_view kCompareGt = "qarn_gt";
inline constexpr std::string_view kCompareGe = "qarn_ge";
inline constexpr std::string_view kMemberTestFunction = "qarn_in";
inline constexpr std::string_view kSetLiteralFunction = "qarn_set";
inline constexpr std::string_view kSetUnionFunction = "qarn_union";
inline constexpr std::string_view kSetInterFunction = "qarn_inter";
inline constexpr std::string_view kSetMinusFunction = "qarn_minus";
inline constexpr std::string_view kSetSymdiffFunction = "qarn_symdiff";
inline constexpr std::string_view kSetChainFunction = "qarn_chain";
// Keyed data under the members of an index set that the keys are.
inline constexpr std::string_view kKeyedDataFunction = "qarn_keyed";

// True when a loop or function variable of the script cannot be called
// `name`: a Python keyword or builtin, one of the script's own global names,
// or a name that begins with two underscores (Python's own names do) or
// with kScriptNamePrefix.
bool isTakenLocally(std::string_view name);
// True when a component of the model object cannot be called `name`: a
// Python keyword, a name that begins with two underscores, or an attribute
// of every Pyomo model.
bool isTakenOnModel(std::string_view name);
// `name` when `taken` leaves it free, else the first free one of name_,
// name__, ...; a name that begins with two underscores or with
// kScriptNamePrefix is tried as "q" + name first, so that the underscores
// appended can free it.
std::string freeName(std::string_view name, const std::function<bool(std::string_view)>& taken);

// Tabs for `depth` levels of indentation.
std::string indentation(size_t depth);

}  // namespace core
