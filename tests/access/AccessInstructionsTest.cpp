/*
 * Checks how hand-built code trees read values: symbol entries, whole symbols, names bound by a
 * local frame, suffixes, and subscripts or attributes of matrices and lists. A test puts symbols,
 * keys and matrices into leaf nodes, hangs them under a node with the instruction to be tested,
 * and calls eval() on it. What comes back is a node, and the test checks either its value or, by
 * comparing pointers, whether it is the stored object itself. Failing cases compare the error kind
 * and message, and those that use expectLocatedError also the location in the fixture's statement.
 */
#include <cmath>
#include <stdexcept>
#include <variant>

#include "AccessFixture.h"
#include "algebra/Cons.h"
#include "algebra/FlatModel.h"
#include "algebra/NumericMatrix.h"
#include "algebra/Shape.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "algebra/Var.h"
#include "interp/AccessInstructions.h"
#include "interp/LocalFrame.h"
#include "sets/SimpleSets.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/Symbol.h"

namespace core {
namespace {

using qarn_test::expectError;

// Builders for the trees the tests evaluate. They only put nodes together; nothing is looked up or
// checked until a test calls eval(), which is why errors are expected from eval() and not from the
// builders.
class AccessTest : public AccessFixture {
 protected:
  // p over {1, 2, 3} with p[1] = 10, p[2] = 20 and the default 0.
  SymbolPtr parameter() {
    // The set 1..3 decides which keys are legal, and the entry with the empty key is the default.
    // Key 3 is legal but gets no entry of its own, so it reads 0, while key 4 is refused.
    auto p = std::make_shared<Symbol>("p", SymbolKind::Numb, std::make_shared<SetRange>(1, 3, 1),
                                      16, makeEntry(key({}), 0.0));
    p->addEntry(makeEntry(key({makeElem(1.0)}), 10.0));
    p->addEntry(makeEntry(key({makeElem(2.0)}), 20.0));
    return p;
  }
  NodePtr deref(const SymbolPtr& s, std::vector<ElemPtr> k) {
    // The symbol itself is child 0 and the finished key child 1. A bare name is read by the same
    // instruction with a string as its single child.
    return node(i_symbol_deref, {symbol(s), tuple(std::move(k))});
  }
  NodePtr matrixNode(std::vector<int64_t> dims, bool transposed = false) {
    NumericMatrixPtr matrix = makeNumericMatrix(dims);
    // Each value equals its position in storage, so a result shows which cell was read: in a 2 x 3
    // matrix, row 1 and column 2 give 1 * 3 + 2 = 5. Setting the transposed flag afterwards leaves
    // this order as it is.
    for (size_t i = 0; i < matrix->data().size(); ++i) matrix->data()[i] = static_cast<double>(i);
    matrix->setTransposed(transposed);
    NodePtr result = leaf();
    result->setNdNumber(matrix);
    return result;
  }
  NodePtr subscript(const NodePtr& object, std::vector<ElemPtr> indexes) {
    // The access instruction takes the operator text first, then the object, then the tuple of
    // indexes. Attributes use the same instruction with "." and a string as the third child.
    return node(i_object_access, {string("[]"), object, tuple(std::move(indexes))});
  }
  NodePtr attribute(const NodePtr& object, const std::string& attr) {
    return node(i_object_access, {string("."), object, string(attr)});
  }
};

TEST_F(AccessTest, BareNameYieldsTheAssignedNode) {
  NodePtr six = number(6);
  // Even with this flag set, the lookup hands back the assigned node and not a copy, which the
  // pointer comparison below would reveal. The referring node keeps no value of its own.
  six->setCopyOnUse(true);
  parser().SymbolTable::assign("x", six);
  NodePtr ref = node(i_symbol_deref, {string("x")});
  EXPECT_EQ(ref->eval(), six);
  EXPECT_EQ(ref->kind(), ValueKind::Uninitialized);

  NodePtr seven = number(7);
  parser().SymbolTable::assign("x", seven);
  // The same reference node now gives 7, so the name is looked up at each evaluation and no
  // earlier result is kept.
  EXPECT_EQ(ref->eval()->asNumber(), 7);

  // A name the scanner knew but no assignment bound at run time.
  expectLocatedError([&] { node(i_symbol_deref, {string("g")})->eval(); }, ErrorKind::NameError,
                     "name 'g' is not defined");
}

TEST_F(AccessTest, ParameterEntriesDefaultsAndUnknownKeys) {
  SymbolPtr p = parameter();
  EXPECT_EQ(deref(p, {makeElem(2.0)})->eval()->asNumber(), 20);
  EXPECT_EQ(deref(p, {makeElem(3.0)})->eval()->asNumber(), 0);  // the default entry

  NodePtr outside = deref(p, {makeElem(4.0)});
  // A marker value: if the failing lookup wrote anything into its node, -1 would be gone
  // afterwards.
  outside->setNumber(-1);
  expectLocatedError([&] { outside->eval(); }, ErrorKind::IndexError,
                     "unknown index 4 for symbol \"p\"");
  EXPECT_EQ(outside->asNumber(), -1);  // the value is untouched by the failure
  // A key of several components is printed in brackets, whereas the single component 4 above
  // appears bare.
  expectLocatedError(
      [&] {
        deref(p, {makeElem(1.0), makeElem(std::string("a"))})->eval();
      },
      ErrorKind::IndexError, "unknown index [1, a] for symbol \"p\"");
  // An index name that no loop binds stays a Name in the key.
  expectLocatedError([&] { deref(p, {makeElem(std::string_view("i"))})->eval(); },
                     ErrorKind::NameError, "unknown symbol 'i'");
}

TEST_F(AccessTest, EntryValuesByKind) {
  auto s = std::make_shared<Symbol>("s", SymbolKind::Strg, nullptr, 4, nullptr);
  s->addEntry(makeEntry(key({makeElem(1.0)}), std::string("abc")));
  // A number stored under a string symbol reads back as a number: here the result follows the
  // entry's value, not the kind of the symbol.
  s->addEntry(makeEntry(key({makeElem(2.0)}), 2.5));
  EXPECT_EQ(deref(s, {makeElem(1.0)})->eval()->asString(), "abc");
  EXPECT_EQ(deref(s, {makeElem(2.0)})->eval()->asNumber(), 2.5);

  VarPtr var =
      instance_.model().addVariable("x@1", 0, Bound::finite(0), Bound::plusInfinity(), 0, 0);
  auto x = std::make_shared<Symbol>("x", SymbolKind::Var, nullptr, 4, nullptr);
  x->addEntry(makeEntry(key({makeElem(1.0)}), var));
  NodePtr ref = deref(x, {makeElem(1.0)});
  // An unsolved variable reads as a term with one monomial, 1 * x@1 + 0, so that it can take part
  // in further algebra.
  const TermPtr& term = ref->eval()->asTerm();
  ASSERT_EQ(term->monoCount(), 1);
  EXPECT_EQ(term->constant(), 0);
  EXPECT_EQ(term->monos()[0]->coef(), 1);
  EXPECT_EQ(term->monos()[0]->factor(0), var);

  var->setValue(4.5);
  // The entry still holds the same variable. With the solved kind, the same node gives the
  // variable's value 4.5 where it gave a term before.
  x->setKind(SymbolKind::VarSolved);
  EXPECT_EQ(ref->eval()->asNumber(), 4.5);

  auto c = std::make_shared<Symbol>("c", SymbolKind::Constraint, nullptr, 4, nullptr);
  EntryPtr row = makeEntry(key({}), std::make_shared<Cons>("c"));
  c->addEntry(row);
  // A constraint symbol gives the entry itself, compared by pointer, rather than the constraint
  // inside it.
  EXPECT_EQ(deref(c, {})->eval()->asEntry(), row);
}

TEST_F(AccessTest, UnsupportedSymbolKinds) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "None"},      {4, "Tensor"},           {5, "Term"},  {8, "MatrixNumb"},
      {9, "MatrixVar"}, {10, "MatrixVarSolved"}, {13, "Error"}};
  for (const auto& [kind, text] : cases) {
    auto s = std::make_shared<Symbol>("s", SymbolKind::Numb, nullptr, 4, nullptr);
    // The entry is stored under the key that is looked up, so the lookup has something to find and
    // the kind set last is what raises the error.
    s->addEntry(makeEntry(key({makeElem(1.0)}), 1.0));
    s->setKind(kind);
    expectLocatedError([&] { deref(s, {makeElem(1.0)})->eval(); }, ErrorKind::TypeError,
                       std::string("unsupported types: ") + text);
  }
}

