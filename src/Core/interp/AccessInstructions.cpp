// Instructions that read values out of names and objects: symbol references,
// bound index names, symbol entries, suffixes, subscripts and matrix attributes.
#include "interp/AccessInstructions.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <variant>

#include "algebra/Cons.h"
#include "algebra/FlatModel.h"
#include "algebra/NDExpr.h"
#include "algebra/NumericMatrix.h"
#include "algebra/Obj.h"
#include "algebra/Shape.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "algebra/Var.h"
#include "frontend/BaseParser.h"
#include "interp/TermMatrixOps.h"
#include "interp/TupleItems.h"
#include "interp/CodeNode.h"
#include "values/AtSigned.h"
#include "values/ChunkPool.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/KeyName.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

// Turns name, subscript and attribute nodes of a statement tree into values. An instruction
// evaluates the children it needs, looks up the symbol, entry, list item or matrix cell, and
// stores the result in its own node. A bare name and an empty subscript return another node
// instead, so callers must read the returned node, not the one they passed in. For symbols,
// setEntryValue converts a found entry by the symbol's kind, and setWholeSymbol handles a
// reference that names no entry. Matrix subscripts pass through matrixIndexes, which validates the
// numbers before the matrix turns them into an offset.
std::string_view elemKindText(ElemKind kind) {
  switch (kind) {
    case ElemKind::None:
      return "(none)";
    case ElemKind::Bool:
      return "bool";
    case ElemKind::Number:
      return "number";
    case ElemKind::String:
      return "string";
    case ElemKind::Name:
      return "name";
    case ElemKind::Symbol:
      return "symbol";
    case ElemKind::Term:
      return "term";
    case ElemKind::TermMatrix:
      return "term matrix";
  }
  return "unreachable";
}

// Copies a suffix result into the node under the matching kind. Bool and double are probed first;
// whatever remains must be a string, since std::get throws std::bad_variant_access for another
// alternative.
void setSuffixValue(const NodePtr& node, const SuffixValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) {
    node->setBool(*flag);
  } else if (const double* number = std::get_if<double>(&value)) {
    node->setNumber(*number);
  } else {
    node->setString(std::get<std::string>(value));
  }
}

// --- symbol references -------------------------------------------------------

// The term 1 x of a variable x.
void setVariableTerm(const NodePtr& node, const VarPtr& var) {
  // The term of the previous run is refilled when nothing but this node holds it.
  if (node->kind() == ValueKind::Term && node->asTerm() && node->asTerm().use_count() == 1) {
    // The use count of 1 is what permits changing the term in place: with a second holder,
    // clearing it here would change that holder's value too. Clearing comes first because
    // addProduct adds to what the term already contains.
    Term& term = *node->asTerm();
    term.clear();
    term.addProduct(var, 1, kProduct);
    return;
  }
  // Another kind of value, a null term or a shared one ends up here. The node gets a new term, and
  // other holders keep the old one as it was.
  auto term = makePooled<Term>();
  term->addProduct(var, 1, kProduct);
  node->setTerm(std::move(term));
}

// The term of a constant, refilled as setVariableTerm refills its term.
void setConstantTerm(const NodePtr& node, double value) {
  // The same three conditions as for a variable term: the node holds a term, it is not null, and
  // no one else shares it.
  if (node->kind() == ValueKind::Term && node->asTerm() && node->asTerm().use_count() == 1) {
    Term& term = *node->asTerm();
    term.clear();
    term.setConstant(value);
    return;
  }
  auto term = makePooled<Term>();
  term->setConstant(value);
  node->setTerm(std::move(term));
}

