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
#include "values/TextSink.h"
#include "values/Tuple.h"
#include "values/WorkLimits.h"

namespace core {
namespace {

void writeLine(const std::string& text) { std::cout << text << '\n'; }

// Writes the line print writes for a value: sets, lists and symbols as their
// text is produced, other kinds in one piece. False, with nothing written,
// for kinds print cannot show.
bool printLine(CodeNode& node) {
  // Each path that returns false does so before anything is appended to the sink, so i_print can
  // raise its error without leaving part of a line behind.
  TextSink sink(std::cout);
  switch (node.kind()) {
    case ValueKind::Tuple:
      sink += node.asTuple()->toString(1, false);
      break;
    case ValueKind::Set:
      node.asSet()->writeText(sink, 1);
      break;
    case ValueKind::Term:
      sink += node.asTerm()->text(0);
      break;
    case ValueKind::Entry:
      // Of the entries, only those holding a constraint have a printed form here; an entry of
      // another type is refused like an unsupported kind.
      if (node.asEntry()->type() != static_cast<int32_t>(SymbolKind::Constraint)) return false;
      sink += node.asEntry()->asCons()->toString();
      break;
    case ValueKind::Bool:
      sink += node.asBool() ? "true" : "false";
      break;
    case ValueKind::List:
      node.asList()->writeText(sink, false, 1);
      break;
    case ValueKind::Symbol:
      node.asSymbol()->writeText(sink, 1);
      break;
    case ValueKind::NmTerm:
      sink += node.asNmTerm()->toString();
      break;
    case ValueKind::NdNumber:
      sink += node.asNdNumber()->toString();
      break;
    default:
      return false;
  }
  sink += '\n';
  sink.flush();
  return true;
}

// The expanded text of a tensor-like value, or nothing for other kinds.
std::optional<std::string> expandText(const NodePtr& value) {
  switch (value->kind()) {
    case ValueKind::Term:
      return value->asTerm()->toString();
    case ValueKind::List:
      // A list is read as a partitioned block matrix.
      if (TermMatrixPtr matrix = toTermMatrix(value)) return matrix->toString();
      // A list that yields no matrix counts as not tensor-like, so i_expand reports it with the
      // same ShapeError as any other kind.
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
  // An explicit stack replaces recursion, so deeply nested lists do not use up the call stack. The
  // raw pointers stay valid because each outer list holds its sublists, and the caller keeps the
  // outermost one alive.
  std::vector<const List*> pending{&list};  // lists still to visit, next on top
  while (!pending.empty()) {
    // The reference is to the list itself, not to the stack slot, so it survives the pop_back and
    // the pushes below.
    const List& current = *pending.back();
    pending.pop_back();
    // Charged for the whole list before its items are visited, so the work is counted even for a
    // list that then raises an error.
    countWorkSteps(static_cast<int64_t>(current.size()));
    if (current.listKind == List::kList) {
      // Pushed last to first so that the first sublist ends up on top. For {{1,2},{3}}, {3} is
      // pushed and then {1,2}; {1,2} is popped first and the bounds come out as 1, 2, 3.
      for (auto item = current.rbegin(); item != current.rend(); ++item)
        pending.push_back(std::get<ListPtr>(*item).get());
    } else if (current.listKind == List::kElem) {
      for (const ListItem& item : current)
        out.push_back(Bound::finite(std::get<ElemPtr>(item)->asNumber()));
    } else {
      // Lists of any other kind, such as tuples, are refused. Bounds from earlier sublists may
      // already be in `out` by then, so a caller must not use it after the error.
      raise(ErrorKind::TypeError, "bound value should be numeric number");
    }
  }
}

}  // namespace

const NodePtr& i_print(const NodePtr& node) {
  // Held by its own pointer, so the evaluated node stays alive while its text is written.
  NodePtr value = node->evalChild(0);
  if (!printLine(*value))
    node->raise(ErrorKind::NotImplementedError,
                "this type does not implement the printing operation");
  node->setVoid();
  return node;
}

const NodePtr& i_expand(const NodePtr& node) {
  NodePtr value = node->evalChild(0);
  std::optional<std::string> text = expandText(value);
  // Checked before any output, so a refused value prints nothing.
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
  // The node becomes void only when the condition holds; a false one leaves through the raise.
  if (!node->childBool(0)) node->raise(ErrorKind::ValueError, "check failed!");
  node->setVoid();
  return node;
}

// The kind of the evaluated child decides the result: a number gives a single Bound, while a list
// or a numeric matrix gives an NdBound with one finite bound per cell.
const NodePtr& i_bound_new(const NodePtr& node) {
  NodePtr value = node->evalChild(0);
  switch (value->kind()) {
    case ValueKind::Number:
      node->setBound(Bound::finite(value->asNumber()));
      break;
    case ValueKind::List: {
      NdBound bound;
      // The cells are flat: {{1,2},{3}} gives three bounds in a row and the nesting is not
      // recorded. An error here leaves the node's value unset, since setNdBound comes after.
      collectBoundValues(*value->asList(), bound.cells);
      node->setNdBound(bound);
      break;
    }
    case ValueKind::NdNumber: {
      const NumericMatrix& matrix = *value->asNdNumber();
      NdBound bound;
      bound.cells.reserve(matrix.data().size());
      for (double cell : matrix.data()) bound.cells.push_back(Bound::finite(cell));
      // The cells are copied in the order the matrix stores them, so the flag has to travel with
      // them; without it a transposed matrix would have its bounds read in the wrong order.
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
