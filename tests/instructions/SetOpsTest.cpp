// Set literals, binary set operations, indexed unions and intersections,
// argmin/argmax, projections, comprehensions and index sets of symbols.
#include "ExprFixture.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

// The builders tuple, tuples and setOf return unevaluated trees, so a test can nest them in
// further operations or let them fail inside an error check. text is the step that evaluates: it
// runs a node and prints the resulting set, which makes member order part of what the tests
// compare.
class SetOpsTest : public ExprTest {
 public:
  NodePtr tuple(std::initializer_list<NodePtr> items) { return op(i_tuple_new, {elems(items)}); }
  NodePtr tuples(std::initializer_list<NodePtr> items) {
    NodePtr chain;
    // The first item starts the list and each later one wraps the chain so far: a, b, c becomes
    // add(add(new(a), b), c). With no items the chain would stay null, so pass at least one.
    for (const NodePtr& item : items)
      chain = chain ? op(i_tuple_list_add, {chain, item}) : op(i_tuple_list_new, {item});
    return op(i_set_new_tuple, {chain});
  }
  NodePtr setOf(std::initializer_list<NodePtr> items) { return op(i_set_new_elem, {elems(items)}); }
  std::string text(const NodePtr& node) { return node->eval()->asSet()->toString(0); }
};

TEST_F(SetOpsTest, Literals) {
  qarn_test::VerbosityGuard verbose(1);
  std::string err = qarn_test::captureStderr([&] {
    // The repeated 2 is dropped with a warning, not treated as an error.
    EXPECT_EQ(text(setOf({num(1), num(2), num(2)})), "{1, 2}");
  });
  EXPECT_NE(err.find("Warning: duplicate element"), std::string::npos);
  EXPECT_EQ(text(tuples({tuple({num(1), str("a")}), tuple({num(2), str("b")})})),
            "{[1, a], [2, b]}");
  // A literal whose single tuple is empty denotes the empty set of dimension 0, not a set with one
  // empty member.
  SetPtr empty = tuples({op(i_tuple_empty, {})})->eval()->asSet();
  EXPECT_EQ(empty->count(), 0);
  EXPECT_EQ(empty->dim(), 0);
  expectStmtError(
      [&] {
        // The message names the tuple that differs first and the one it is compared with second. A
        // tuple of one component prints without brackets, hence 3 but [1, 2].
        tuples({tuple({num(1), num(2)}), tuple({num(3)})})->eval();
      },
      ErrorKind::ValueError, "different dimension tuples in set initialisation, 3 vs. [1, 2]");
  expectStmtError(
      [&] {
        setOf({num(1), name("k")})->eval();
      },
      ErrorKind::NameError, "unknown symbol 'k'");
  // The instruction is given a list of elements where it expects a list of tuples.
  expectStmtError([&] { op(i_set_new_tuple, {elems({num(1)})})->eval(); }, ErrorKind::TypeError,
                  "wrong type of set elements, wrong read template?");
  expectStmtError(
      [&] {
        setOf({num(1), yes()})->eval();
      },
      ErrorKind::TypeError, "set members must be numbers or strings, not bool");
}

