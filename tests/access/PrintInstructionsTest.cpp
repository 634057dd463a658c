/*
 * Tests the statements that write a value to standard output, along with the check, iis and bound
 * instructions, on expression nodes built by hand. An operand is wrapped in a statement node and
 * evaluated under output capture, and the exact text is compared, newline included. Refused
 * operands must raise a located error and leave the output empty. Values are mostly stored
 * straight into a leaf node by a callback, so no parser takes part.
 */
#include <variant>

#include "AccessFixture.h"
#include "algebra/Cons.h"
#include "algebra/NumericMatrix.h"
#include "algebra/Term.h"
#include "algebra/Var.h"
#include "interp/AccessInstructions.h"
#include "sets/SimpleSets.h"
#include "values/Entry.h"
#include "values/List.h"

namespace core {
namespace {

using qarn_test::captureStdout;
using qarn_test::expectError;

class PrintTest : public AccessFixture {
 protected:
  // What `statement(value)` writes to standard output; the node must end void.
  std::string run(Instruction statement, const NodePtr& value) {
    NodePtr stmt = node(statement, {value});
    std::string out = captureStdout([&] { stmt->eval(); });
    EXPECT_EQ(stmt->kind(), ValueKind::Void);
    return out;
  }
  // Runs the callback at once on a fresh leaf, so callbacks may capture the test's locals by
  // reference.
  NodePtr with(std::function<void(CodeNode&)> set) {
    NodePtr result = leaf();
    set(*result);
    return result;
  }
  // Builds a list of lists: {{1, 2}, {3, 4}} becomes two kList items that hold two kElem items
  // each. The layout flag keeps its default.
  static ListPtr rows(std::vector<std::vector<double>> values) {
    auto list = std::make_shared<List>();
    for (const auto& row : values) {
      auto inner = std::make_shared<List>();
      for (double v : row) inner->append(List::kElem, makeElem(v));
      list->append(List::kList, inner);
    }
    return list;
  }
  // Expects a located error and nothing written.
  void expectRefused(Instruction statement, const NodePtr& value, ErrorKind kind,
                     const std::string& message) {
    NodePtr stmt = node(statement, {value});
    // The error is caught inside the capture, so anything written before the throw still lands in
    // the captured text and fails the emptiness check.
    std::string out =
        captureStdout([&] { expectLocatedError([&] { stmt->eval(); }, kind, message); });
    EXPECT_EQ(out, "");
  }
};

TEST_F(PrintTest, PrintWritesEachKindAndANewline) {
  // Elements print bare: 1.0 as 1 and a string without quotes.
  EXPECT_EQ(run(i_print, tuple({makeElem(1.0), makeElem(2.0)})), "[1, 2]\n");
  EXPECT_EQ(run(i_print, tuple({makeElem(std::string("a"))})), "[a]\n");
  EXPECT_EQ(run(i_print, with([](CodeNode& n) { n.setBool(true); })), "true\n");
  EXPECT_EQ(run(i_print, with([](CodeNode& n) { n.setBool(false); })), "false\n");
  EXPECT_EQ(run(i_print, with([](CodeNode& n) {
                  n.setList(rows({{1, 2}, {3, 4}}));
                })),
            "1 2;3 4\n");
  EXPECT_EQ(run(i_print, with([](CodeNode& n) { n.setSet(std::make_shared<SetRange>(1, 2, 1)); })),
            "Range: |1|{1, 2}\n");

  auto var = std::make_shared<Var>("x");
  auto term = std::make_shared<Term>();
  term->addProduct(var, 1.0);
  EXPECT_EQ(run(i_print, with([&](CodeNode& n) { n.setTerm(term); })), term->text(0) + "\n");

  auto cons = std::make_shared<Cons>("c");
  EXPECT_EQ(run(i_print, with([&](CodeNode& n) { n.setEntry(makeEntry(key({}), cons)); })),
            cons->toString() + "\n");

  NumericMatrixPtr matrix = makeNumericMatrix({2});
  matrix->data() = {0.5, 0};
  // Within one matrix a fraction is padded to five decimals while an exact zero stays a plain 0.
  EXPECT_EQ(run(i_print, with([&](CodeNode& n) { n.setNdNumber(matrix); })), "[0.50000, 0]\n");
}

TEST_F(PrintTest, PrintRefusesOtherKinds) {
  const std::string message = "this type does not implement the printing operation";
  expectRefused(i_print, number(1), ErrorKind::NotImplementedError, message);
  expectRefused(i_print, string("s"), ErrorKind::NotImplementedError, message);
  expectRefused(i_print, leaf(), ErrorKind::NotImplementedError, message);
  auto var = std::make_shared<Var>("x");
  // An entry prints or not depending on what it holds: the one with a constraint is printed in the
  // test above, this one with a variable is refused.
  expectRefused(i_print, with([&](CodeNode& n) { n.setEntry(makeEntry(key({}), var)); }),
                ErrorKind::NotImplementedError, message);
}

TEST_F(PrintTest, Expand) {
  auto var = std::make_shared<Var>("x");
  auto term = std::make_shared<Term>();
  term->addProduct(var, 2.0);
  term->setConstant(1);
  // Expanding a term gives its toString() text, whereas print gives text(0).
  EXPECT_EQ(run(i_expand, with([&](CodeNode& n) { n.setTerm(term); })), term->toString() + "\n");
  NumericMatrixPtr matrix = makeNumericMatrix({2, 3});
  matrix->data() = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(run(i_expand, with([&](CodeNode& n) { n.setNdNumber(matrix); })),
            "[[1, 2, 3],\n [4, 5, 6]]\n");
  // A matrix literal of two stacked rows reads as a 2 x 2 block matrix.
  ListPtr literal = rows({{1, 2}, {3, 4}});
  literal->blockLayout = List::kStacked;
  EXPECT_EQ(run(i_expand, with([&](CodeNode& n) { n.setList(literal); })), "[[1, 2],\n [3, 4]]\n");

  expectRefused(i_expand, number(1), ErrorKind::ShapeError,
                "command `expand` only support tensor-like expression.\n"
                "            e.g. var x,y;  print x*y;");
}

TEST_F(PrintTest, CheckAndIis) {
  auto boolean = [&](bool value) { return with([=](CodeNode& n) { n.setBool(value); }); };
  EXPECT_EQ(run(i_check, boolean(true)), "");
  expectRefused(i_check, boolean(false), ErrorKind::ValueError, "check failed!");
  // A number operand fails with the plain variant exception and not a located error, so
  // expectRefused does not fit here.
  EXPECT_THROW(node(i_check, {number(1)})->eval(), std::bad_variant_access);

  NodePtr iis = node(i_print_iis, {});
  EXPECT_EQ(captureStdout([&] { iis->eval(); }), "");
  EXPECT_EQ(iis->kind(), ValueKind::Void);
}

TEST_F(PrintTest, BoundValues) {
  auto bound = [&](const NodePtr& value) { return node(i_bound_new, {value})->eval(); };
  // An infinite number still yields a bound of kind Finite whose value is kInfinity, so the kind
  // alone does not tell whether a bound is infinite.
  Bound top = bound(number(kInfinity))->asBound();
  EXPECT_EQ(top.kind, Bound::Finite);
  EXPECT_EQ(top.value, kInfinity);

  // Nested rows are flattened row by row into one run of cells.
  NdBound fromList = bound(with([](CodeNode& n) {
                       n.setList(rows({{1, 2}, {3, 4}}));
                     }))->asNdBound();
  EXPECT_EQ(fromList.cells, (std::vector<Bound>{Bound::finite(1), Bound::finite(2),
                                                Bound::finite(3), Bound::finite(4)}));
  EXPECT_FALSE(fromList.transposed);

  NumericMatrixPtr matrix = makeNumericMatrix({1, 2});
  matrix->data() = {5, 6};
  // The flag is carried over to the bound while the cells keep their storage order, 5 then 6.
  matrix->setTransposed(true);
  NdBound fromMatrix = bound(with([&](CodeNode& n) { n.setNdNumber(matrix); }))->asNdBound();
  EXPECT_EQ(fromMatrix.cells, (std::vector<Bound>{Bound::finite(5), Bound::finite(6)}));
  EXPECT_TRUE(fromMatrix.transposed);

  auto tuples = std::make_shared<List>(key({makeElem(1.0)}));
  NodePtr refused = node(i_bound_new, {with([&](CodeNode& n) { n.setList(tuples); })});
  // The node gets the value 9 beforehand, so a partial result stored before the throw would show
  // up as a changed number.
  refused->setNumber(9);
  expectError([&] { refused->eval(); }, ErrorKind::TypeError,
              "bound value should be numeric number");
  EXPECT_EQ(refused->asNumber(), 9);  // nothing stored after a failed collection
  // The ParserException handler has to come first: it separates an error that carries a location
  // from the plain one expected here.
  try {
    bound(string("lb"));
    ADD_FAILURE() << "a string bound must be refused";
  } catch (const ParserException&) {
    ADD_FAILURE() << "the bound error carries no location";
  } catch (const Exception& e) {
    EXPECT_EQ(e.kind(), static_cast<int32_t>(ErrorKind::TypeError));
    EXPECT_EQ(e.message(), "unsupported type on variable bounds");
  }
}

}  // namespace
}  // namespace core
