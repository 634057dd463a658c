// Reductions over index sets, set and list extremes, and the existential quantifier.
#include "ExprFixture.h"
#include "sets/SetList.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/List.h"

namespace core {
namespace {

using ReduceTest = ExprTest;

// The sum is 1 + 4 + 9 + 16 = 30 and the product 1 * 2 * 3 * 4 = 24. The body is one shared tree
// whose local("i") is read again for each member.
TEST_F(ReduceTest, SumProdMinMax) {
  NodePtr square = op(i_expr_mul, {local("i"), local("i")});
  EXPECT_EQ(evalNumber(op(i_expr_sum, {idx("i", range(1, 4)), square})), 30);
  EXPECT_EQ(evalNumber(op(i_expr_prod, {idx("i", range(1, 4)), local("i")})), 24);
  // As the third part of an index set this condition filters the members: from 1..5 it keeps 1, 3
  // and 5, which sum to 9. The minimum over -i is then -5, taken from the largest member.
  NodePtr odd = op(i_bool_eq, {op(i_expr_mod, {local("i"), num(2)}), num(1)});
  EXPECT_EQ(evalNumber(op(i_expr_sum, {idx("i", range(1, 5), odd), local("i")})), 9);
  EXPECT_EQ(evalNumber(op(i_expr_max, {idx("i", range(1, 5), odd), local("i")})), 5);
  EXPECT_EQ(evalNumber(op(i_expr_min, {idx("i", range(1, 5), odd), op(i_expr_neg, {local("i")})})),
            -5);
}

TEST_F(ReduceTest, EmptyIndexSets) {
  qarn_test::VerbosityGuard verbose(1);
  // i_set_range2 keeps the sign of its step, so going from 2 to 1 by +1 has no members.
  // i_set_range would turn toward the end and yield 2, 1.
  NodePtr empty = op(i_set_range2, {num(2), num(1), num(1)});
  std::string err = qarn_test::captureStderr([&] {
    EXPECT_EQ(evalNumber(op(i_expr_sum, {idx("i", empty), local("i")})), 0);
    EXPECT_EQ(evalNumber(op(i_expr_prod, {idx("i", empty), local("i")})), 1);
  });
  // Sum and product have neutral elements, 0 and 1, so an empty set needs no warning. Minimum and
  // maximum have none and report the zero they assume.
  EXPECT_EQ(err, "");
  err = qarn_test::captureStderr([&] {
    EXPECT_EQ(evalNumber(op(i_expr_min, {idx("i", empty), local("i")})), 0);
    // The set itself has three members here. A condition that rejects them all counts as empty
    // too.
    EXPECT_EQ(evalNumber(op(i_expr_max, {idx("i", range(1, 3), no()), local("i")})), 0);
  });
  EXPECT_NE(err.find("Warning: minimizing over empty set, zero assumed\n"), std::string::npos);
  EXPECT_NE(err.find("Warning: maximizing over empty set, zero assumed\n"), std::string::npos);
}

// EXPECT_EQ compares doubles exactly, so each result tells which of two nearly equal values was
// kept. The minimum moves from 1.0000000000000004 down to 1, while the maximum stays at 2 because
// the second value is larger by too little to replace it.
TEST_F(ReduceTest, MinIsExactAndMaxIsTolerant) {
  // Gives a for the first member of 1..2 and b for the second, which fixes the order in which the
  // reduction meets them.
  auto values = [&](double a, double b) {
    return op(i_expr_if_else, {op(i_bool_eq, {local("i"), num(1)}), num(a), num(b)});
  };
  EXPECT_EQ(evalNumber(op(i_expr_min, {idx("i", range(1, 2)), values(1.0000000000000004, 1)})), 1);
  EXPECT_EQ(evalNumber(op(i_expr_max, {idx("i", range(1, 2)), values(2, 2.0000000000000004)})), 2);
}

TEST_F(ReduceTest, BodyOfWrongKindIsLocated) {
  expectStmtError(
      [&] {
        op(i_expr_sum, {idx("i", range(1, 2)), str("a")})->eval();
      },
      ErrorKind::TypeError, "body of sum must be a number, not 'string'");
}

TEST_F(ReduceTest, SetAndListExtremes) {
  EXPECT_EQ(evalNumber(op(i_expr_sglmin, {idx("i", range(3, 7))})), 3);
  // The condition i < 6 leaves 3, 4 and 5 of the range.
  EXPECT_EQ(
      evalNumber(op(i_expr_sglmax, {idx("i", range(3, 7), op(i_bool_lt, {local("i"), num(6)}))})),
      5);
  NodePtr pairs = op(i_set_cross, {range(1, 2), range(1, 2)});
  expectStmtError([&] { op(i_expr_sglmin, {idxOf(op(i_tuple_empty, {}), pairs)})->eval(); },
                  ErrorKind::RuntimeError, "min of set with more than one dimension");
  NodePtr words = op(i_set_new_elem, {elems({str("a"), str("b")})});
  expectStmtError([&] { op(i_expr_sglmax, {idx("i", words)})->eval(); }, ErrorKind::RuntimeError,
                  "max of set containing non number elements");
  // The first member is tested even when the condition rejects every member.
  expectStmtError([&] { op(i_expr_sglmin, {idx("i", words, no())})->eval(); },
                  ErrorKind::RuntimeError, "min of set containing non number elements");
  // With no first member to look at there is no type error either, and the result is 0.
  EXPECT_EQ(evalNumber(op(i_expr_sglmin, {idx("i", op(i_set_range2, {num(2), num(1), num(1)}))})),
            0);

  EXPECT_EQ(evalNumber(op(i_expr_min2, {elems({num(3), num(-1), num(2)})})), -1);
  EXPECT_EQ(evalNumber(op(i_expr_max2, {elems({num(3), num(-1), num(2)})})), 3);
  NodePtr emptyList = leaf();
  emptyList->setList(std::make_shared<List>());
  // An empty list gives 0, like an empty index set.
  EXPECT_EQ(evalNumber(op(i_expr_min2, {emptyList})), 0);
  expectStmtError(
      [&] {
        // The leading number does not hide the string: the later item is checked as well.
        op(i_expr_min2, {elems({num(1), str("x")})})->eval();
      },
      ErrorKind::TypeError, "unsupported operand type(s) for min: 'string'");
}

TEST_F(ReduceTest, ExistsStopsAtTheFirstMatch) {
  // The condition holds from 2 on and would raise for 3, which is never reached.
  NodePtr raising = op(i_bool_not, {num(1)});
  // Reads as: if i = 3 then raise, else i >= 2. Member 1 gives false, member 2 gives true and ends
  // the search. Visiting 3 would turn the expected true into an error.
  NodePtr condition = op(i_expr_if_else, {op(i_bool_eq, {local("i"), num(3)}), raising,
                                          op(i_bool_ge, {local("i"), num(2)})});
  EXPECT_TRUE(evalBool(op(i_bool_exists, {idx("i", range(1, 3), condition)})));
  EXPECT_FALSE(evalBool(op(i_bool_exists, {idx("i", op(i_set_range2, {num(2), num(1), num(1)}))})));
  EXPECT_FALSE(evalBool(op(i_bool_exists, {idx("i", range(1, 3), no())})));
}

TEST_F(ReduceTest, NestedLoopsSeeTheNewestBindingOfEachName) {
  // sum {i in 1..3} (sum {j in 1..i} i * j  +  sum {i in 1..2} i): the first
  // inner sum reads the outer i, the second one its own; the same deref node
  // runs under changing frames and must follow them.
  NodePtr outerI = local("i");
  // The upper bound is the outer i, so the range has to be built anew on each outer round: 1..1,
  // 1..2, 1..3.
  NodePtr reads = op(i_expr_sum, {idx("j", op(i_set_range, {num(1), outerI, num(1)})),
                                  op(i_expr_mul, {local("i"), local("j")})});
  NodePtr shadows = op(i_expr_sum, {idx("i", range(1, 2)), local("i")});
  NodePtr total = op(i_expr_sum, {idx("i", range(1, 3)), op(i_expr_add, {reads, shadows})});
  // The first inner sum is i * (1 + ... + i), which is 1, 6 and 18. The second is 1 + 2 = 3 on
  // each of the three rounds, adding 9, for a total of 34.
  const double expected = (1 * 1) + (2 * 3) + (3 * 6) + 3 * 3;
  EXPECT_EQ(evalNumber(total), expected);
  EXPECT_EQ(evalNumber(total), expected);  // a second run starts from fresh frames
}

TEST_F(ReduceTest, RepeatedIndexNamesJoin) {
  // {i in 1..3, (i, j) in E}: j only ranges over the pairs whose first component is i.
  auto pair = [&](double a, double b) { return op(i_tuple_new, {elems({num(a), num(b)})}); };
  // Builds the edge set {(1, 10), (3, 30), (3, 31)}; no pair starts with 2.
  NodePtr edges = op(i_set_new_tuple,
                     {op(i_tuple_list_add,
                         {op(i_tuple_list_add, {op(i_tuple_list_new, {pair(1, 10)}), pair(3, 30)}),
                          pair(3, 31)})});
  // name("i") binds the first component, while local("i") in the second tuple reads that binding
  // and so acts as a filter. Using name there as well would drop the join condition from the
  // pattern.
  NodePtr pattern = op(i_tuple_combine, {op(i_tuple_new, {elems({name("i")})}),
                                         op(i_tuple_new, {elems({local("i"), name("j")})})});
  NodePtr index = idxOf(pattern, op(i_set_cross, {range(1, 3), edges}));
  // The cross product offers 3 * 3 = 9 candidates, of which three agree on i. They give 100 + 10,
  // 300 + 30 and 300 + 31.
  EXPECT_EQ(
      evalNumber(op(i_expr_sum,
                    {index, op(i_expr_add, {op(i_expr_mul, {local("i"), num(100)}), local("j")})})),
      110 + 330 + 331);
  // A constant body of 1 counts the matching members. The same index node is evaluated a second
  // time, so its first run must leave nothing behind.
  EXPECT_EQ(evalNumber(op(i_expr_sum, {index, num(1)})), 3);
}

}  // namespace
}  // namespace core