// The value of the entry at `position` of `symbol` (see Symbol::entryAt),
// by the symbol's kind.
void setEntryValue(const NodePtr& node, const Symbol& symbol, int64_t position) {
  // The symbol's kind selects the conversion, and the position must be a valid one, since it is
  // used below without a check against Symbol::kNoEntry.
  switch (static_cast<SymbolKind>(symbol.kind())) {
    case SymbolKind::Numb:
    case SymbolKind::Strg: {
      // Within a Numb or Strg symbol the type of the single entry decides, not the kind of the
      // symbol, so two entries of one symbol may yield a number and a string. An entry of some
      // other type is stored as its text.
      const int32_t type = symbol.entryType(position);
      if (type == static_cast<int32_t>(SymbolKind::Numb)) {
        node->setNumber(symbol.numberAt(position));
      } else if (type == static_cast<int32_t>(SymbolKind::Strg)) {
        node->setString(symbol.entryAt(position)->asString());
      } else {
        node->setString(symbol.entryAt(position)->toString(4));
      }
      return;
    }
    case SymbolKind::Set:
      node->setSet(symbol.entryAt(position)->asSet());
      return;
    case SymbolKind::Var:
      setVariableTerm(node, symbol.variableAt(position));
      return;
    case SymbolKind::VarSolved:
      // A solved variable is normally a plain number. A reference parsed among variables needs a
      // term instead, so that the instruction above it still finds the kind of operand it was
      // built for.
      if (node->termReference())
        setConstantTerm(node, symbol.variableAt(position)->value());
      else
        node->setNumber(symbol.variableAt(position)->value());
      return;
    case SymbolKind::Constraint:
    case SymbolKind::Objective:
      node->setEntry(symbol.entryAt(position));
      return;
    default:
      node->raise(ErrorKind::TypeError, "unsupported types: {}", symbolKindName(symbol.kind()));
  }
}

// The solution values of a shaped variable symbol, one per cell in row-major
// order; a cell without an entry stays 0 and is reported.
NumericMatrixPtr solutionValueMatrix(const Symbol& symbol) {
  // The shape is dereferenced unchecked, so the symbol must have one; setWholeSymbol tests this
  // before it calls.
  const Shape& shape = *symbol.shape();
  NumericMatrixPtr matrix = makeNumericMatrix(shape);
  std::vector<double>& data = matrix->data();
  const int64_t count = shape.cellCount();
  std::vector<int64_t> indexes(shape.size(), 0);
  for (int64_t position = 0; position < count; ++position) {
    // The loop runs once per cell and may be long, so the interrupt check is made on each pass.
    checkStatementInterrupt();
    // The entry is looked up by a key of zero-based indexes, so a 2 x 3 variable is read with the
    // keys (0,0), (0,1), (0,2), (1,0), (1,1), (1,2).
    Tuple key;
    key.reserve(indexes.size());
    for (int64_t index : indexes) key.push_back(makeElem(static_cast<double>(index)));
    EntryPtr entry = symbol.findEntry(key);
    if (entry && entry->asVar()) {
      data[static_cast<size_t>(position)] = entry->asVar()->value();
    } else {
      std::cerr << "Warning: some variable entries has no solution value, use 0 as default."
                << std::endl;
    }
    // Row-major step: the last index runs fastest and carries into the one before.
    for (size_t d = indexes.size(); d-- > 0;) {
      // For shape 2 x 3 at {0,2}, the last index becomes 3, is not below 3 and returns to 0; the
      // carry then raises the first index to 1, which gives {1,0} for position 3. The indexes must
      // stay in step with position, because the value is stored by position but looked up by
      // indexes.
      if (++indexes[d] < shape[d]) break;
      indexes[d] = 0;
    }
  }
  return matrix;
}

// The value of a symbol referenced as a whole (no key, no scalar entry).
void setWholeSymbol(const NodePtr& node, const NodePtr& symbolNode, const SymbolPtr& symbol) {
  // The order of the tests matters: a symbol without a shape stays a symbol whatever its kind, and
  // the later branches can rely on a shape being there.
  if (!symbol->shape()) {
    node->setSymbol(symbol);
  } else if (symbol->isKind(SymbolKind::MatrixVar)) {
    // Both the parser and its model may be null. In that case, or when the model has no variable
    // of this name, the node falls back to the symbol itself.
    FlatModel* model = node->parser() ? node->parser()->model() : nullptr;
    NDVarPtr var = model ? model->getVar(symbol->name()) : NDVarPtr{};
    if (var) {
      node->setNdExpr(std::make_shared<NDExpr>(var));
    } else {
      node->setSymbol(symbol);
    }
  } else if (symbol->isKind(SymbolKind::VarSolved)) {
    node->setNdNumber(solutionValueMatrix(*symbol));
  } else {
    // The conversion takes the node that holds the symbol, not the symbol, which is why both are
    // passed to this function.
    node->setNmTerm(toTermMatrix(symbolNode));
  }
}

