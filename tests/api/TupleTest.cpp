// qarn::Tuple: cells in and out, texts, comparison and shared copies.
#include <climits>

#include "TestSupport.h"
#include "qarn/Tuple.h"

namespace {

using Cell = qarn::Tuple::Cell;

// A tuple without cells reads "(none)", a single cell stands in the parentheses without square
// brackets, and two or more get both. Text cells are quoted, numbers are not.
TEST(TupleTest, Texts) {
  struct Case {
    qarn::Tuple tuple;
    std::string text;
  };
  const std::vector<Case> cases = {
      {qarn::Tuple(size_t{0}), "(none)"},
      {qarn::Tuple(2), "([(none), (none)])"},
      {qarn::Tuple(std::vector<int>{1, 2}), "([1, 2])"},
      {qarn::Tuple(std::vector<Cell>{std::string("a")}), "(\"a\")"},
      {qarn::Tuple(std::vector<Cell>{2.5, 3, std::string("b")}), "([2.5, 3, \"b\"])"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.tuple.toString(), c.text);
  EXPECT_TRUE(qarn::Tuple(size_t{0}).empty());
  EXPECT_EQ(qarn::Tuple(size_t{0}).getSize(), 0u);
}

TEST(TupleTest, WholeNumbersWithinIntReadBackAsInt) {
  struct Case {
    Cell in;
    Cell out;
  };
  // A whole double within the int range comes back as an int, both ends included. The next value
  // up, 2147483648, stays a double; the 1 is added after the cast because INT_MAX + 1 would
  // overflow as int arithmetic.
  const std::vector<Case> cases = {
      {3.0, 3},
      {2.5, 2.5},
      {-0.0, 0},
      {7, 7},
      {double(INT_MAX), INT_MAX},
      {double(INT_MIN), INT_MIN},
      {double(INT_MAX) + 1, double(INT_MAX) + 1},
      {1e10, 1e10},
      {-1e300, -1e300},
      {std::string("t"), std::string("t")},
  };
  // One tuple serves all cases, so each set also replaces the cell left by the case before.
  qarn::Tuple tuple(1);
  for (const Case& c : cases) {
    tuple.set(0, c.in);
    EXPECT_EQ(tuple.get(0), c.out) << tuple.toString();
  }
}

TEST(TupleTest, ComparisonAndSharedCopies) {
  qarn::Tuple a(std::vector<int>{1, 2});
  qarn::Tuple b(std::vector<int>{1, 2});
  EXPECT_TRUE(a.equal(b));
  EXPECT_EQ(a.compare(b), 0);
  // With equal leading cells the longer tuple is the greater: (1, 2) against (1) gives 1.
  EXPECT_EQ(a.compare(qarn::Tuple(std::vector<int>{1})), 1);
  EXPECT_FALSE(a.equal(qarn::Tuple(std::vector<int>{1, 3})));
  // A number and a text are different keys, not an error; numbers order before texts.
  const qarn::Tuple one(std::vector<int>{1});
  const qarn::Tuple text(std::vector<Cell>{std::string("1")});
  EXPECT_FALSE(one.equal(text));
  EXPECT_EQ(one.compare(text), -1);
  EXPECT_EQ(text.compare(one), 1);

  // The copy shares its cells with a, so a write through either one shows in both.
  qarn::Tuple copy = a;
  copy.set(1, std::string("z"));
  EXPECT_EQ(a.get(1), Cell(std::string("z")));
}

}  // namespace
