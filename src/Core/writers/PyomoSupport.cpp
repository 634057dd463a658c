// Helpers shared by the translators of the Pyomo script generator.
#include "writers/PyomoSupport.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "interp/CodeNode.h"
#include "values/StackGuard.h"

namespace core {

// Gives the translators a shared way to give up on a statement, to tell nodes apart and to choose
// Python names. Giving up has a single route: unsupportedNode and checkTranslationDepth both end
// in notTranslatable, whose exception unwinds through any depth of recursion. The node tests rest
// on one distinction, whether a node already holds a value or is still an instruction to
// translate. The name tests look a name up in fixed tables and check its prefix; freeName takes
// such a test as its `taken` argument and alters a name until it passes. No state is kept between
// calls.
void notTranslatable(const std::string& reason) { throw PyomoUntranslatable(reason); }

void unsupportedNode(const NodePtr& node) {
  // The name may be null, and appending a null pointer to a std::string is undefined, hence the
  // fallback text below.
  const char* name = instructionName(node->instruction());
  notTranslatable(std::string("instruction ") + (name ? name : "unknown"));
}

// Has to be called on the way down, before the next level of a recursion: the exception can only
// be thrown and caught while some stack is left, whereas a real overflow ends the process.
void checkTranslationDepth() {
  if (stackNearlyExhausted()) notTranslatable("expression nested too deeply");
}

bool isInstruction(const NodePtr& node, Instruction instruction) {
  // The second test is needed because a constant node answers instruction() too, and that answer
  // must not be taken for an operation to translate.
  return node->instruction() == instruction && !isConstantNode(node);
}

// isInstruction and comparesExactly both build on this test, so changing which kinds count as
// constant changes what those two accept.
bool isConstantNode(const NodePtr& node) { return node->kind() != ValueKind::Uninitialized; }

bool comparesExactly(const NodePtr& element) {
  // A node without a value is refused before its kind is looked at; asNumber() is then reached for
  // numbers alone. Constants of other kinds are refused as well.
  if (!isConstantNode(element)) return false;
  if (element->kind() == ValueKind::String) return true;
  if (element->kind() != ValueKind::Number) return false;
  // In Python NaN == NaN is false, so equality could not find such a member again: 2.5 passes, NaN
  // does not.
  return !std::isnan(element->asNumber());
}

bool listElements(const NodePtr& list, std::vector<NodePtr>& elements) {
  // The vector may already hold elements when the call starts. `first` marks where this list
  // begins, so the reversal at the end leaves the earlier ones in place.
  const size_t first = elements.size();
  NodePtr at = list;
  // For the list a, b, c the outermost node has c as child 1 and the rest of the list as child 0.
  // The loop therefore pushes c, then b, the closing i_elem_list_new node supplies a, and the
  // reversal turns c, b, a into a, b, c.
  while (isInstruction(at, i_elem_list_add)) {
    elements.push_back(at->child(1));
    at = at->child(0);
  }
  // On this exit the elements pushed so far stay in the vector, last one first, so a caller must
  // not use them after false.
  if (!isInstruction(at, i_elem_list_new)) return false;
  elements.push_back(at->child(0));
  std::reverse(elements.begin() + static_cast<std::ptrdiff_t>(first), elements.end());
  return true;
}

namespace {

// Python's keywords that the modelling language leaves free as names.
constexpr std::array<std::string_view, 18> kPythonKeywords = {
    "False",   "None",   "True", "assert", "async",    "await", "class", "del", "except",
    "finally", "global", "is",   "lambda", "nonlocal", "pass",  "raise", "try", "yield"};

// Attributes of a Pyomo model, which no component may take as its name:
// Pyomo refuses some, and the others would hide what the script calls.
// Sorted, for binary search.
// clang-format off
constexpr std::array<std::string_view, 127> kModelAttributes = {
    "Skip", "_BlockData__autoslot_mappers", "_Block_reserved_words", "_ComponentDataClass",
    "_DEFAULT_INDEX_CHECKING_ENABLED", "_PPRINT_INDENT", "_active", "_anonymous_sets",
    "_bfs_iterator", "_compact_decl_storage", "_component", "_component_data_iteritems",
    "_component_data_itervalues", "_component_typemap", "_construct_from_rule_using_setitem",
    "_constructed", "_create_objects_for_deepcopy", "_ctype", "_ctypes", "_data", "_decl",
    "_decl_order", "_declare_reserved_components", "_dense", "_getitem_when_not_present", "_index",
    "_index_set", "_initialize_component", "_load_model_data", "_name", "_not_constructed_error",
    "_parent", "_pop_from_kwargs", "_postfix_dfs_iterator", "_pprint", "_pprint_base_impl",
    "_pprint_blockdata_components", "_pprint_callback", "_prefix_dfs_iterator", "_private_data",
    "_private_data_initializers", "_processUnhashableIndex", "_rule", "_setitem_impl",
    "_setitem_when_not_present", "_validate_index", "activate", "active", "active_blocks",
    "active_component_data", "active_components", "add_component", "all_blocks",
    "all_component_data", "all_components", "block_data_objects", "clear", "clear_suffix_value",
    "clone", "cname", "collect_ctypes", "component", "component_data_iterindex",
    "component_data_objects", "component_map", "component_objects", "compute_statistics", "config",
    "construct", "contains_component", "create_instance", "ctype", "deactivate", "del_component",
    "dim", "display", "doc", "find_component", "fix_all_vars", "get_suffix_value", "getname",
    "id_index_map", "index", "index_set", "is_component_type", "is_constructed",
    "is_expression_type", "is_indexed", "is_logical_type", "is_named_expression_type",
    "is_numeric_type", "is_parameter_type", "is_reference", "is_variable_type", "items",
    "iteritems", "iterkeys", "itervalues", "keys", "load", "local_name", "model", "name",
    "nconstraints", "nobjectives", "nvariables", "parent_block", "parent_component", "pprint",
    "preprocess", "private_data", "reclassify_component_type", "reconstruct",
    "register_private_data_initializer", "root_block", "set_suffix_value", "set_value",
    "solutions", "statistics", "to_dense_data", "transfer_attributes_from", "type",
    "unfix_all_vars", "valid_model_component", "valid_problem_types", "values", "write"};
// clang-format on

// Python's builtins, which the script's own functions call and which a
// loop variable at the top level would hide from them. Sorted, for binary
// search.
// clang-format off
constexpr std::array<std::string_view, 150> kPythonBuiltins = {
    "ArithmeticError", "AssertionError", "AttributeError", "BaseException", "BaseExceptionGroup",
    "BlockingIOError", "BrokenPipeError", "BufferError", "BytesWarning", "ChildProcessError",
    "ConnectionAbortedError", "ConnectionError", "ConnectionRefusedError", "ConnectionResetError",
    "DeprecationWarning", "EOFError", "Ellipsis", "EncodingWarning", "EnvironmentError",
    "Exception", "ExceptionGroup", "False", "FileExistsError", "FileNotFoundError",
    "FloatingPointError", "FutureWarning", "GeneratorExit", "IOError", "ImportError",
    "ImportWarning", "IndentationError", "IndexError", "InterruptedError", "IsADirectoryError",
    "KeyError", "KeyboardInterrupt", "LookupError", "MemoryError", "ModuleNotFoundError",
    "NameError", "None", "NotADirectoryError", "NotImplemented", "NotImplementedError", "OSError",
    "OverflowError", "PendingDeprecationWarning", "PermissionError", "ProcessLookupError",
    "PythonFinalizationError", "RecursionError", "ReferenceError", "ResourceWarning",
    "RuntimeError", "RuntimeWarning", "StopAsyncIteration", "StopIteration", "SyntaxError",
    "SyntaxWarning", "SystemError", "SystemExit", "TabError", "TimeoutError", "True", "TypeError",
    "UnboundLocalError", "UnicodeDecodeError", "UnicodeEncodeError", "UnicodeError",
    "UnicodeTranslateError", "UnicodeWarning", "UserWarning", "ValueError", "Warning",
    "ZeroDivisionError", "abs", "aiter", "all", "anext", "any", "ascii", "bin", "bool",
    "breakpoint", "bytearray", "bytes", "callable", "chr", "classmethod", "compile", "complex",
    "copyright", "credits", "delattr", "dict", "dir", "divmod", "enumerate", "eval", "exec", "exit",
    "filter", "float", "format", "frozenset", "getattr", "globals", "hasattr", "hash", "help",
    "hex", "id", "input", "int", "isinstance", "issubclass", "iter", "len", "license", "list",
    "locals", "map", "max", "memoryview", "min", "next", "object", "oct", "open", "ord", "pow",
    "print", "property", "quit", "range", "repr", "reversed", "round", "set", "setattr", "slice",
    "sorted", "staticmethod", "str", "sum", "super", "tuple", "type", "vars", "zip"};
// clang-format on

// Names the script binds at the top level; a loop variable must not rebind them.
constexpr std::array<std::string_view, 7> kScriptGlobals = {
    "model", "pyo", "infinity", "SolverFactory", kAddRow, kModelRange, kRunIncomplete};

// A linear search, which works for tables in no particular order, such as kScriptGlobals. The two
// long tables go through std::binary_search instead.
bool contains(const auto& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool beginsLikePythonsOwn(std::string_view name) { return name.starts_with("__"); }

// Python's own names, and those of the script's functions of numbers and sets.
bool beginsLikeReserved(std::string_view name) {
  // Both tests look at the start of the name, so no underscore added at the end can free it.
  // freeName asks this to decide when a letter has to go in front.
  return beginsLikePythonsOwn(name) || name.starts_with(kScriptNamePrefix);
}

}  // namespace

// Builtins count here but not on the model: a loop variable `sum` would hide the function from
// code that calls it, while a component `sum` is only an attribute of the model object. The binary
// search needs kPythonBuiltins in byte order, capitals before small letters; an entry out of place
// could be missed without any error.
bool isTakenLocally(std::string_view name) {
  return contains(kPythonKeywords, name) || contains(kScriptGlobals, name) ||
         beginsLikeReserved(name) ||
         std::binary_search(kPythonBuiltins.begin(), kPythonBuiltins.end(), name);
}

// Names with kScriptNamePrefix stay free here, since an attribute of the model cannot rebind a
// global function of the script. The table must stay in byte order too. `index` is refused here
// although isTakenLocally allows it.
bool isTakenOnModel(std::string_view name) {
  return contains(kPythonKeywords, name) || beginsLikePythonsOwn(name) ||
         std::binary_search(kModelAttributes.begin(), kModelAttributes.end(), name);
}

// With isTakenLocally, "lambda" becomes "lambda_" and "qarn_eq" becomes "qqarn_eq", which no
// longer begins with the reserved prefix. The letter is added only after the plain name was
// refused, so with isTakenOnModel "qarn_eq" comes back unchanged. The loop ends only when `taken`
// gives way, so a predicate must not refuse every longer form of a name.
std::string freeName(std::string_view name, const std::function<bool(std::string_view)>& taken) {
  if (!taken(name)) return std::string(name);
  std::string free = beginsLikeReserved(name) ? "q" + std::string(name) : std::string(name);
  while (taken(free)) free += "_";
  return free;
}

// Python 3 rejects a block that mixes tabs and spaces inconsistently, so other text put into the
// same block has to be indented with tabs as well.
std::string indentation(size_t depth) { return std::string(depth, '\t'); }

}  // namespace core
