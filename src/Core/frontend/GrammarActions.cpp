// The node makers behind the grammar actions.
#include "frontend/GrammarActions.h"

#include <fmt/format.h>

#include <vector>

#include "frontend/BaseParser.h"
#include "interp/Define.h"
#include "values/Exception.h"
#include "values/Symbol.h"

namespace core {

// --- generic makers ----------------------------------------------------------------

NodePtr nameLeaf(BaseParser& parser, std::string_view name) {
  return CodeNode::createName(&parser, name);
}

// The leaf takes over the string itself, so text built on the spot may go here. nameLeaf only gets
// a view, and its text has to outlive the node.
NodePtr stringLeaf(BaseParser& parser, std::string text) {
  return CodeNode::createString(&parser, std::move(text));
}

NodePtr numberLeaf(BaseParser& parser, double value) {
  return CodeNode::createNumber(&parser, value);
}

NodePtr nopNode(BaseParser& parser) { return node(parser, i_nop); }

NodePtr pseudoIndex(BaseParser& parser) {
  // Declarations without an index set use this node, so their second child is an index set either
  // way and the children after it keep their positions.
  return node(parser, i_idxset_pseudo_new, node(parser, i_bool_true));
}

NodePtr tupleOf(BaseParser& parser, NodePtr list) {
  return node(parser, i_tuple_new, std::move(list));
}

NodePtr hirWrapper(BaseParser& parser, std::shared_ptr<HIRNode> hir) {
  return CodeNode::createHirWrapper(&parser, std::move(hir));
}

NodePtr hirExpression(BaseParser& parser, std::shared_ptr<HIRNode> hir) {
  // Created with room for no children because the high-level node is attached through setHirNode,
  // not added as a child. A walk over children() therefore does not meet it.
  NodePtr result = CodeNode::create(&parser, i_hir_eval, 0);
  result->setHirNode(std::move(hir));
  return result;
}

// --- references ----------------------------------------------------------------------

NodePtr symbolRef(BaseParser& parser, SymbolPtr symbol, NodePtr index) {
  // The index is a second child here, whereas assignedRef builds the same instruction with a
  // single string child. The number and kind of children tell the two forms apart.
  return node(parser, i_symbol_deref, CodeNode::createSymbol(&parser, std::move(symbol)),
              std::move(index));
}

NodePtr assignedRef(BaseParser& parser, std::string_view name) {
  // The name is copied into the leaf, so the view has to be valid only during this call.
  return node(parser, i_symbol_deref, stringLeaf(parser, std::string(name)));
}

NodePtr variableRef(BaseParser& /*parser*/, NodePtr reference) {
  // The node passed in is changed and handed back, not wrapped, so it must not be null and any
  // other holder of it sees both flags too.
  reference->setCopyOnUse(true);
  reference->setTermReference(true);
  return reference;
}

NodePtr solvedVariableRef(BaseParser& parser, SymbolPtr symbol, NodePtr index) {
  NodePtr reference = symbolRef(parser, std::move(symbol), std::move(index));
  // Only copy-on-use is set here. The term-reference flag that variableRef also sets is left
  // alone, because the value may be numbers and not a term.
  reference->setCopyOnUse(true);
  return reference;
}

NodePtr objectOrEntry(BaseParser& parser, SymbolPtr symbol, NodePtr index) {
  // The emptiness test comes before either argument is moved from, and the symbol is then moved in
  // just one of the two paths.
  if (BaseParser::isEmptyTuple(index)) return CodeNode::createSymbol(&parser, std::move(symbol));
  return symbolRef(parser, std::move(symbol), std::move(index));
}

NodePtr attributeAccess(BaseParser& parser, std::string_view name, std::string attribute) {
  return node(parser, i_object_access, stringLeaf(parser, "."), assignedRef(parser, name),
              stringLeaf(parser, std::move(attribute)));
}

NodePtr defineCall(BaseParser& parser, DefinePtr define, NodePtr arguments) {
  // Wrapping the arguments in one tuple keeps the node at two children however many arguments the
  // call has.
  return node(parser, i_define_deref, CodeNode::createDef(&parser, std::move(define)),
              tupleOf(parser, std::move(arguments)));
}

// A null symbol gives an empty name, so callers need not test the pointer first.
std::string symbolName(const SymbolPtr& symbol) { return symbol ? symbol->name() : std::string(); }

// --- statements ----------------------------------------------------------------------

NodePtr defineDeclaration(BaseParser& parser, const DefinePtr& define, int32_t kind, NodePtr names,
                          NodePtr body) {
  // The define is shared with the caller and with the leaf made below, so the kind set here is
  // seen through every pointer to it.
  define->setKind(kind);
  return node(parser, i_newdef, CodeNode::createDef(&parser, define),
              tupleOf(parser, std::move(names)), std::move(body));
}

NodePtr assignment(BaseParser& parser, std::string_view name, NodePtr value, int32_t kind) {
  // Registration happens while the node is being built, not when the assignment runs. The same
  // kind is stored on the node below, so the parser's record and the node's role code agree.
  parser.registerNameKind(name, kind);
  NodePtr result = node(parser, i_assign, stringLeaf(parser, std::string(name)), std::move(value));
  result->setRoleCode(kind);
  return result;
}

NodePtr constantParameter(BaseParser& parser, std::string_view name, NodePtr value) {
  // The value must not be null, since it is asked directly whether it is a matrix literal. The
  // literal becomes the only child of the new node, which then takes its place as the assigned
  // value.
  if (value->matrixLiteral()) value = node(parser, i_matrix_literal, std::move(value));
  return assignment(parser, name, std::move(value), 4);
}

NodePtr bodyOrNop(BaseParser& parser, NodePtr body) {
  // The result is never null, so it can be added as a child without a further test.
  return body ? std::move(body) : nopNode(parser);
}

NodePtr unitStatement(NodePtr statement) {
  // A null statement passes through unchanged, and so does an i_command node, which stays
  // unmarked.
  if (statement && statement->instruction() != i_command) statement->setStatementUnit(true);
  return statement;
}

NodePtr printStatement(BaseParser& parser, NodePtr value, NodePtr outfile) {
  // A missing output file selects another instruction instead of leaving a null child, so each of
  // the two instructions has a fixed number of children.
  if (!outfile) return node(parser, i_print, std::move(value));
  return node(parser, i_writefile, std::move(value), std::move(outfile));
}

NodePtr formatPrintStatement(BaseParser& parser, std::string format, HirListPtr objects,
                             NodePtr outfile) {
  NodePtr formatLeaf = stringLeaf(parser, std::move(format));
  // The whole object list travels as one wrapped child. The node thus has two children, or three
  // with an output file, however many objects are printed.
  NodePtr list = hirWrapper(parser, std::move(objects));
  if (!outfile) return node(parser, i_fprint, std::move(formatLeaf), std::move(list));
  return node(parser, i_writefile_format, std::move(formatLeaf), std::move(list),
              std::move(outfile));
}

// --- index sets, lists and matrix literals ---------------------------------------------

NodePtr indexPart(BaseParser& parser, NodePtr pattern, NodePtr set) {
  return node(parser, i_idxset_new, std::move(pattern), std::move(set), node(parser, i_bool_true));
}

NodePtr namePattern(BaseParser& parser, NodePtr name) {
  return tupleOf(parser, node(parser, i_elem_list_new, std::move(name)));
}

NodePtr firstMatrixRow(BaseParser& parser, NodePtr row) {
  // Starts the chain that appendMatrixRow extends. The single-row flag stays on this innermost
  // node even when more rows follow.
  NodePtr result = node(parser, i_elem_list_new, std::move(row));
  result->setSingleRow(true);
  return result;
}

NodePtr appendMatrixRow(BaseParser& parser, NodePtr rows, NodePtr row) {
  // The rows so far become the first child, so the tree grows to the left: rows a, b, c give
  // add(add(new(a), b), c). The caller has to go on with the returned node, and each add node
  // carries the stacked-rows flag.
  NodePtr result = node(parser, i_elem_list_add, std::move(rows), std::move(row));
  result->setStackedRows(true);
  return result;
}

// --- constraints -------------------------------------------------------------------------

NodePtr constraintListOf(BaseParser& parser, NodePtr body) {
  return node(parser, i_constraint_list, std::move(body), nopNode(parser));
}

namespace {

// The child holding the attributes of a relation node, or -1 for any other node.
int32_t attributeChild(Instruction instruction) {
  // These positions must match the order in which the children of each relation node are added. If
  // a child is inserted before the attributes, the number here has to move with it.
  if (instruction == i_constraint) return 3;
  if (instruction == i_rangeconst) return 5;
  if (instruction == i_vif) return 4;
  if (instruction == i_vif_else) return 7;
  return -1;
}

// Adds `attributes` to every relation in the tree of `list`; expressions hold none.
void giveAttributes(const NodePtr& list, int32_t attributes) {
  // An explicit stack replaces recursion, so a deeply nested list does not use up the call stack.
  // The raw pointers stay valid because the caller's list owns the tree throughout. The root must
  // not be null; null children are skipped below.
  std::vector<CodeNode*> pending{list.get()};
  while (!pending.empty()) {
    CodeNode* node = pending.back();
    pending.pop_back();
    if (const int32_t index = attributeChild(node->instruction()); index >= 0) {
      const NodePtr& leaf = node->child(index);
      // The bits are combined, not replaced, so attributes written on the relation itself or given
      // by an inner conditional remain: a leaf holding 2 that receives 4 ends up with 6.
      leaf->setBits(leaf->asBits() | attributes);
      // A relation ends the descent on its branch; its own children are not searched for further
      // relations.
      continue;
    }
    for (const NodePtr& child : node->children())
      if (child) pending.push_back(child.get());
  }
}

}  // namespace

NodePtr conditionalList(BaseParser& parser, NodePtr condition, NodePtr then, NodePtr otherwise,
                        int32_t attributes) {
  // This has to come before the branches are moved into the new node, which leaves both pointers
  // empty. With no attributes the walk is skipped; otherwise both branches must be present.
  if (attributes != 0) {
    giveAttributes(then, attributes);
    giveAttributes(otherwise, attributes);
  }
  return node(parser, i_expr_if_else, std::move(condition), std::move(then), std::move(otherwise));
}

namespace {

[[noreturn]] void unsupportedForm(BaseParser& parser, const Location& location,
                                  std::string message) {
  // failAt has to leave by throwing, since this function and its two callers are declared never to
  // return.
  parser.failAt(ErrorKind::UnsupportedOperationError, std::move(message), location);
}

}  // namespace

void unsupportedConstraint(BaseParser& parser, const Location& location, std::string_view form) {
  unsupportedForm(parser, location, fmt::format("constraint form `{}` is not supported", form));
}

void unsupportedExpression(BaseParser& parser, const Location& location, std::string_view form) {
  unsupportedForm(parser, location, fmt::format("expression form `{}` is not supported", form));
}

// --- variable declarations -------------------------------------------------------------

VarPropertiesPtr newVarProperties(BaseParser& parser) {
  return std::make_shared<VarProperties>(&parser);
}

VarIdentifierPtr varIdentifier(BaseParser& parser, std::string_view name, NodePtr shape,
                               NodePtr indexSet) {
  // The name goes through nameLeaf, so its text must outlive the node. The index set may be null,
  // as it is for the first name in severalVariablesDeclaration.
  return std::make_shared<VarIdentifier>(
      VarIdentifier{nameLeaf(parser, name), std::move(shape), std::move(indexSet)});
}

namespace {

void addProperties(const NodePtr& declaration, VarPropertiesPtr properties, BaseParser& parser) {
  // Null properties mean that none were written, and an empty set is then filled with defaults
  // just like a partly filled one.
  if (!properties) properties = newVarProperties(parser);
  VarPropertiesPtr filled = properties->fillDefaults();
  // The order class, lower, upper, priority, start value is fixed, as the children are told apart
  // by position. Call this once the leading children are in place: the five then begin at child 2
  // after a name and index, or at child 1 after a list of names.
  declaration->addChild(filled->varClass);
  declaration->addChild(filled->lower);
  declaration->addChild(filled->upper);
  declaration->addChild(filled->priority);
  declaration->addChild(filled->startval);
}

}  // namespace

NodePtr variableDeclaration(BaseParser& parser, std::string_view name, NodePtr indexSet,
                            VarPropertiesPtr properties, NodePtr shape) {
  NodePtr result = node(parser, i_newsym_var, nameLeaf(parser, name),
                        indexSet ? std::move(indexSet) : pseudoIndex(parser));
  addProperties(result, std::move(properties), parser);
  // The shape is added only when given, so the node has seven children without it and eight with
  // it, the shape being child 7.
  if (shape) result->addChild(std::move(shape));
  return result;
}

NodePtr valueSetVariableDeclaration(BaseParser& parser, std::string_view name, NodePtr indexSet,
                                    NodePtr values) {
  NodePtr result = node(parser, i_newsym_mulval_var, nameLeaf(parser, name),
                        indexSet ? std::move(indexSet) : pseudoIndex(parser));
  // Passing no properties gives the defaults for all five, which puts the value set at child 7.
  addProperties(result, nullptr, parser);
  result->addChild(std::move(values));
  return result;
}

NodePtr severalVariablesDeclaration(BaseParser& parser, std::string_view firstName,
                                    NodePtr firstShape, VarIdentifierListPtr names,
                                    VarPropertiesPtr properties) {
  // The caller's list is extended in place and must not be null. For a declaration of x, y, z the
  // list arrives with y, z and leaves as y, z, x.
  names->push_back(varIdentifier(parser, firstName, std::move(firstShape), nullptr));
  NodePtr result = node(parser, i_newsym_ndvar, hirWrapper(parser, std::move(names)));
  addProperties(result, std::move(properties), parser);
  return result;
}

// --- name errors ------------------------------------------------------------------------

std::string notDefinedMessage(std::string_view name) {
  // Only the text is made here; raising the error is left to the caller.
  return fmt::format("NameError: name `{}` is not defined", name);
}

std::string inUseMessage(std::string_view name) {
  return fmt::format("NameError: name `{}` already in use", name);
}

}  // namespace core
