// Instructions of the output and checking statements (print, expand, check,
// iis) and of variable-bound values.
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "algebra/Cons.h"
#include "algebra/NumericMatrix.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "interp/TermMatrixOps.h"
#include "interp/CodeNode.h"
#include "sets/Set.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

void writeLine(const std::string& text) { std::cout << text << '\n'; }

// The text print writes for a value, or nothing for kinds it cannot print.
std::optional<std::string> printText(CodeNode& node) {
  switch (node.kind()) {
    case ValueKind::Tuple:
      return node.asTuple()->toString(1, false);
    case ValueKind::Set:
      return node.asSet()->toString(1);
    case ValueKind::Term:
      return node.asTerm()->text(0);
    case ValueKind::Entry:
      if (node.asEntry()->type() != static_cast<int32_t>(SymbolKind::Constraint)) return {};
      return node.asEntry()->asCons()->toString();
    case ValueKind::Bool:
      return std::string(node.asBool() ? "true" : "false");
    case ValueKind::List:
      return node.asList()->toString(false, 1);
    case ValueKind::Symbol:
      return node.asSymbol()->toString(1);
    case ValueKind::NmTerm:
      return node.asNmTerm()->toString();
    case ValueKind::NdNumber:
      return node.asNdNumber()->toString();
    default:
      return {};
  }
}

// The expanded text of a tensor-like value, or nothing for other kinds.
std::optional<std::string> expandText(const NodePtr& value) {
  switch (value->kind()) {
    case ValueKind::Term:
      return value->asTerm()->toString();
    case ValueKind::List:
      // A list is read as a partitioned block matrix.
      if (TermMatrixPtr matrix = toTermMatrix(value)) return matrix->toString();
      return {};
    case ValueKind::NmTerm:
      return value->asNmTerm()->toString();
    case ValueKind::NdNumber:
      return value->asNdNumber()->toString();
    default:
      return {};
  }
}

// Appends the list's numbers as finite bounds, depth first in list order.
void collectBoundValues(const List& list, std::vector<Bound>& out) {
  if (list.listKind == List::kList) {
    for (const ListItem& item : list) collectBoundValues(*std::get<ListPtr>(item), out);
  } else if (list.listKind == List::kElem) {
    for (const ListItem& item : list)
      out.push_back(Bound::finite(std::get<ElemPtr>(item)->asNumber()));
  } else {
    raise(ErrorKind::TypeError, "bound value should be numeric number");
  }
}

}  // namespace

const NodePtr& i_print(const NodePtr& node) {
  NodePtr value = node->evalChild(0);
  std::optional<std::string> text = printText(*value);
  if (!text)
    node->raise(ErrorKind::NotImplementedError,
                "this type does not implement the printing operation");
  writeLine(*text);
  node->setVoid();
  return node;
}

const NodePtr& i_expand(const NodePtr& node) {
  NodePtr value = node->evalChild(0);
  std::optional<std::string> text = expandText(value);
  if (!text) {
    node->raise(ErrorKind::ShapeError,
                "command `expand` only support tensor-like expression.\n"
                "            e.g. var x,y;  print x*y;");
  }
  writeLine(*text);
  node->setVoid();
  return node;
}

const NodePtr& i_print_iis(const NodePtr& node) {
  node->setVoid();
  return node;
}

const NodePtr& i_check(const NodePtr& node) {
  if (!node->childBool(0)) node->raise(ErrorKind::ValueError, "check failed!");
  node->setVoid();
  return node;
}

const NodePtr& i_bound_new(const NodePtr& node) {
  NodePtr value = node->evalChild(0);
  switch (value->kind()) {
    case ValueKind::Number:
      node->setBound(Bound::finite(value->asNumber()));
      break;
    case ValueKind::List: {
      NdBound bound;
      collectBoundValues(*value->asList(), bound.cells);
      node->setNdBound(bound);
      break;
    }
    case ValueKind::NdNumber: {
      const NumericMatrix& matrix = *value->asNdNumber();
      NdBound bound;
      bound.cells.reserve(matrix.data().size());
      for (double cell : matrix.data()) bound.cells.push_back(Bound::finite(cell));
      bound.transposed = matrix.transposed();
      node->setNdBound(bound);
      break;
    }
    default:
      raise(ErrorKind::TypeError, "unsupported type on variable bounds");
  }
  return node;
}

}  // namespace core