TEST_F(SetOpsTest, BinaryOperationsAndTheirChecks) {
  NodePtr a = setOf({num(1), num(2), num(3)});
  NodePtr b = setOf({num(3), num(4)});
  EXPECT_EQ(text(op(i_set_union, {a, b})), "{1, 2, 3, 4}");
  EXPECT_EQ(text(op(i_set_minus, {a, b})), "{1, 2}");
  EXPECT_EQ(text(op(i_set_inter, {a, b})), "{3}");
  // The result lists what only a has, 1 and 2, before what only b has, 4.
  EXPECT_EQ(text(op(i_set_sdiff, {a, b})), "{1, 2, 4}");
  // An empty operand skips every check.
  NodePtr empty2 = op(i_set_empty, {CodeNode::createSize(p(), 2)});
  // The operands have dimensions 2 and 1, which for two filled sets is the error tested next.
  EXPECT_EQ(text(op(i_set_union, {empty2, a})), "{1, 2, 3}");
  NodePtr pairs = tuples({tuple({num(1), num(2)})});
  expectStmtError(
      [&] {
        op(i_set_union, {a, pairs})->eval();
      },
      ErrorKind::ValueError, "Union of sets should have same dimension");
  expectStmtError(
      [&] {
        op(i_set_sdiff, {a, setOf({str("x"), str("y")})})->eval();
      },
      ErrorKind::TypeError, "Symmetric Difference of sets should have same types");

  // Evaluated once, so that both operands below are the very same set object. subs asks for a
  // proper subset and is false for a set and itself, while sseq allows equality.
  SetPtr set = op(i_set_union, {a, b})->eval()->asSet();
  EXPECT_FALSE(evalBool(op(i_bool_subs, {setLeaf(set), setLeaf(set)})));
  EXPECT_TRUE(evalBool(op(i_bool_sseq, {setLeaf(set), setLeaf(set)})));
  EXPECT_TRUE(evalBool(op(i_bool_subs, {b, op(i_set_union, {a, b})})));
  EXPECT_TRUE(evalBool(op(i_bool_sseq, {empty2, a})));
  // Sets of dimension 1 and 2 compare as false here; the union of the same two raises an error.
  EXPECT_FALSE(evalBool(op(i_bool_sseq, {a, pairs})));
  EXPECT_TRUE(evalBool(op(i_bool_sneq, {a, b})));
  // Equality ignores the order of the members.
  EXPECT_TRUE(evalBool(op(i_bool_seq, {a, setOf({num(3), num(2), num(1)})})));
}

TEST_F(SetOpsTest, IndexedUnionAndIntersection) {
  // union {i in 1..3} {i, i + 1}
  NodePtr body = setOf({local("i"), op(i_expr_add, {local("i"), num(1)})});
  // The bodies are {1, 2}, {2, 3} and {3, 4}. Members met before are not repeated.
  EXPECT_EQ(text(op(i_set_union2, {idx("i", range(1, 3)), body})), "{1, 2, 3, 4}");
  // The index set stops at 2 because {1, 2}, {2, 3} and {3, 4} have no member in common.
  EXPECT_EQ(text(op(i_set_inter2, {idx("i", range(1, 2)), body})), "{2}");
  // No qualifying member: the empty set of the index pattern's dimension.
  SetPtr none = op(i_set_union2, {idx("i", range(1, 3), no()), tuples({tuple({num(1), num(2)})})})
                    ->eval()
                    ->asSet();
  EXPECT_EQ(none->count(), 0);
  // The body's tuples have two components, yet the dimension is 1: it comes from the index
  // pattern, as no body was there to supply one.
  EXPECT_EQ(none->dim(), 1);
  expectStmtError(
      [&] {
        // The body is {1} for i = 1 and {"a"} for i = 2, so the clash of types appears only when
        // the second round is joined to the first.
        NodePtr mixed = op(i_expr_if_else, {op(i_bool_eq, {local("i"), num(1)}), setOf({num(1)}),
                                            setOf({str("a")})});
        op(i_set_union2, {idx("i", range(1, 2)), mixed})->eval();
      },
      ErrorKind::TypeError, "Union of sets should have same types");
}

TEST_F(SetOpsTest, ArgMinMax) {
  // Values 3, 1, 1, 2 for a, b, c, d.
  NodePtr names = setOf({str("a"), str("b"), str("c"), str("d")});
  NodePtr value = op(i_expr_if_else,
                     {op(i_bool_eq, {local("i"), str("a")}), num(3),
                      op(i_expr_if_else, {op(i_bool_eq, {local("i"), str("d")}), num(2), num(1)})});
  // Builds the tree without running it; the first operand is the number of members to pick.
  auto arg = [&](Instruction which, double size, NodePtr condition = nullptr) {
    return op(which, {num(size), idx("i", names, condition), value});
  };
  EXPECT_EQ(text(arg(i_set_argmin, 2)), "{b, c}");
  // b and c tie at 1, and the one that comes first in the set wins.
  EXPECT_EQ(text(arg(i_set_argmin, 1)), "{b}");
  // Picks a with value 3, then d with value 2.
  EXPECT_EQ(text(arg(i_set_argmax, 2)), "{a, d}");
  // Asking for more members than exist returns all four.
  EXPECT_EQ(arg(i_set_argmin, 10)->eval()->asSet()->count(), 4);
  expectStmtError([&] { arg(i_set_argmin, 0)->eval(); }, ErrorKind::IndexError,
                  "size should bigger than 1, now it is 0");
  qarn_test::VerbosityGuard verbose(1);
  std::string err = qarn_test::captureStderr([&] {
    SetPtr none = arg(i_set_argmax, 2, no())->eval()->asSet();
    // The warning text covers both instructions, so argmax reports it too. The empty result takes
    // dimension 1 from the pattern "i".
    EXPECT_EQ(none->count(), 0);
    EXPECT_EQ(none->dim(), 1);
  });
  EXPECT_NE(err.find("Warning: argmin/argmax over empty set\n"), std::string::npos);
}