TEST_F(AccessTest, WholeSymbols) {
  SymbolPtr p = parameter();
  p->setIndexSet(std::make_shared<SetRange>(1, 2, 1));  // the empty key has no default now
  // An empty key without an entry means the whole symbol, and the result refers to this very
  // symbol.
  EXPECT_EQ(deref(p, {})->eval()->asSymbol(), p);

  // A shaped parameter becomes a term matrix, one cell per entry.
  auto a = std::make_shared<Symbol>("a", SymbolKind::Numb, nullptr, 4, nullptr);
  // Keys of shaped symbols count from 0: shape 1 x 2 has the cells [0, 0] and [0, 1], and the
  // second, with 4, becomes cell 1 of the term matrix.
  a->setShape(std::make_shared<Shape>(std::vector<int64_t>{1, 2}));
  a->addEntry(makeEntry(key({makeElem(0.0), makeElem(0.0)}), 3.0));
  a->addEntry(makeEntry(key({makeElem(0.0), makeElem(1.0)}), 4.0));
  TermMatrixPtr cells = deref(a, {})->eval()->asNmTerm();
  ASSERT_EQ(cells->cellCount(), 2);
  EXPECT_EQ(cells->cells()[1]->constant(), 4);

  auto t = std::make_shared<Symbol>("t", SymbolKind::Numb, nullptr, 4, nullptr);
  t->setShape(std::make_shared<Shape>(std::vector<int64_t>{1}));
  // Text cannot become a term, so turning the shaped symbol into a matrix fails on this entry.
  t->addEntry(makeEntry(key({makeElem(0.0)}), std::string("text")));
  expectError([&] { deref(t, {})->eval(); }, ErrorKind::TypeError,
              "unsupported type operation for symbol t");

  // A shaped variable symbol refers to the tensor variable of its name.
  auto y = std::make_shared<Symbol>("y", SymbolKind::MatrixVar, nullptr, 4, nullptr);
  y->setShape(std::make_shared<Shape>(std::vector<int64_t>{2, 2}));
  // While the model has no tensor variable named y, the symbol itself is returned. Once addVar has
  // made one, the same kind of reference gives an expression.
  EXPECT_EQ(deref(y, {})->eval()->kind(), ValueKind::Symbol);
  instance_.model().addVar("y", {2, 2});
  EXPECT_EQ(deref(y, {})->eval()->kind(), ValueKind::NdExpr);
}