// --- subscripts ----------------------------------------------------------------

constexpr std::string_view kUnmatchedIndex =
    "using dimension-unmatched index to access matrix/vector.";
constexpr std::string_view kOutOfBound = "matrix/vector index out-of-bound.";

// The integer index list of a matrix subscript over the stored dimensions. A
// single index into a two-dimensional matrix addresses a 1 x n matrix by column.
std::vector<int64_t> matrixIndexes(const Tuple& indexes, const std::vector<int64_t>& dims) {
  std::vector<int64_t> result;
  result.reserve(dims.size());
  // With dims {1, 5} the subscript [3] becomes {0, 3}. With dims {2, 5} a single index raises the
  // unmatched-index error, as it could not tell which row is meant.
  if (indexes.size() == 1 && dims.size() == 2) {
    if (dims[0] != 1) raise(ErrorKind::IndexError, std::string(kUnmatchedIndex));
    result.push_back(0);
  } else if (indexes.size() != dims.size()) {
    raise(ErrorKind::IndexError, std::string(kUnmatchedIndex));
  }
  for (const ElemPtr& elem : indexes.elems()) {
    if (!elem->isNumber())
      raise(ErrorKind::IndexError, "must use numeric index to access matrix/vector.");
    const double value = elem->asNumber();
    // The condition is written as a negated conjunction so that NaN, for which each comparison is
    // false, is rejected as well. Values such as -1 and 2.5 fail too, and the int32 limit keeps
    // the cast below exact. Whether the index lies inside the matrix is left to the callers, which
    // check the offset.
    if (!(value >= 0 && value <= std::numeric_limits<int32_t>::max() && value == std::trunc(value)))
      raise(ErrorKind::IndexError, "matrix/vector index should be non-negative integers.");
    result.push_back(static_cast<int64_t>(value));
  }
  return result;
}

// Stores the list item found at the indexes. Numbers and strings are stored by value, while a
// nested list is stored as the same shared object, so a further subscript can continue from it.
void indexList(const List& list, const TuplePtr& indexes, const NodePtr& target) {
  auto [kind, item] = list.at(indexes);
  (void)kind;
  if (const ElemPtr* elem = std::get_if<ElemPtr>(&item)) {
    if ((*elem)->isNumber()) {
      target->setNumber((*elem)->asNumber());
    } else if ((*elem)->isString()) {
      target->setString((*elem)->asString());
    } else {
      raise(ErrorKind::TypeError, "only support number/string/list when call []");
    }
  } else if (const ListPtr* nested = std::get_if<ListPtr>(&item)) {
    target->setList(*nested);
  } else {
    raise(ErrorKind::TypeError, "not find element when call []");
  }
}

void indexNumericMatrix(const NumericMatrix& matrix, const Tuple& indexes, const NodePtr& target) {
  // An offset can be missing, or lie past the stored data; both are reported as out of bounds. The
  // optional is tested first, because it may only be dereferenced when it holds a value.
  std::optional<int64_t> position = matrix.offsetOf(matrixIndexes(indexes, matrix.storedShape()));
  if (!position || *position >= static_cast<int64_t>(matrix.data().size()))
    raise(ErrorKind::IndexError, std::string(kOutOfBound));
  target->setNumber(matrix.data()[static_cast<size_t>(*position)]);
}