TEST_F(SetOpsTest, Projection) {
  NodePtr pairs =
      tuples({tuple({num(1), str("a")}), tuple({num(2), str("a")}), tuple({num(1), str("b")})});
  // Component numbers start at 1. Component 2 of the three pairs is a, a, b, and the repeated a
  // collapses.
  EXPECT_EQ(text(op(i_set_proj, {pairs, tuple({num(2)})})), "{a, b}");
  // The index tuple also sets the order of the components, here swapping them. All three results
  // differ, so none is dropped.
  EXPECT_EQ(text(op(i_set_proj, {pairs, tuple({num(2), num(1)})})), "{[a, 1], [a, 2], [b, 1]}");
  expectStmtError(
      [&] {
        op(i_set_proj, {pairs, tuple({num(0)})})->eval();
      },
      ErrorKind::IndexError, "illegal index 0, set has only dimension 2");
  expectStmtError(
      [&] {
        op(i_set_proj, {pairs, tuple({num(1.5)})})->eval();
      },
      ErrorKind::IndexError, "index value 1.5 in proj too big or not an integer");
  expectStmtError(
      [&] {
        // 4294967297 is 2^32 + 1 and would pass as the valid index 1 if it were cut to 32 bits
        // before the range check.
        op(i_set_proj, {pairs, tuple({num(4294967297.0)})})->eval();
      },
      ErrorKind::IndexError, "illegal index 4294967297, set has only dimension 2");
  expectStmtError(
      [&] {
        op(i_set_proj, {pairs, tuple({str("x")})})->eval();
      },
      ErrorKind::TypeError, "illegal value type in tuple: 'string', only numbers are possible");
}

TEST_F(SetOpsTest, Comprehensions) {
  // The body gives 1, 0, 1, 0 for 1..4. Each value stays where it first appeared, hence 1 before
  // 0.
  EXPECT_EQ(text(op(i_set_expr, {idx("i", range(1, 4)), op(i_expr_mod, {local("i"), num(2)})})),
            "{1, 0}");
  EXPECT_EQ(text(op(i_set_expr, {idx("i", range(1, 2)), tuple({local("i"), str("x")})})),
            "{[1, x], [2, x]}");
  qarn_test::VerbosityGuard verbose(1);
  std::string err = qarn_test::captureStderr([&] {
    // With no member accepted, the dimension still follows the body: three components here, and 1
    // for the plain number below. i_set_union2 differs in taking it from the index pattern.
    SetPtr three =
        op(i_set_expr, {idx("i", range(1, 2), no()), tuple({local("i"), num(1), num(2)})})
            ->eval()
            ->asSet();
    EXPECT_EQ(three->dim(), 3);
    SetPtr one = op(i_set_expr, {idx("i", range(1, 2), no()), local("i")})->eval()->asSet();
    EXPECT_EQ(one->dim(), 1);
  });
  EXPECT_NE(err.find("Warning: indexing over empty set\n"), std::string::npos);
  expectStmtError(
      [&] {
        op(i_set_expr, {idx("i", range(1, 2)), name("q")})->eval();
      },
      ErrorKind::NameError, "unknown symbol 'q'");
  expectStmtError(
      [&] {
        op(i_set_expr, {idx("i", range(1, 2)), yes()})->eval();
      },
      ErrorKind::TypeError, "unsupported type");
}

TEST_F(SetOpsTest, IndexSetOfASymbol) {
  SetPtr index = std::make_shared<SetRange>(1, 3, 1);
  auto symbol = std::make_shared<Symbol>("p", SymbolKind::Numb, index, 4, EntryPtr{});
  NodePtr node = leaf();
  node->setSymbol(symbol);
  // Compares pointers: the result is the symbol's own index set, not an equal copy.
  EXPECT_EQ(op(i_set_indexset, {node})->eval()->asSet(), index);
}

}  // namespace
}  // namespace core