TEST_F(AccessTest, SolvedShapedVariableGivesItsValues) {
  auto x = std::make_shared<Symbol>("x", SymbolKind::VarSolved, nullptr, 8, nullptr);
  x->setShape(std::make_shared<Shape>(std::vector<int64_t>{2, 3}));
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (i == 0 && j == 1) continue;  // one cell without a solution
      auto var = std::make_shared<Var>("x@" + std::to_string(i * 3 + j));
      // The value encodes the cell, 10 * i + j, so a cell put in the wrong place shows up in the
      // comparison below.
      var->setValue(10 * i + j);
      x->addEntry(makeEntry(std::make_shared<Tuple>(std::vector<int>{i, j}), var));
    }
  }
  NodePtr ref = deref(x, {});
  // The evaluation runs inside the capture, and its result is then read from ref: unlike a bare
  // name, this reference stores the matrix in its own node.
  std::string warnings = qarn_test::captureStderr([&] { ref->eval(); });
  EXPECT_EQ(warnings, "Warning: some variable entries has no solution value, use 0 as default.\n");
  const NumericMatrix& values = *ref->asNdNumber();
  EXPECT_EQ(values.storedShape(), (std::vector<int64_t>{2, 3}));
  // Stored row by row, cell (1, 2) gives 10 * 1 + 2 = 12 in the last place. The first 0 is the
  // real value of cell (0, 0); the second stands in for cell (0, 1), which has no entry.
  EXPECT_EQ(values.data(), (std::vector<double>{0, 0, 2, 10, 11, 12}));
}