void indexTermMatrix(const TermMatrix& matrix, const Tuple& indexes, const NodePtr& target) {
  // A matrix without a shape counts as having no dimensions, so a subscript with at least one
  // component fails in matrixIndexes with the unmatched-index error. The empty list is static
  // because dims is a reference to it.
  static const std::vector<int64_t> kNoDims;
  const std::vector<int64_t>& dims = matrix.shape() ? *matrix.shape() : kNoDims;
  std::optional<int64_t> position = matrix.offsetOf(matrixIndexes(indexes, dims));
  // A cell whose pointer is null is reported like an index outside the matrix. The tests run from
  // left to right, so the cell is read only after its position has been checked.
  if (!position || *position >= matrix.cellCount() || !matrix.cells()[*position])
    raise(ErrorKind::IndexError, std::string(kOutOfBound));
  const TermPtr& cell = matrix.cells()[static_cast<size_t>(*position)];
  // The cell is cloned, so that later changes to the result do not reach the matrix. A cell
  // without monomials is reduced to its constant and comes back as a plain number, so the kind of
  // the result depends on the content of the cell.
  if (cell->monoCount() > 0) {
    target->setTerm(cell->clone());
  } else {
    target->setNumber(cell->constant());
  }
}

// "row" and "col" of stored dimensions: a vector of n counts as 1 x n.
double matrixAttribute(const std::vector<int64_t>& dims, std::string_view attribute) {
  // Dimensions {5} give row 1 and col 5; dimensions {3, 4} give row 3 and col 4. Anything other
  // than "row" is answered as the column count, so the caller has to reject unknown attributes
  // beforehand.
  const bool vector = dims.size() == 1;
  if (attribute == "row") return static_cast<double>(vector ? 1 : atSigned(dims, 0));
  return static_cast<double>(atSigned(dims, vector ? 0 : 1));
}

}  // namespace

NumericMatrixPtr makeNumericMatrix(const std::vector<int64_t>& dims) {
  return std::make_shared<NumericMatrix>(dims);
}

// --- instructions ----------------------------------------------------------------

const NodePtr& i_symbol_deref(const NodePtr& node) {
  // One child means a bare name; with a key, child 0 yields the symbol and child 1 the key.
  if (node->childCount() == 1) {
    // A bare name yields the node its assignment bound, not a copy.
    const NodePtr& leaf = node->child(0);
    if (leaf->kind() == ValueKind::String && node->parser()) {
      const std::string& name = leaf->asString();
      // The result points at the table's own NodePtr, which is returned by reference, so this
      // node's value is left untouched. A name whose stored pointer is null is treated as
      // undefined.
      const NodePtr* bound = node->parser()->SymbolTable::find(name);
      if (bound && *bound) return *bound;
      node->raise(ErrorKind::NameError, "name '{}' is not defined", name);
    }
  }
  // The symbol leaf holds the symbol while the key is evaluated.
  const NodePtr& symbolNode = node->evalChild(0);
  const SymbolPtr& symbol = symbolNode->asSymbol();
  const NodePtr& keyNode = node->child(1);
  // A key written as a tuple is first reduced to its components, which allows the lookup below to
  // skip building the tuple. Any other key node is simply evaluated and must yield a tuple.
  if (keyNode->instruction() == i_tuple_new) {
    // A key of numbers that is a member of the symbol's index set may be
    // found from its components alone, without filling the key tuple.
    TupleComponents components;
    const TupleItems items = evalTupleItems(keyNode, components);
    // The items were not delivered as components, so the tuple is built from them here and the
    // ordinary lookup follows.
    if (items != TupleItems::Components) {
      tupleFromList(keyNode, items);
    } else {
      if (components.allNumbers() && components.count > 0) {
        double values[TupleComponents::kMax];
        // The components are copied back to front: with a count of 2, values[0] comes from
        // items[1] and values[1] from items[0].
        for (size_t k = 0; k < components.count; ++k)
          values[k] = components.items[components.count - 1 - k].number;
        // A variable symbol can answer with the variable directly, without going through an entry
        // position. When it finds none, the position lookup below still gets its turn.
        if (symbol->isKind(SymbolKind::Var)) {
          if (const VarPtr* var = symbol->variableAtMember(values, components.count)) {
            setVariableTerm(node, *var);
            return node;
          }
        }
        // A negative position is not yet an error. Control falls through to the tuple lookup,
        // which settles whether the key is known and has the key at hand for the message.
        const int64_t position = symbol->positionAtMember(values, components.count);
        if (position >= 0) {
          setEntryValue(node, *symbol, position);
          return node;
        }
      }
      // The shortcut did not answer, so the tuple it tried to avoid is filled now; the code below
      // reads the key from keyNode.
      fillTuple(keyNode, components);
    }
  } else {
    evalNode(keyNode);
  }
  const Tuple& key = *keyNode->asTuple();
  // An index name that i_local_deref found unbound arrives here as a free name. It is caught
  // before the lookup, so the message names the unknown symbol rather than an unknown index.
  for (const ElemPtr& elem : key.elems()) {
    if (elem->isName()) node->raise(ErrorKind::NameError, "unknown symbol '{}'", elem->asName());
  }
  const int64_t position = symbol->entryPosition(key);
  // An empty key with an entry is a scalar symbol and yields that entry's value; an empty key
  // without one refers to the whole symbol. A non-empty key must find an entry.
  if (!key.empty() || position != Symbol::kNoEntry) {
    if (position == Symbol::kNoEntry) {
      node->raise(ErrorKind::IndexError, "unknown index {} for symbol \"{}\"",
                  keyText(key), symbol->name());
    }
    setEntryValue(node, *symbol, position);
  } else {
    setWholeSymbol(node, symbolNode, symbol);
  }
  return node;
}

