// Signs before constant factors: repeated only before a variable with values.
#include "frontend/SignedFactor.h"

#include <fmt/format.h>

#include <vector>

#include "frontend/BaseParser.h"
#include "frontend/GrammarActions.h"
#include "frontend/HIRNode.h"
#include "values/Symbol.h"

namespace core {

namespace {

bool isSolvedVariableLeaf(CodeNode& leaf) {
  if (leaf.kind() != ValueKind::Symbol) return false;
  const SymbolPtr& symbol = leaf.asSymbol();
  return symbol &&
         (symbol->isKind(SymbolKind::VarSolved) || symbol->isKind(SymbolKind::MatrixVarSolved));
}

// Whether `tree` references a variable holding values as its parser's
// reference of one makes it (solvedVariableRef), the arguments of constant
// function calls included. An attribute (x.val) is a number at any time and
// does not count.
bool readsSolvedVariable(const NodePtr& tree) {
  std::vector<CodeNode*> pending{tree.get()};
  while (!pending.empty()) {
    CodeNode* node = pending.back();
    pending.pop_back();
    if (!node) continue;
    if (node->instruction() == i_symbol_deref && node->childCount() > 0 && node->child(0) &&
        isSolvedVariableLeaf(*node->child(0)))
      return true;
    for (const NodePtr& child : node->children()) pending.push_back(child.get());
    const std::shared_ptr<HIRNode>& hir = node->hirNode();
    if (!hir || hir->kind() != HIRNode::kFunctionCall) continue;
    const HirListPtr& arguments = static_cast<const FunctionCall&>(*hir).arguments();
    if (!arguments) continue;
    for (const std::shared_ptr<HIRNode>& argument : *arguments)
      if (argument) pending.push_back(argument->code().get());
  }
  return false;
}

}  // namespace

SignedFactor signFactor(BaseParser& parser, NodePtr factor, char mark, const Location& location) {
  if (mark == '-') factor = node(parser, i_expr_neg, std::move(factor));
  return SignedFactor{std::move(factor), location, mark};
}

SignedFactor repeatSign(BaseParser& parser, SignedFactor inner, char mark,
                        const Location& location) {
  if (!inner.readsSolvedVariable && !readsSolvedVariable(inner.node))
    parser.failAt(ErrorKind::SyntaxError, fmt::format("unexpected `{}`", inner.mark), inner.sign);
  SignedFactor outer = signFactor(parser, std::move(inner.node), mark, location);
  outer.readsSolvedVariable = true;
  return outer;
}

}  // namespace core