TEST_F(AccessTest, LocalNames) {
  Tuple names({makeElem(std::string_view("i")), makeElem(std::string_view("s")),
               makeElem(std::string_view("b"))});
  Tuple values({makeElem(3.0), makeElem(std::string("txt")), makeBoolElem(true)});
  // Names and values are paired by position, and the bindings hold while frame is in scope, so the
  // lookups below must come before the end of this block.
  LocalFrame frame(p(), names, values);
  EXPECT_EQ(node(i_local_deref, {name("i")})->eval()->asNumber(), 3);
  EXPECT_EQ(node(i_local_deref, {name("s")})->eval()->asString(), "txt");
  // A name without a binding is no error here: it comes back as a name.
  EXPECT_EQ(node(i_local_deref, {name("free")})->eval()->asName(), "free");
  // The name b is bound, so the lookup succeeds. It is the bool value that this instruction cannot
  // return.
  expectLocatedError([&] { node(i_local_deref, {name("b")})->eval(); }, ErrorKind::TypeError,
                     "unsupported type: bool");
}

TEST_F(AccessTest, ObjectDeref) {
  SymbolPtr p = parameter();
  auto objectDeref = [&](NodePtr object, std::vector<ElemPtr> k) {
    return node(i_object_deref, {std::move(object), tuple(std::move(k))});
  };
  // Unlike the symbol lookup, this instruction returns the entry, from which the number 10 is then
  // read.
  EXPECT_EQ(objectDeref(symbol(p), {makeElem(1.0)})->eval()->asEntry()->asNumber(), 10);
  p->setIndexSet(std::make_shared<SetRange>(1, 2, 1));
  EXPECT_EQ(objectDeref(symbol(p), {})->eval()->asSymbol(), p);
  // Here even a key of one component is printed in brackets, [4], where the symbol lookup prints
  // 4.
  expectLocatedError([&] { objectDeref(symbol(p), {makeElem(4.0)})->eval(); },
                     ErrorKind::IndexError, "unknown index [4] for symbol \"p\"");
  expectLocatedError([&] { objectDeref(number(1), {})->eval(); }, ErrorKind::TypeError,
                     "unsupported type, valid type is var");
}

TEST_F(AccessTest, Suffixes) {
  auto getter = [&](NodePtr object, std::string_view suffix) {
    // The lambda returns the node pointer by value, which keeps the result alive after the tree
    // built here is gone.
    return node(i_object_getter, {std::move(object), name(suffix)})->eval();
  };
  // Suffixes of a transposed 2 x 3 matrix read its seen shape.
  EXPECT_EQ(getter(matrixNode({2, 3}, true), "row")->asNumber(), 3);
  EXPECT_EQ(getter(matrixNode({2, 3}, true), "col")->asNumber(), 2);
  // The shape suffix works for one dimension, where a single number can answer it. With two
  // dimensions the same suffix is refused.
  EXPECT_EQ(getter(matrixNode({5}), "shape")->asNumber(), 5);
  expectLocatedError(
      [&] {
        getter(matrixNode({2, 3}), "shape");
      },
      ErrorKind::ValueError, "unsupported suffix");
  expectLocatedError(
      [&] {
        getter(matrixNode({2, 3}), "size");
      },
      ErrorKind::ValueError, "unsupported suffix");

  EXPECT_EQ(getter(symbol(parameter()), "col")->asNumber(), 2);
  expectError([&] { getter(symbol(parameter()), "lb"); }, ErrorKind::NotImplementedError,
              "unsupported number suffix for symbol");

  VarPtr var = instance_.model().addVariable("v", 1, Bound::finite(-2), Bound::finite(9), 0, 0);
  NodePtr varEntry = leaf();
  // Variable suffixes are read through an entry: the leaf holds an entry with an empty key whose
  // value is the variable.
  varEntry->setEntry(makeEntry(key({}), var));
  EXPECT_EQ(getter(varEntry, "ub")->asNumber(), 9);
  EXPECT_TRUE(getter(varEntry, "is_int")->asBool());
  EXPECT_EQ(getter(varEntry, "name")->asString(), "v");

  NodePtr consEntry = leaf();
  consEntry->setEntry(makeEntry(key({}), std::make_shared<Cons>("c")));
  expectLocatedError([&] { getter(consEntry, "nosuch"); }, ErrorKind::UnknownError,
                     "unknown suffix for constraint");

  NodePtr numberEntry = leaf();
  // An entry holding a number is refused as an unsupported type, while a plain number node, which
  // is no entry at all, gives a different message.
  numberEntry->setEntry(makeEntry(key({}), 1.0));
  expectLocatedError([&] { getter(numberEntry, "val"); }, ErrorKind::TypeError, "unsupported type");
  expectLocatedError([&] { getter(number(1), "val"); }, ErrorKind::TypeError, "code type error");
}