const NodePtr& i_local_deref(const NodePtr& node) {
  // The parser serves as the table of local bindings and is dereferenced unchecked, so this
  // instruction needs a node made with one.
  const LocalManager& locals = *node->parser();
  // Inside a loop the frame stack stays as it is from one member to the
  // next: the binding found for the first member serves the others.
  CodeNode::LookupCache& cache = node->lookupCache();
  const Elem* value = nullptr;
  if (cache.stamp == locals.stamp()) {
    // Only the position is remembered, not the value: the value is read again each time, so the
    // node follows the loop from member to member.
    value = locals.valueAt(cache.position);
  } else {
    const std::string_view name = node->childName(0);
    const int64_t position = locals.indexOf(name);
    if (position >= 0) value = locals.valueAt(static_cast<size_t>(position));
    if (!value) {
      // An unbound index name stays a free name, e.g. inside an index pattern.
      node->setName(name);
      return node;
    }
    // The position is kept only for a constant leaf. A computed child could yield a different name
    // on the next run, and the remembered position would then belong to the wrong binding.
    if (node->child(0)->instruction() == i_nop)
      cache = {locals.stamp(), static_cast<size_t>(position)};
  }
  if (value->isNumber()) {
    node->setNumber(value->asNumber());
  } else if (value->isString()) {
    node->setString(value->asString());
  } else {
    node->raise(ErrorKind::TypeError, "unsupported type: {}", elemKindText(value->kind()));
  }
  return node;
}

const NodePtr& i_object_deref(const NodePtr& node) {
  // The object is held by its own NodePtr while the key is evaluated. Unlike i_symbol_deref, this
  // instruction stores the entry itself rather than its value, so that suffixes can be read from
  // it.
  NodePtr object = node->evalChild(0);
  TuplePtr key = node->childTuple(1);
  if (object->kind() != ValueKind::Symbol)
    node->raise(ErrorKind::TypeError, "unsupported type, valid type is var");
  SymbolPtr symbol = object->asSymbol();
  // An entry found under an empty key is used like any other. Only when there is none does an
  // empty key stand for the symbol as a whole, while a non-empty key is an error.
  if (EntryPtr entry = symbol->findEntry(*key)) {
    node->setEntry(std::move(entry));
  } else if (!key->empty()) {
    node->raise(ErrorKind::IndexError, "unknown index [{}] for symbol \"{}\"",
                keyText(*key), symbol->name());
  } else {
    node->setSymbol(std::move(symbol));
  }
  return node;
}

