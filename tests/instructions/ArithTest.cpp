// Arithmetic on numbers, strings, lists and numeric tensors.
#include <cmath>

#include "ExprFixture.h"
#include "algebra/NumericMatrix.h"
#include "values/Elem.h"
#include "values/List.h"

namespace core {
namespace {

// Evaluates small hand-built code trees and compares the resulting numbers, strings, lists and
// tensors, or the located error, with what is expected. The helpers add to the fixture's makers:
// tensors are put into a leaf directly, matrices are built as lists of row lists, and result lists
// are flattened back into plain doubles. List operands are themselves chains of list instructions,
// so evaluating an operation evaluates its operands too. The members must stay public, because the
// operand lambdas in the error table reach them through a plain ArithTest reference.
class ArithTest : public ExprTest {
 public:
  // The numbers of a (nested) list value, flattened.
  static std::vector<double> numbers(const NodePtr& value) {
    std::vector<double> out;
    // Flattening first lets one helper serve plain lists and matrices, but it drops the shape, so
    // a test that cares about shape must check it separately. std::get throws if an item is not an
    // element.
    ListPtr flat = value->asList()->flatten();
    for (const ListItem& item : *flat) out.push_back(std::get<ElemPtr>(item)->asNumber());
    return out;
  }
  // The data is row by row and its length has to match the product of the dimensions, which this
  // helper does not check: {2, 2} with {1, -2, 3, 4} has the rows 1 -2 and 3 4.
  NodePtr tensor(std::vector<int64_t> dims, std::vector<double> data) {
    auto matrix = std::make_shared<NumericMatrix>(dims);
    matrix->data() = std::move(data);
    NodePtr node = leaf();
    node->setNdNumber(matrix);
    return node;
  }
  // Each row becomes a chain that grows to the left: the first item opens a list and each later
  // one wraps the chain so far. {{1, 2}, {3, 4}} gives add(new(row 1), row 2). Rows may differ in
  // length, which one error case relies on, but none may be empty, as its null chain would be
  // passed on as a child.
  NodePtr nested(std::initializer_list<std::initializer_list<double>> rows) {
    NodePtr chain;
    for (auto row : rows) {
      NodePtr rowChain;
      for (double x : row)
        rowChain =
            rowChain ? op(i_elem_list_add, {rowChain, num(x)}) : op(i_elem_list_new, {num(x)});
      chain = chain ? op(i_elem_list_add, {chain, rowChain}) : op(i_elem_list_new, {rowChain});
    }
    return chain;
  }
};

// Integer division cuts toward zero, so -7 div 2 is -3 and not -4, and the remainder fits that: -7
// mod 2 is -1.
TEST_F(ArithTest, NumbersAndStrings) {
  struct Case {
    Instruction instruction;
    double a, b, expected;
  } cases[] = {
      {i_expr_add, 1, 2, 3},    {i_expr_sub, 1, 2, -1},     {i_expr_mul, 3, 4, 12},
      {i_expr_div, 3, 4, 0.75}, {i_expr_ediv, 3, 4, 0.75},  {i_expr_emul, 3, 4, 12},
      {i_expr_intdiv, 7, 2, 3}, {i_expr_intdiv, -7, 2, -3}, {i_expr_mod, 7, -2, 1},
      {i_expr_mod, -7, 2, -1},  {i_expr_pow, 2, 3, 8},
      // mod takes the dividend's sign, also for a zero remainder, and is exact
      // for fractions and numbers beyond the 64-bit range
      {i_expr_mod, -6, 3, -0.0}, {i_expr_mod, 6, -3, 0}, {i_expr_mod, 7.5, 2, 1.5},
      {i_expr_mod, -7.5, 2, -1.5}, {i_expr_mod, 1e300, 7, std::fmod(1e300, 7)},
      {i_expr_mod, -3e9, 7, std::fmod(-3e9, 7)}, {i_expr_mod, 5, 3e9, 5},
      {i_expr_mod, 9007199254740993.0, 10, std::fmod(9007199254740993.0, 10)},
  };
  for (const Case& c : cases) {
    const double result = evalNumber(op(c.instruction, {num(c.a), num(c.b)}));
    EXPECT_EQ(result, c.expected) << instructionName(c.instruction) << " " << c.a << " " << c.b;
    // The equality above holds for 0.0 and -0.0 alike, so the sign bit is compared as well;
    // without it the -6 mod 3 case could not tell -0.0 from 0.
    EXPECT_EQ(std::signbit(result), std::signbit(c.expected)) << c.a << " " << c.b;
  }
  // A negative base with a fractional exponent has no real power here, as 1.0 / 3 is not exactly a
  // third. NaN equals nothing, itself included, so this case cannot sit in the table.
  EXPECT_TRUE(std::isnan(evalNumber(op(i_expr_pow, {num(-8), num(1.0 / 3)}))));
  EXPECT_EQ(evalNumber(op(i_expr_neg, {num(2)})), -2);
  EXPECT_EQ(evalString(op(i_expr_add, {str("a"), str("b")})), "ab");
  struct Repeat {
    Instruction instruction;
    double times;
    const char* expected;
  } repeats[] = {{i_expr_mul, 3, "ababab"}, {i_expr_mul, 2.7, "abab"}, {i_expr_mul, 0, ""},
                 {i_expr_mul, -1, ""},      {i_expr_emul, 2, "abab"},  {i_expr_mul, -1e300, ""}};
  // The repeat count is cut to a whole number, so 2.7 gives two copies, and a count of zero or
  // less gives the empty string, even at -1e300.
  for (const Repeat& r : repeats)
    EXPECT_EQ(evalString(op(r.instruction, {str("ab"), num(r.times)})), r.expected) << r.times;
  // Only a huge positive count is refused, in contrast to -1e300 above.
  expectStmtError(
      [&] {
        op(i_expr_mul, {str("ab"), num(1e300)})->eval();
      },
      ErrorKind::ValueError, "string repetition count 1e+300 is too big");
}

// When the two kinds do not fit, the message names the right operand's kind first: "a" + 1 reports
// 'number' and 'string'. Repetition needs the string on the left, so 3 * "ab" is an error. The
// three divisions by zero differ in text, and mod also in error kind.
TEST_F(ArithTest, OperandErrorsAreLocated) {
  struct Case {
    Instruction instruction;
    // Operands are stored as makers because nodes need the parser of the running fixture; each
    // case builds its own pair.
    std::function<NodePtr(ArithTest&)> left, right;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {i_expr_add, [](ArithTest& t) { return t.str("a"); }, [](ArithTest& t) { return t.num(1); },
       ErrorKind::TypeError, "unsupported operand type(s) for +: 'number' and 'string'"},
      {i_expr_sub, [](ArithTest& t) { return t.str("a"); }, [](ArithTest& t) { return t.str("b"); },
       ErrorKind::TypeError, "unsupported operand type(s) for -: 'string' and 'string'"},
      {i_expr_mul, [](ArithTest& t) { return t.num(3); }, [](ArithTest& t) { return t.str("ab"); },
       ErrorKind::TypeError, "unsupported operand type(s) for *: 'string' and 'number'"},
      {i_expr_emul, [](ArithTest& t) { return t.str("a"); },
       [](ArithTest& t) { return t.str("b"); }, ErrorKind::TypeError,
       "unsupported operand type(s) for .*: 'string' and 'string'"},
      {i_expr_div, [](ArithTest& t) { return t.num(1); }, [](ArithTest& t) { return t.num(0); },
       ErrorKind::ZeroDivisionError, "Error: Division by zero"},
      {i_expr_intdiv, [](ArithTest& t) { return t.num(1); }, [](ArithTest& t) { return t.num(0); },
       ErrorKind::ZeroDivisionError, "division by zero"},
      {i_expr_mod, [](ArithTest& t) { return t.num(1); }, [](ArithTest& t) { return t.num(0); },
       ErrorKind::ArithmeticError, "modulo by zero"},
      {i_expr_intdiv, [](ArithTest& t) { return t.num(1); },
       [](ArithTest& t) { return t.str("a"); }, ErrorKind::TypeError,
       "divisor of div must be a number, not 'string'"},
      {i_expr_pow, [](ArithTest& t) { return t.num(2); }, [](ArithTest& t) { return t.str("a"); },
       ErrorKind::TypeError, "exponent must be a number, not 'string'"},
      {i_expr_pow, [](ArithTest& t) { return t.str("a"); }, [](ArithTest& t) { return t.num(2); },
       ErrorKind::TypeError, "Error:'^' operator or pow() function with unsupported data type"},
      {i_expr_add,
       [](ArithTest& t) {
         return t.elems({t.num(1), t.num(2)});
       },
       [](ArithTest& t) {
         return t.elems({t.num(1), t.num(2), t.num(3)});
       },
       ErrorKind::ShapeError, "Element-wise operation need both parts have the same shape."},
      {i_expr_add,
       [](ArithTest& t) {
         return t.elems({t.num(1), t.str("a")});
       },
       [](ArithTest& t) {
         return t.elems({t.num(1), t.num(2)});
       },
       ErrorKind::TypeError, "arithmetic on lists needs numbers, not 'string'"},
      {i_expr_div,
       [](ArithTest& t) {
         // Equal shapes do not help: / between two matrices is refused outright, and the message
         // points to the element-wise operator.
         return t.nested({{1, 2}});
       },
       [](ArithTest& t) {
         return t.nested({{1, 2}});
       },
       ErrorKind::ArithmeticError,
       "matrix division is not supported in this version, if you need element-wise division, "
       "please "
       "use operator './'"},
      {i_expr_div, [](ArithTest& t) { return t.num(1); },
       [](ArithTest& t) {
         return t.elems({t.num(1), t.num(2)});
       },
       ErrorKind::ArithmeticError,
       "tensor division is not defined in this version, if you need element-wise division, please "
       "use operator './'"},
      {i_expr_mul,
       [](ArithTest& t) {
         // Between two lists, * is a matrix product and not element-wise, so two lists of three
         // numbers do not match although their shapes are equal.
         return t.elems({t.num(1), t.num(2), t.num(3)});
       },
       [](ArithTest& t) {
         return t.elems({t.num(1), t.num(2), t.num(3)});
       },
       ErrorKind::ShapeError, "Error: matrix shape is not matched"},
      {i_expr_mul,
       [](ArithTest& t) {
         // A 1 x 3 matrix times a 2 x 1 one: the inner sizes 3 and 2 differ.
         return t.nested({{1, 2, 3}});
       },
       [](ArithTest& t) {
         return t.nested({{1}, {2}});
       },
       ErrorKind::ShapeError, "Error: matrix shape is not matched"},
      {i_expr_mul,
       [](ArithTest& t) {
         // The rows have lengths 2 and 1, so the left side is no matrix; a full 2 x 2 would have
         // fitted the 2 x 1 on the right.
         return t.nested({{1, 2}, {3}});
       },
       [](ArithTest& t) {
         return t.nested({{1}, {2}});
       },
       ErrorKind::ShapeError, "Error: matrix shape is not matched"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Both operands are built outside the checked action, so only an error from evaluating the
    // operation can satisfy the check.
    NodePtr left = c.left(*this);
    NodePtr right = c.right(*this);
    expectStmtError([&] { op(c.instruction, {left, right})->eval(); }, c.kind, c.message);
  }
  expectStmtError(
      [&] {
        // Negation takes a numeric tensor, as a later test shows, but not a list.
        op(i_expr_neg, {elems({num(1), num(2)})})->eval();
      },
      ErrorKind::TypeError, "unsupported operand type(s) for -: 'list'");
}

TEST_F(ArithTest, Lists) {
  EXPECT_EQ(numbers(op(i_expr_add, {elems({num(1), num(2)}), elems({num(3), num(4)})})->eval()),
            (std::vector<double>{4, 6}));
  EXPECT_EQ(numbers(op(i_expr_ediv, {num(2), elems({num(1), num(4)})})->eval()),
            (std::vector<double>{2, 0.5}));
  EXPECT_EQ(numbers(op(i_expr_ediv, {elems({num(2), num(4)}), num(2)})->eval()),
            (std::vector<double>{1, 2}));
  EXPECT_EQ(numbers(op(i_expr_mul, {num(2), nested({{1, 2}, {3, 4}})})->eval()),
            (std::vector<double>{2, 4, 6, 8}));
  // Rows times columns: 1*5 + 2*7 = 19, 1*6 + 2*8 = 22, 3*5 + 4*7 = 43 and 3*6 + 4*8 = 50.
  NodePtr product = op(i_expr_mul, {nested({{1, 2}, {3, 4}}), nested({{5, 6}, {7, 8}})})->eval();
  EXPECT_EQ(numbers(product), (std::vector<double>{19, 22, 43, 50}));
  // The flattened numbers would look the same for a flat list of four, so the shape is checked on
  // its own.
  EXPECT_EQ(product->asList()->shape(), (std::vector<int64_t>{2, 2}));

  // A list and a number make a numeric tensor, not a list.
  NodePtr shifted = op(i_expr_add, {elems({num(1), num(2)}), num(1)})->eval();
  // ASSERT ends the test here if the kind is wrong, before the value is read as a tensor.
  ASSERT_EQ(shifted->kind(), ValueKind::NdNumber);
  EXPECT_EQ(shifted->asNdNumber()->data(), (std::vector<double>{2, 3}));
  NodePtr squared = op(i_expr_pow, {elems({num(1), num(2)}), num(2)})->eval();
  ASSERT_EQ(squared->kind(), ValueKind::NdNumber);
  EXPECT_EQ(squared->asNdNumber()->data(), (std::vector<double>{1, 4}));
}

TEST_F(ArithTest, NumericTensors) {
  // This one node is an operand of all the operations below, so an operation that changed it in
  // place would spoil the later results.
  NodePtr t = tensor({2, 2}, {1, -2, 3, 4});
  NodePtr doubled = op(i_expr_mul, {num(2), t})->eval();
  EXPECT_EQ(doubled->asNdNumber()->data(), (std::vector<double>{2, -4, 6, 8}));
  EXPECT_EQ(t->asNdNumber()->data(), (std::vector<double>{1, -2, 3, 4}));  // operand unchanged
  EXPECT_EQ(op(i_expr_neg, {t})->eval()->asNdNumber()->data(),
            (std::vector<double>{-1, 2, -3, -4}));
  EXPECT_EQ(op(i_expr_div, {t, num(2)})->eval()->asNdNumber()->data(),
            (std::vector<double>{0.5, -1, 1.5, 2}));
  // By zero: IEEE values without a message.
  const std::string err = qarn_test::captureStderr([&] {
    // Dividing a plain number by zero raises an error, but a tensor gives infinities signed like
    // each entry: only -2 becomes -HUGE_VAL.
    EXPECT_EQ(op(i_expr_div, {t, num(0)})->eval()->asNdNumber()->data(),
              (std::vector<double>{HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL}));
  });
  EXPECT_EQ(err, "");
  // [1, 2] times a 2 x 2 tensor is a term-matrix product: a 1 x 2 row.
  NodePtr row = op(i_expr_mul, {elems({num(1), num(2)}), t})->eval();
  ASSERT_EQ(row->kind(), ValueKind::NdNumber);
  // 1*1 + 2*3 = 7 and 1*(-2) + 2*4 = 6.
  EXPECT_EQ(row->asNdNumber()->data(), (std::vector<double>{7, 6}));
  EXPECT_EQ(row->asNdNumber()->shape(), (std::vector<int64_t>{1, 2}));
}

TEST_F(ArithTest, LongAdditionChainsRunIteratively) {
  // The tree leans left, with each addition holding the whole chain so far as its first child. The
  // count includes the first term, so 150 terms starting at 5 make 5 + 149 = 154.
  auto chainOf = [&](NodePtr first, int terms) {
    NodePtr chain = first;
    for (int i = 1; i < terms; ++i) chain = op(i_expr_add, {chain, num(1)});
    return chain;
  };
  EXPECT_EQ(evalNumber(chainOf(num(1), 150)), 150);
  EXPECT_EQ(evalNumber(chainOf(num(5), 150)), 154);
  EXPECT_EQ(evalNumber(chainOf(num(1), 100)), 100);
  // Nearly 100,000 levels deep, where one nested call per level could run out of stack.
  EXPECT_EQ(evalNumber(chainOf(num(1), 100000)), 100000);
}

}  // namespace
}  // namespace core