TEST_F(AccessTest, NumericMatrixSubscripts) {
  NodePtr a = matrixNode({2, 3});
  EXPECT_EQ(subscript(a, {makeElem(1.0), makeElem(2.0)})->eval()->asNumber(), 5);
  EXPECT_EQ(subscript(matrixNode({1, 4}), {makeElem(1.0)})->eval()->asNumber(), 1);
  // A matrix stored as 1 x 4 takes a single index. Transposed, it is seen as 4 x 1 and index 0 is
  // still accepted, but index 1 is out of bounds, as the failures below show.
  EXPECT_EQ(subscript(matrixNode({1, 4}, true), {makeElem(0.0)})->eval()->asNumber(), 0);
  // Index [2, 1] of the transposed matrix is the stored cell [1, 2], hence 1 * 3 + 2 = 5.
  EXPECT_EQ(subscript(matrixNode({2, 3}, true), {makeElem(2.0), makeElem(1.0)})->eval()->asNumber(),
            5);

  // Fractions, negative numbers and NaN get the message about non-negative integers, not the one
  // about bounds. So does 3e9, a whole number above the signed 32-bit range.
  const struct {
    NodePtr matrix;
    std::vector<ElemPtr> indexes;
    const char* message;
  } failures[] = {
      // Every index is checked against its own dimension, not only the position.
      {matrixNode({2, 3}), {makeElem(0.0), makeElem(5.0)}, "matrix/vector index out-of-bound."},
      {matrixNode({2, 3}), {makeElem(2.0), makeElem(0.0)}, "matrix/vector index out-of-bound."},
      {matrixNode({1, 4}, true), {makeElem(1.0)}, "matrix/vector index out-of-bound."},
      {matrixNode({4, 1}),
       {makeElem(1.0)},
       "using dimension-unmatched index to access matrix/vector."},
      {matrixNode({2, 3}),
       {makeElem(1.0), makeElem(1.0), makeElem(1.0)},
       "using dimension-unmatched index to access matrix/vector."},
      {matrixNode({4}), {makeElem(1.5)}, "matrix/vector index should be non-negative integers."},
      {matrixNode({4}), {makeElem(-1.0)}, "matrix/vector index should be non-negative integers."},
      {matrixNode({4}), {makeElem(NAN)}, "matrix/vector index should be non-negative integers."},
      {matrixNode({4}), {makeElem(3e9)}, "matrix/vector index should be non-negative integers."},
      {matrixNode({4}),
       {makeElem(std::string("a"))},
       "must use numeric index to access matrix/vector."},
  };
  for (const auto& c : failures) {
    // Built outside the lambda, so the expected error can come only from the evaluation.
    NodePtr access = subscript(c.matrix, c.indexes);
    expectError([&] { access->eval(); }, ErrorKind::IndexError, c.message);
  }
}

