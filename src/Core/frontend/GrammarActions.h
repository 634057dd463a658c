// Node makers for the grammar actions: leaves, instruction nodes with their
// children, and the few actions that take more than one line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Forward.h"
#include "frontend/HIRNode.h"
#include "frontend/Location.h"
#include "frontend/VarProperties.h"
#include "interp/CodeNode.h"

namespace core {

// --- generic makers ----------------------------------------------------------

// A node for `instruction` with the given children, in order.
template <typename... Children>
NodePtr node(BaseParser& parser, Instruction instruction, Children&&... children) {
  NodePtr result =
      CodeNode::create(&parser, instruction, static_cast<int32_t>(sizeof...(children)));
  (result->addChild(std::forward<Children>(children)), ...);
  return result;
}

// `name` must view a NUL-terminated text that outlives the node (pooled or constant).
NodePtr nameLeaf(BaseParser& parser, std::string_view name);
NodePtr stringLeaf(BaseParser& parser, std::string text);
NodePtr numberLeaf(BaseParser& parser, double value);
// A childless i_nop: an absent part, or a statement that does nothing.
NodePtr nopNode(BaseParser& parser);
// i_idxset_pseudo_new(i_bool_true): the index set of an unindexed declaration.
NodePtr pseudoIndex(BaseParser& parser);
// i_tuple_new(list)
NodePtr tupleOf(BaseParser& parser, NodePtr list);
// A node without instruction that carries a high-level node.
NodePtr hirWrapper(BaseParser& parser, std::shared_ptr<HIRNode> hir);
// A node that evaluates a high-level expression to a number or numeric tensor.
NodePtr hirExpression(BaseParser& parser, std::shared_ptr<HIRNode> hir);

// --- references ----------------------------------------------------------------

// i_symbol_deref(symbol leaf, index tuple)
NodePtr symbolRef(BaseParser& parser, SymbolPtr symbol, NodePtr index);
// i_symbol_deref(string leaf): a name bound by an assignment.
NodePtr assignedRef(BaseParser& parser, std::string_view name);
// Marks a node whose value is a variable's stored term as copy-on-use.
NodePtr variableRef(BaseParser& parser, NodePtr reference);
// i_symbol_deref(symbol leaf, index tuple) of a variable with values: its
// numbers, or its term once a solve without values has undone them, marked
// copy-on-use as the reference of a variable is.
NodePtr solvedVariableRef(BaseParser& parser, SymbolPtr symbol, NodePtr index);
// The symbol leaf itself when `index` is empty, else i_symbol_deref over both.
NodePtr objectOrEntry(BaseParser& parser, SymbolPtr symbol, NodePtr index);
// i_object_access(".", i_symbol_deref(name), attribute)
NodePtr attributeAccess(BaseParser& parser, std::string_view name, std::string attribute);
// i_define_deref(define leaf, i_tuple_new(arguments))
NodePtr defineCall(BaseParser& parser, DefinePtr define, NodePtr arguments);
std::string symbolName(const SymbolPtr& symbol);

// --- statements ------------------------------------------------------------------

// i_newdef(define leaf, i_tuple_new(names), body), after giving the define its kind.
NodePtr defineDeclaration(BaseParser& parser, const DefinePtr& define, int32_t kind, NodePtr names,
                          NodePtr body);
// i_assign(name, value) with role code `kind`; registers the name's kind.
NodePtr assignment(BaseParser& parser, std::string_view name, NodePtr value, int32_t kind);
// param name = value: an assignment of kind 4; a bracketed matrix literal is
// made a numeric matrix first.
NodePtr constantParameter(BaseParser& parser, std::string_view name, NodePtr value);
// A loop or branch body: a statement without code becomes a childless i_nop.
NodePtr bodyOrNop(BaseParser& parser, NodePtr body);
// Marks a simple statement as a statement unit, which runs all or nothing;
// commands (solve, write, include, ...) keep their own rules.
NodePtr unitStatement(NodePtr statement);
// i_print(value), or i_writefile(value, outfile) with an output-file suffix.
NodePtr printStatement(BaseParser& parser, NodePtr value, NodePtr outfile);
// i_fprint(format, objects), or i_writefile_format(format, objects, outfile).
NodePtr formatPrintStatement(BaseParser& parser, std::string format, HirListPtr objects,
                             NodePtr outfile);

// --- index sets, lists and matrix literals ------------------------------------------

// i_idxset_new(pattern, set, i_bool_true)
NodePtr indexPart(BaseParser& parser, NodePtr pattern, NodePtr set);
// i_tuple_new(i_elem_list_new(name)): the pattern of one index name.
NodePtr namePattern(BaseParser& parser, NodePtr name);
// The first row of a matrix literal, and each further row.
NodePtr firstMatrixRow(BaseParser& parser, NodePtr row);
NodePtr appendMatrixRow(BaseParser& parser, NodePtr rows, NodePtr row);

// --- constraints -----------------------------------------------------------------

// i_constraint_list(body, i_nop)
NodePtr constraintListOf(BaseParser& parser, NodePtr body);
// i_expr_if_else(condition, then, otherwise) of constraint lists; the
// attributes written after it are given to every relation of its branches.
NodePtr conditionalList(BaseParser& parser, NodePtr condition, NodePtr then, NodePtr otherwise,
                        int32_t attributes);
// The constraint forms that the language accepts but gives no meaning.
[[noreturn]] void unsupportedConstraint(BaseParser& parser, const Location& location,
                                        std::string_view form);
// The expression forms that the language accepts but gives no meaning.
[[noreturn]] void unsupportedExpression(BaseParser& parser, const Location& location,
                                        std::string_view form);

// --- variable declarations ----------------------------------------------------------

VarPropertiesPtr newVarProperties(BaseParser& parser);
VarIdentifierPtr varIdentifier(BaseParser& parser, std::string_view name, NodePtr shape,
                               NodePtr indexSet);
// i_newsym_var(name, index, class, lower, upper, priority, start[, shape]).
NodePtr variableDeclaration(BaseParser& parser, std::string_view name, NodePtr indexSet,
                            VarPropertiesPtr properties, NodePtr shape);
// i_newsym_mulval_var(name, index, the default properties, values).
NodePtr valueSetVariableDeclaration(BaseParser& parser, std::string_view name, NodePtr indexSet,
                                    NodePtr values);
// i_newsym_ndvar(names, properties): the first name joins the list last.
NodePtr severalVariablesDeclaration(BaseParser& parser, std::string_view firstName,
                                    NodePtr firstShape, VarIdentifierListPtr names,
                                    VarPropertiesPtr properties);

// --- name errors --------------------------------------------------------------------

// "NameError: name `x` is not defined" and "NameError: name `x` already in use".
std::string notDefinedMessage(std::string_view name);
std::string inUseMessage(std::string_view name);

}  // namespace core