const NodePtr& i_object_getter(const NodePtr& node) {
  NodePtr object = node->evalChild(0);
  const std::string suffix(node->childName(1));
  switch (object->kind()) {
    case ValueKind::NdNumber: {
      std::vector<double> values;
      object->asNdNumber()->suffix(suffix, values);
      // The suffix lookup fills a vector, but the node takes one number, so a result of zero or
      // several values is refused.
      if (values.size() != 1) node->raise(ErrorKind::ValueError, "unsupported suffix");
      node->setNumber(values[0]);
      return node;
    }
    case ValueKind::Symbol:
      setSuffixValue(node, object->asSymbol()->suffix(suffix));
      return node;
    case ValueKind::Entry: {
      const Entry& entry = *object->asEntry();
      const int32_t type = entry.type();
      // The other types are turned away before the lookup, which lets the last branch below assume
      // an objective.
      if (type != static_cast<int32_t>(SymbolKind::Var) &&
          type != static_cast<int32_t>(SymbolKind::Constraint) &&
          type != static_cast<int32_t>(SymbolKind::Objective))
        node->raise(ErrorKind::TypeError, "unsupported type");
      SuffixValue value;
      try {
        if (type == static_cast<int32_t>(SymbolKind::Var)) {
          value = entry.asVar()->suffix(suffix);
        } else if (type == static_cast<int32_t>(SymbolKind::Constraint)) {
          value = entry.asCons()->suffix(suffix);
        } else {
          value = entry.asObj()->suffix(suffix);
        }
      } catch (const ParserException&) {
        // This error already carries a statement location and passes on unchanged.
        throw;
      } catch (const Exception& error) {
        // Suffix lookups know no statement; the error gets this one's location.
        node->fail(static_cast<ErrorKind>(error.kind()), error.message());
      }
      setSuffixValue(node, value);
      return node;
    }
    default:
      node->raise(ErrorKind::TypeError, "code type error");
  }
}

const NodePtr& i_object_access(const NodePtr& node) {
  const std::string& op = node->childString(0);
  const NodePtr& object = node->evalChild(1);
  if (op == "[]") {
    const TuplePtr& indexes = node->childTuple(2);
    // An empty subscript returns the node of the object itself and stores nothing in this node.
    if (indexes->empty()) return object;
    evalIndexAccess(object, indexes, node);
  } else if (op == ".") {
    const std::string& attribute = node->childString(2);
    evalAttributeAccess(object, attribute, node);
  }
  return node;
}

void evalIndexAccess(const NodePtr& object, const TuplePtr& indexes, const NodePtr& target) {
  switch (object->kind()) {
    case ValueKind::List:
      // A null list or matrix leaves the switch and ends in the same error as an object that
      // cannot be subscripted.
      if (object->asList()) return indexList(*object->asList(), indexes, target);
      break;
    case ValueKind::NdNumber:
      if (object->asNdNumber()) return indexNumericMatrix(*object->asNdNumber(), *indexes, target);
      break;
    case ValueKind::NmTerm:
      if (object->asNmTerm()) return indexTermMatrix(*object->asNmTerm(), *indexes, target);
      break;
    default:
      break;
  }
  raise(ErrorKind::RuntimeError, "get member's attribute error.");
}

void evalAttributeAccess(const NodePtr& object, std::string_view attribute, const NodePtr& target) {
  // The name is checked here because matrixAttribute would answer an unknown one with the column
  // count.
  const bool known = attribute == "row" || attribute == "col";
  if (object->kind() == ValueKind::NdNumber && object->asNdNumber()) {
    if (!known) raise(ErrorKind::RuntimeError, "unsupported attribute.");
    target->setNumber(matrixAttribute(object->asNdNumber()->storedShape(), attribute));
  } else if (object->kind() == ValueKind::NmTerm && object->asNmTerm()) {
    if (!known) raise(ErrorKind::RuntimeError, "unsupported attribute");
    const ShapePtr& shape = object->asNmTerm()->shape();
    target->setNumber(matrixAttribute(shape ? *shape : Shape{}, attribute));
  } else {
    raise(ErrorKind::RuntimeError, "unsupported operation");
  }
}

}  // namespace core
