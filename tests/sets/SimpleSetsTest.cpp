/*
 * Exercises ranges, the empty set, the pseudo set and products by building small sets and
 * comparing what they enumerate, count and look up with expected values. Enumeration is checked
 * mostly as text from `members`, optionally narrowed by a pattern tuple. For products, the place
 * of a member in iteration, `indexOf` and `memberAt` have to agree, however the factors are
 * nested. Further tests cover deep nesting, sizes beyond 32 bits, the position grid built from
 * leading keys, and printed forms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SetMembers.h"
#include "AllocationWatch.h"
#include "TestSupport.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace core {
namespace {

using qarn_test::members;

// A constant element fixes its component, while a free name leaves that component open.
TuplePtr pattern(std::vector<ElemPtr> elems) { return std::make_shared<Tuple>(std::move(elems)); }
using qarn_test::freeName;

TEST(SetRangeTest, MembersAndCounts) {
  struct Case {
    int start, end, step;
    int64_t count;
    const char* members;
  } cases[] = {{1, 10, 4, 3, "[1] [5] [9]"},
               {5, 1, -2, 3, "[5] [3] [1]"},
               {5, 2, -2, 2, "[5] [3]"},
               {0, -1, 1, 0, ""},
               {3, 3, 1, 1, "[3]"}};
  // The end need not be hit: from 5 by -2 towards 2 gives 5 and 3, because the next value, 1,
  // would pass the end. An end on the wrong side of the start, as in 0 to -1 by 1, gives an empty
  // but still well-formed range.
  for (const auto& c : cases) {
    SetRange range(c.start, c.end, c.step);
    EXPECT_EQ(range.count(), c.count);
    EXPECT_EQ(members(range), c.members);
    EXPECT_TRUE(range.isWellFormed());
  }
}

TEST(SetRangeTest, Membership) {
  SetRange range(1, 10, 3);
  // The members are 1, 4, 7, 10, so 4 sits at (4 - 1) / 3 = 1. The lookups below must give -1: 5
  // is off the stride, 13 is on it but past the end, the string "4" is not the number 4, 2.5 is
  // not whole, and 1e300 fits no integer type.
  EXPECT_EQ(range.indexOf(Tuple({makeElem(4.0)}), 0), 1);
  EXPECT_EQ(range.indexOf(Tuple({makeElem(5.0)}), 0), -1);
  EXPECT_EQ(range.indexOf(Tuple({makeElem(13.0)}), 0), -1);
  EXPECT_EQ(range.indexOf(Tuple({makeElem(std::string("4"))}), 0), -1);
  EXPECT_EQ(range.indexOf(Tuple({makeElem(2.5)}), 0), -1);
  EXPECT_EQ(range.indexOf(Tuple({makeElem(1e300)}), 0), -1);
  SetRange down(5, 1, -2);
  // Positions count from the start even when descending: (1 - 5) / -2 = 2.
  EXPECT_EQ(down.indexOf(Tuple({makeElem(1.0)}), 0), 2);
  EXPECT_EQ(down.indexOf(Tuple({makeElem(2.0)}), 0), -1);
}

TEST(SetRangeTest, PatternsSelectOneMemberOrNone) {
  SetRange range(1, 5, 1);
  EXPECT_EQ(members(range, pattern({makeElem(3.0)})), "[3]");
  // A constant outside the range, or of another type, selects nothing rather than raising an
  // error.
  EXPECT_EQ(members(range, pattern({makeElem(9.0)})), "");
  EXPECT_EQ(members(range, pattern({makeElem(std::string("a"))})), "");
  EXPECT_EQ(members(range, pattern({freeName()})), "[1] [2] [3] [4] [5]");
}

TEST(SetRangeTest, ZeroStepIsRefused) {
  qarn_test::expectError([] { SetRange(1, 5, 0); }, ErrorKind::ValueError,
                         "Zero step value in range");
}

TEST(SetRangeTest, ResetRestartsTheSelectedRange) {
  SetRange range(1, 5, 1);
  auto it = range.begin(nullptr);
  it->next();
  it->next();
  EXPECT_EQ(it->current()->toString(0, false), "3");
  // Two steps put the iterator on 3; reset must return it to the first member, not just stop it.
  it->reset();
  EXPECT_EQ(it->current()->toString(0, false), "1");
}

TEST(SimpleSetsTest, EmptyAndPseudo) {
  SetEmpty empty(2);
  EXPECT_EQ(members(empty), "");
  EXPECT_EQ(empty.indexOf(Tuple({makeElem(1.0), makeElem(2.0)}), 0), -1);
  // Asking an empty set for a member is an error, never the end of the process.
  qarn_test::expectError([&] { empty.memberAt(0); }, ErrorKind::RuntimeError,
                         "internal_error: set_empty_get_tuple called");

  SetPseudo pseudo;
  int visits = 0;
  // The pseudo set is not empty: it yields exactly one member, a tuple with no elements.
  forEachMember(pseudo, nullptr, [&](const TuplePtr& m) {
    EXPECT_EQ(m->size(), 0u);
    ++visits;
  });
  EXPECT_EQ(visits, 1);
  // Position 0 is expected even for a tuple that has an element, unlike the sole member itself.
  EXPECT_EQ(pseudo.indexOf(Tuple({makeElem(7.0)}), 0), 0);
}

TEST(SetProdTest, IterationLookupAndPatterns) {
  auto left = std::make_shared<SetRange>(1, 2, 1);
  auto right = std::make_shared<SetRange>(1, 3, 1);
  SetProd prod(left, right);
  EXPECT_EQ(prod.count(), 6);
  EXPECT_EQ(prod.dim(), 2);
  EXPECT_EQ(members(prod), "[1, 1] [1, 2] [1, 3] [2, 1] [2, 2] [2, 3]");
  // The right factor varies fastest, so [2, 2] is at 1 * 3 + 1 = 4: left position times right
  // count, plus right position. `memberAt(4)` below is the inverse.
  EXPECT_EQ(prod.indexOf(Tuple({makeElem(2.0), makeElem(2.0)}), 0), 4);
  EXPECT_EQ(prod.indexOf(Tuple({makeElem(3.0), makeElem(2.0)}), 0), -1);
  EXPECT_EQ(prod.memberAt(4)->toString(0, false), "[2, 2]");
  EXPECT_EQ(members(prod, pattern({freeName(), makeElem(2.0)})), "[1, 2] [2, 2]");
  EXPECT_EQ(members(prod, pattern({makeElem(2.0), freeName()})), "[2, 1] [2, 2] [2, 3]");
  EXPECT_EQ(members(prod, pattern({makeElem(7.0), freeName()})), "");
  EXPECT_TRUE(prod.isWellFormed());
}

TEST(SetProdTest, ThreeWayProductNests) {
  auto a = std::make_shared<SetRange>(1, 2, 1);
  auto b = std::make_shared<SetRange>(1, 2, 1);
  auto ab = std::make_shared<SetProd>(a, b);
  SetProd abc(ab, std::make_shared<SetRange>(7, 8, 1));
  EXPECT_EQ(abc.count(), 8);
  EXPECT_EQ(members(abc, pattern({freeName(), makeElem(2.0), makeElem(8.0)})),
            "[1, 2, 8] [2, 2, 8]");
  // The inner product puts (2, 1) at 1 * 2 + 0 = 2, and the outer one puts 8 at 1, giving 2 * 2 +
  // 1 = 5.
  EXPECT_EQ(abc.indexOf(Tuple({makeElem(2.0), makeElem(1.0), makeElem(8.0)}), 0), 5);
}

TEST(SetProdTest, NestingOnEitherSideGivesTheSameMembers) {
  auto a = std::make_shared<SetRange>(1, 2, 1);
  auto b = std::make_shared<SetRange>(3, 5, 1);
  auto c = std::make_shared<SetRange>(6, 7, 1);
  auto d = std::make_shared<SetRange>(8, 9, 1);
  SetProd balanced(std::make_shared<SetProd>(a, b), std::make_shared<SetProd>(c, d));
  SetProd rightDeep(a, std::make_shared<SetProd>(b, std::make_shared<SetProd>(c, d)));
  ASSERT_EQ(balanced.count(), 24);
  EXPECT_EQ(members(balanced), members(rightDeep));
  EXPECT_EQ(members(balanced).substr(0, 51), "[1, 3, 6, 8] [1, 3, 6, 9] [1, 3, 7, 8] [1, 3, 7, 9]");
  // The two fixed components lie in different halves of `balanced`, so the pattern has to be split
  // across both inner products.
  const TuplePtr middle = pattern({freeName(), makeElem(4.0), makeElem(7.0), freeName()});
  EXPECT_EQ(members(balanced, middle), "[1, 4, 7, 8] [1, 4, 7, 9] [2, 4, 7, 8] [2, 4, 7, 9]");
  EXPECT_EQ(members(rightDeep, middle), members(balanced, middle));
  int64_t position = 0;
  auto it = balanced.begin(nullptr);
  // Walks all 2 * 3 * 2 * 2 = 24 members, checking that the running position is what each lookup
  // returns for both nestings.
  for (auto stop = balanced.end(nullptr); !(*it == *stop); it->next(), ++position) {
    TuplePtr member = it->current();
    EXPECT_EQ(balanced.indexOf(*member, 0), position);
    EXPECT_EQ(rightDeep.indexOf(*member, 0), position);
    EXPECT_EQ(balanced.memberAt(position)->toString(0, false), member->toString(0, false));
    EXPECT_EQ(MemberPositions(rightDeep).of(*member), position);
  }
  EXPECT_EQ(position, 24);
}

// Products of a hundred thousand factors, nested to the left and to the right;
// releasing them neither recurses nor allocates.
TEST(SetProdTest, ProductsNestedDeeplyAreUsedAndReleasedWithoutRecursion) {
  constexpr int kFactors = 100000;
  auto one = std::make_shared<SetRange>(1, 1, 1);
  auto two = std::make_shared<SetRange>(1, 2, 1);
  SetPtr leftDeep = two;
  SetPtr rightDeep = two;
  // Starts at 1 because `two` already is the first factor. `leftDeep` grows through its right
  // operand and `rightDeep` through its left, so both directions of descent are covered. All
  // factors but one have a single member, which keeps the count at 2 despite the depth.
  for (int i = 1; i < kFactors; ++i) {
    leftDeep = std::make_shared<SetProd>(one, leftDeep);
    rightDeep = std::make_shared<SetProd>(rightDeep, one);
  }
  for (const SetPtr& set : {leftDeep, rightDeep}) {
    EXPECT_EQ(set->dim(), kFactors);
    EXPECT_EQ(set->count(), 2);
    EXPECT_TRUE(set->isWellFormed());
    TuplePtr second = set->memberAt(1);
    EXPECT_EQ(set->indexOf(*second, 0), 1);
    EXPECT_EQ(MemberPositions(*set).of(*second), 1);
    int visits = 0;
    forEachMember(*set, nullptr, [&](const TuplePtr& member) {
      EXPECT_EQ(member->size(), size_t{kFactors});
      ++visits;
    });
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(set->begin(nullptr)->current()->size(), size_t{kFactors});
  }
  // The copies held by the loop's list are gone by now, so the resets drop the last references to
  // the outermost products and set off the whole chain of releases under the watch.
  qarn_test::AllocationWatch watch;
  leftDeep.reset();
  rightDeep.reset();
  watch.expectNone();
}

TEST(SetProdTest, SizesPastThirtyTwoBitsAreCountedOrRefused) {
  auto big = std::make_shared<SetRange>(1, 50000, 1);
  SetProd square(big, big);
  // 50000 * 50000 = 2500000000 exceeds the 32-bit maximum of 2147483647; the cast keeps the
  // expected value itself from overflowing.
  EXPECT_EQ(square.count(), int64_t{50000} * 50000);
  auto it = square.begin(nullptr);
  auto stop = square.end(nullptr);
  // The end iterator stands at the count, one past the last valid position, 2499999999.
  EXPECT_EQ(stop->position(), int64_t{2500000000});
  EXPECT_EQ(square.memberAt(int64_t{2499999999})->toString(0, false), "[50000, 50000]");

  auto huge = std::make_shared<SetRange>(-2000000000, 2000000000, 1);
  auto h2 = std::make_shared<SetProd>(huge, big);
  EXPECT_EQ(h2->count(), int64_t{4000000001} * 50000);
  // The range has 4000000001 members, so this product would need about 8e23, beyond 64 bits. It
  // must be refused at construction, before a wrapped count can be used.
  qarn_test::expectError([&] { SetProd(h2, huge); }, ErrorKind::OverflowError,
                         "set size too large: 200000000050000 x 4000000001 members");
}

// The grid the first keys run through: how many of them it holds, and
// where the last of those stands in it.
TEST(MemberPositionsTest, TheGridOfTheLeadingKeys) {
  const struct {
    const char* name;
    std::vector<std::vector<double>> keys;
    // How many leading keys are expected to form the grid. In "whole rows" four keys fill 2 by 2
    // and the lone {2, 1} is left out; in "a short row" the second row lacks a third key, so just
    // the first row's 3 count.
    int64_t members;
  } cases[] = {
      {"a run", {{0}, {1}, {2}, {3}}, 4},
      {"a run down by threes", {{9}, {6}, {3}, {0}, {-3}}, 5},
      {"a run with a gap", {{0}, {1}, {2}, {4}, {5}}, 3},
      {"a run that repeats", {{0}, {1}, {0}, {1}}, 2},
      {"one key twice", {{5}, {5}}, 1},
      {"whole rows", {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}}, 4},
      {"a short row", {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}}, 3},
      {"rows of one", {{0, 7}, {1, 7}, {2, 7}}, 3},
      {"three axes",
       {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 0, 1}, {2, 1, 0}, {2, 1, 1}},
       8},
      {"the last axis longer in the second row", {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}}, 4},
      {"not whole", {{0.5}, {1.5}}, 0},
      {"past 32 bits", {{3e9}, {3e9 + 1}}, 0},
      {"a run that leaves 32 bits", {{2147483646}, {2147483647}, {2147483648.0}}, 1},
      {"no keys", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With no keys there is no width to read, so one dimension is assumed.
    const size_t dim = c.keys.empty() ? 1 : c.keys[0].size();
    const MemberPositions grid = MemberPositions::ofLeadingKeys(
        c.keys.size(), dim,
        [&](size_t i, double* values) { std::copy(c.keys[i].begin(), c.keys[i].end(), values); });
    EXPECT_EQ(grid.count(), c.members);
    EXPECT_EQ(grid.empty(), c.members == 0);
    // Keys inside the grid must map back to their own index; keys beyond it are not looked up.
    for (int64_t i = 0; i < c.members; ++i)
      EXPECT_EQ(grid.of(c.keys[static_cast<size_t>(i)].data()), i);
  }
}

TEST(SetTextTest, DisplayAndDebugForms) {
  SetRange seven(1, 7, 1);
  // Display form stops after five members and then adds dots, even when the set has exactly five,
  // as the next line shows; four print without dots.
  EXPECT_EQ(seven.toString(0), "{1, 2, 3, 4, 5...}");
  EXPECT_EQ(SetRange(1, 5, 1).toString(0), "{1, 2, 3, 4, 5...}");
  EXPECT_EQ(SetRange(1, 4, 1).toString(0), "{1, 2, 3, 4}");
  // Passing 1 gives the debug form, which lists all seven members without shortening.
  EXPECT_EQ(SetRange(1, 7, 1).toString(1), "Range: |1|{1, 2, 3, 4, 5, 6, 7}");
  EXPECT_EQ(SetEmpty(1).toString(0), "{}");
}

}  // namespace
}  // namespace core