TEST_F(AccessTest, TermMatrixSubscripts) {
  auto matrix = std::make_shared<TermMatrix>(std::vector<int64_t>{1, 2});
  VarPtr var = std::make_shared<Var>("z");
  matrix->cells()[0]->setConstant(7);
  matrix->cells()[1]->addProduct(var, 2.0);
  NodePtr m = leaf();
  m->setNmTerm(matrix);

  // A cell that is only a constant reads as a number; the other cell holds a variable and reads as
  // a term.
  EXPECT_EQ(subscript(m, {makeElem(0.0), makeElem(0.0)})->eval()->asNumber(), 7);
  NodePtr cell = subscript(m, {makeElem(1.0)});
  TermPtr copy = cell->eval()->asTerm();
  EXPECT_NE(copy, matrix->cells()[1]);
  // If the result were the cell itself, scaling would turn the stored coefficient 2 into 6.
  copy->scale(3);
  EXPECT_EQ(matrix->cells()[1]->monos()[0]->coef(), 2);  // the cell is not shared
  expectError([&] { subscript(m, {makeElem(2.0)})->eval(); }, ErrorKind::IndexError,
              "matrix/vector index out-of-bound.");
  EXPECT_EQ(attribute(m, "col")->eval()->asNumber(), 2);
  expectError([&] { attribute(m, "size")->eval(); }, ErrorKind::RuntimeError,
              "unsupported attribute");
}

TEST_F(AccessTest, MatrixAttributes) {
  // Attributes go by the stored shape: a transposed 2 x 3 matrix answers 2 and 3, where the
  // suffixes row and col answer 3 and 2. A matrix of one dimension counts as a single row.
  const struct {
    std::vector<int64_t> dims;
    bool transposed;
    double row, col;
  } cases[] = {{{5}, false, 1, 5}, {{3, 4}, false, 3, 4}, {{2, 3}, true, 2, 3}};
  for (const auto& c : cases) {
    NodePtr m = matrixNode(c.dims, c.transposed);
    EXPECT_EQ(attribute(m, "row")->eval()->asNumber(), c.row);
    EXPECT_EQ(attribute(m, "col")->eval()->asNumber(), c.col);
  }
  expectError(
      [&] {
        attribute(matrixNode({3, 4}), "size")->eval();
      },
      ErrorKind::RuntimeError, "unsupported attribute.");
  expectError([&] { attribute(number(1), "row")->eval(); }, ErrorKind::RuntimeError,
              "unsupported operation");
  // For an object that is neither matrix nor list, the message depends on the operator, so "." and
  // "[]" are checked separately.
  expectError([&] { subscript(number(1), {makeElem(0.0)})->eval(); }, ErrorKind::RuntimeError,
              "get member's attribute error.");
}

TEST_F(AccessTest, ListSubscripts) {
  auto inner = std::make_shared<List>(makeElem(1.0));
  inner->append(List::kElem, makeElem(2.0));
  auto list = std::make_shared<List>(makeElem(5.0));
  list->append(List::kElem, makeElem(std::string("b")));
  // A list can hold a name, but a subscript cannot return one, so reading index 2 below is a type
  // error.
  list->append(List::kElem, makeElem(std::string_view("n")));
  NodePtr l = leaf();
  l->setList(list);

  EXPECT_EQ(subscript(l, {})->eval(), l);  // no index: the object's own node
  EXPECT_EQ(subscript(l, {makeElem(0.0)})->eval()->asNumber(), 5);
  EXPECT_EQ(subscript(l, {makeElem(1.0)})->eval()->asString(), "b");
  expectError([&] { subscript(l, {makeElem(2.0)})->eval(); }, ErrorKind::TypeError,
              "only support number/string/list when call []");
  // The list has the indexes 0 to 2. Going past the end raises the standard library's exception,
  // so no error kind or message is compared.
  EXPECT_THROW(subscript(l, {makeElem(3.0)})->eval(), std::out_of_range);

  auto rows = std::make_shared<List>(inner);
  rows->append(List::kList, std::make_shared<List>(makeElem(3.0)));
  rows->append(List::kList, inner);
  NodePtr r = leaf();
  r->setList(rows);
  // Index 2 is the third element, and the pointer comparison shows that the nested list is shared
  // and not copied.
  EXPECT_EQ(subscript(r, {makeElem(2.0)})->eval()->asList(), inner);

  auto tuples = std::make_shared<List>(key({makeElem(1.0)}));
  NodePtr t = leaf();
  t->setList(tuples);
  // The element exists, but tuples are not among the kinds a list subscript can return.
  expectError([&] { subscript(t, {makeElem(0.0)})->eval(); }, ErrorKind::TypeError,
              "not find element when call []");
}

}  // namespace
}  // namespace core
