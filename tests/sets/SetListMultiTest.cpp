/*
 * Checks the two sets that store their members, SetList for one component and SetMulti for
 * several, through construction, lookup, pattern iteration and the handling of repeats. A member's
 * position ties these together: indexOf, memberAt and the iterators must agree on it, and the
 * expected texts spell that order out. Several tests run at two sizes because a short list set is
 * scanned while a longer one uses a hash index, and both ways must give the same answers. Products
 * and ranges join in where their iterators or lookups rest on the stored sets.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "SetMembers.h"
#include "TestSupport.h"
#include "instance/ModelInstance.h"
#include "sets/SetAlgebra.h"
#include "sets/SetList.h"
#include "sets/SetMulti.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/Tuple.h"

namespace core {
namespace {

using qarn_test::freeName;
using qarn_test::num;
using qarn_test::str;
using qarn_test::tuple;

ListPtr elemList(std::vector<ElemPtr> elems) {
  auto list = std::make_shared<List>();
  for (auto& e : elems) list->append(List::kElem, e);
  return list;
}

ListPtr tupleList(std::vector<TuplePtr> tuples) {
  auto list = std::make_shared<List>();
  for (auto& t : tuples) list->append(List::kTuple, t);
  return list;
}

using qarn_test::members;

TEST(SetListTest, DuplicatePolicies) {
  qarn_test::VerbosityGuard verbose(1);
  ModelInstance instance;
  auto list = elemList({num(3), num(4), num(3)});
  // The three policies on 3, 4, 3: keeping gives three members, dropping gives two in silence,
  // reporting gives two and a warning.
  EXPECT_EQ(SetList(&instance, *list, kKeepDuplicates).count(), 3);
  EXPECT_EQ(members(SetList(&instance, *list, kDropDuplicates)), "[3] [4]");
  std::string err = qarn_test::captureStderr(
      [&] { EXPECT_EQ(SetList(&instance, *list, kDropDuplicates).count(), 2); });
  EXPECT_EQ(err, "");
  err = qarn_test::captureStderr(
      [&] { EXPECT_EQ(SetList(&instance, *list, kReportDuplicates).count(), 2); });
  EXPECT_EQ(err, "Warning: duplicate element 3when add it into set. discard.\n");
  err = qarn_test::captureStderr([&] {
    SetList(&instance, *elemList({str("a"), str("a")}), kReportDuplicates);
  });
  EXPECT_EQ(err, "");  // warning 164 is printed once until the counters are reset
  // The count that silences a repeated warning lives in the instance, not in the set, so it
  // outlasts the sets built above. After the reset the same input is told again, this time with
  // the text in quotes.
  instance.resetMessageCounts();
  err = qarn_test::captureStderr([&] {
    SetList(&instance, *elemList({str("a"), str("a")}), kReportDuplicates);
  });
  EXPECT_EQ(err, "Warning: duplicate element \"a\"when add it into set. discard.\n");
}

// Numbers and texts in one set are different members, whether the set is
// scanned or looked up by hash, and whatever shares a hash bucket.
TEST(SetListTest, NumbersAndTextsAreDifferentMembers) {
  // Numbers and texts alternate, so number i stands at position 2i and its text at 2i + 1: with 40
  // members, 7 is at 14 and "7" at 15.
  for (int size : {2, 40}) {
    std::vector<ElemPtr> elems;
    for (int i = 0; i < size / 2; ++i) {
      elems.push_back(num(i));
      elems.push_back(makeElem(std::to_string(i)));
    }
    // One repeat of each sort is added at the end. Both must be dropped, which leaves the count at
    // size and the earlier positions unmoved.
    elems.push_back(num(0));
    elems.push_back(str("0"));
    SetList set(nullptr, *elemList(elems), kDropDuplicates);
    EXPECT_EQ(set.count(), size) << size;
    for (int i = 0; i < size / 2; ++i) {
      EXPECT_EQ(set.indexOf(Tuple({num(i)}), 0), 2 * i) << size;
      EXPECT_EQ(set.indexOf(Tuple({makeElem(std::to_string(i))}), 0), 2 * i + 1) << size;
    }
    // This text is not the spelling of any number, so it must miss among members of both kinds.
    EXPECT_EQ(set.indexOf(Tuple({str("a")}), 0), -1) << size;
  }
}

TEST(SetListTest, IndexedAndScannedLookupsAgree) {
  std::vector<ElemPtr> elems;
  for (int i = 0; i < 40; ++i) elems.push_back(makeElem("s" + std::to_string(i)));
  SetList hashed(nullptr, *elemList(elems), kKeepDuplicates);
  // The index is there right after construction, even though keeping repeats needs no lookups
  // while building. The three-member set below has none.
  EXPECT_TRUE(hashed.hasIndex());
  EXPECT_TRUE(hashed.isWellFormed());
  for (int i = 0; i < 40; ++i) EXPECT_EQ(hashed.indexOf(Tuple({elems[size_t(i)]}), 0), i);
  EXPECT_EQ(hashed.indexOf(Tuple({str("s40")}), 0), -1);

  SetList scanned(nullptr, *elemList({num(5), num(6), num(7)}), kKeepDuplicates);
  EXPECT_FALSE(scanned.hasIndex());
  EXPECT_EQ(scanned.indexOf(Tuple({num(7)}), 0), 2);
  EXPECT_EQ(scanned.indexOf(Tuple({num(8)}), 0), -1);
}

// -0 is the member 0, found by either zero and held as 0, in a set small
// enough to be scanned and in one with a hash index.
TEST(SetListTest, MinusZeroIsTheMemberZero) {
  for (int size : {3, 20}) {
    // The two zeros come first and make one member, so the size + 1 elements leave size members.
    std::vector<ElemPtr> elems{num(-0.0), num(0)};
    for (int i = 1; i < size; ++i) elems.push_back(num(i));
    SetList set(nullptr, *elemList(elems), kDropDuplicates);
    EXPECT_EQ(set.count(), size);
    // The sign bit is asked for because -0 == 0 holds: a plain comparison would not show that the
    // member, given first as -0, is held as 0.
    EXPECT_FALSE(std::signbit(set.item(0)->asNumber())) << size;
    EXPECT_EQ(set.indexOf(Tuple({num(0)}), 0), 0) << size;
    EXPECT_EQ(set.indexOf(Tuple({num(-0.0)}), 0), 0) << size;
  }
}

// A key is found only as the member it is: a number next to a member is no
// member. -0 is found as the member 0, which it is not bit for bit: it is
// told that member, wherever the set holds its members' elements.
TEST(SetTest, DifferingMemberIsTheMemberAKeyMatchesWithoutBeingIt) {
  // This is the double next above 0.3, so the lookups at the end of the test show that not even a
  // neighbouring number matches.
  const double near = 0.30000000000000004;
  auto list = std::make_shared<SetList>(nullptr, *elemList({num(0.3), num(0)}), 0);
  auto multi = std::make_shared<SetMulti>(
      nullptr, *tupleList({tuple({str("a"), num(0)}), tuple({str("b"), num(0.7)})}), 0);
  auto product = std::make_shared<SetProd>(std::make_shared<SetRange>(1, 2, 1), list);
  auto range = std::make_shared<SetRange>(0, 2, 1);
  // One step above 1, for the opposite direction: here the key is the round number and the member
  // the near one.
  auto nearOne = std::make_shared<SetList>(nullptr, *elemList({num(1.0000000000000002)}), 0);
  const struct {
    const char* what;
    SetPtr set;
    TuplePtr key;
    double member;  // the number the member holds; NaN: no differing member
  } cases[] = {
      {"list", list, tuple({num(-0.0)}), 0},
      {"list, the member itself", list, tuple({num(0.3)}), NAN},
      {"multi", multi, tuple({str("a"), num(-0.0)}), 0},
      {"product", product, tuple({num(2), num(-0.0)}), 0},
      {"product, the member itself", product, tuple({num(2), num(0.3)}), NAN},
      {"range: computed members", range, tuple({num(-0.0)}), NAN},
  };
  // A key bit for bit equal to its member gives no differing member, and neither does a range,
  // even for -0. The list, the multi-column set and the product hand back the member that holds 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // differingMember takes the position from a lookup that succeeded, so a miss has to stop the
    // test first.
    const int64_t position = c.set->indexOf(*c.key, 0);
    ASSERT_GE(position, 0);
    const TuplePtr member = differingMember(*c.set, *c.key, position);
    if (std::isnan(c.member)) {
      EXPECT_FALSE(member);
      continue;
    }
    ASSERT_TRUE(member);
    EXPECT_TRUE(member->equals(*c.set->memberAt(position)));
    // The number under test is the last component in every case, also behind a text or a range
    // value.
    const double held = (*member)[member->size() - 1]->asNumber();
    // Bits are compared because == would accept -0 where the member 0 is expected.
    EXPECT_EQ(std::bit_cast<uint64_t>(held), std::bit_cast<uint64_t>(c.member));
  }
  EXPECT_EQ(list->indexOf(*tuple({num(near)}), 0), -1);
  EXPECT_EQ(multi->indexOf(*tuple({str("b"), num(0.7000000000000001)}), 0), -1);
  EXPECT_EQ(product->indexOf(*tuple({num(2), num(near)}), 0), -1);
  EXPECT_EQ(nearOne->indexOf(*tuple({num(1)}), 0), -1);
}

TEST(SetListTest, BuiltFromTuplesAndEntryKeys) {
  EXPECT_EQ(members(SetList(nullptr, *tupleList({tuple({str("x")}), tuple({str("y")})}), 0)),
            "[x] [y]");
  auto entries = std::make_shared<List>();
  // The set takes the key of an entry as its member; the entry's value plays no part.
  entries->append(List::kEntry, makeEntry(tuple({num(4)}), 1.0));
  entries->append(List::kEntry, makeEntry(tuple({num(5)}), 1.0));
  EXPECT_EQ(members(SetList(nullptr, *entries, 0)), "[4] [5]");
}

TEST(SetListTest, PatternsAndMembers) {
  SetList set(nullptr, *elemList({str("a"), str("b"), str("c")}), 0);
  // A fixed element selects its one member or, if absent, an empty run without an error. A free
  // name matches every member.
  EXPECT_EQ(members(set, tuple({str("b")})), "[b]");
  EXPECT_EQ(members(set, tuple({str("z")})), "");
  EXPECT_EQ(members(set, tuple({freeName()})), "[a] [b] [c]");
  EXPECT_EQ(set.memberAt(2)->toString(0, false), "c");
  auto it = set.begin(nullptr);
  EXPECT_NE(it->currentOrNull(), nullptr);
  it->next();
  it->next();
  // After two steps the iterator stands on c; reset must bring it back to the first member, not to
  // where it was last read.
  it->reset();
  EXPECT_EQ(it->current()->toString(0, false), "a");
}

TEST(SetMultiTest, MemberOrderFollowsColumnFirstAppearance) {
  SetMulti set(
      nullptr,
      *tupleList({tuple({str("b"), num(1)}), tuple({str("a"), num(2)}), tuple({str("b"), num(0)})}),
      0);
  EXPECT_TRUE(set.isWellFormed());
  // Each column ranks its values by first appearance, and members are sorted by those ranks. In
  // column one b comes before a, in column two 1 before 2 before 0, so [b, 1] precedes [b, 0]
  // although 0 is smaller.
  EXPECT_EQ(members(set), "[b, 1] [b, 0] [a, 2]");
  // Positions follow the sorted order, not the input: [a, 2] was given second but stands last, at
  // 2.
  EXPECT_EQ(set.indexOf(Tuple({str("a"), num(2)}), 0), 2);
  // Both values occur in their columns, but never together, so knowing each value is not enough.
  // In the next line c is missing from its column altogether.
  EXPECT_EQ(set.indexOf(Tuple({str("a"), num(1)}), 0), -1);
  EXPECT_EQ(set.indexOf(Tuple({str("c"), num(1)}), 0), -1);
  EXPECT_EQ(set.memberAt(1)->toString(0, false), "[b, 0]");

  EXPECT_EQ(members(set, tuple({str("b"), freeName()})), "[b, 1] [b, 0]");
  // The fixed column is not the leading one, so its matches need not lie side by side in member
  // order.
  EXPECT_EQ(members(set, tuple({freeName(), num(2)})), "[a, 2]");
  EXPECT_EQ(members(set, tuple({str("c"), freeName()})), "");
  // With every column fixed the pattern works as a membership test and gives one member or none.
  EXPECT_EQ(members(set, tuple({str("a"), num(1)})), "");
  EXPECT_EQ(members(set, tuple({str("b"), num(0)})), "[b, 0]");
}

TEST(SetMultiTest, DuplicateTuples) {
  qarn_test::VerbosityGuard verbose(1);
  ModelInstance instance;
  auto list =
      tupleList({tuple({num(1), num(2)}), tuple({num(3), num(4)}), tuple({num(1), num(2)})});
  std::string err = qarn_test::captureStderr([&] {
    SetMulti set(&instance, *list, kReportDuplicates);
    EXPECT_EQ(members(set), "[1, 2] [3, 4]");
  });
  EXPECT_EQ(err, "Warning: duplicate element [1, 2] for set rejected.\n");
  SetMulti kept(&instance, *list, kKeepDuplicates);
  // Kept repeats have equal ranks in every column, so they end up side by side although [3, 4] was
  // given between them.
  EXPECT_EQ(members(kept), "[1, 2] [1, 2] [3, 4]");
}

TEST(SetMultiTest, BadMemberListsAreRefused) {
  // The first tuple sets the dimension, and the message names it before the size that differs.
  auto mixedSizes = tupleList({tuple({num(1), num(2)}), tuple({num(1), num(2), num(3)})});
  qarn_test::expectError([&] { SetMulti(nullptr, *mixedSizes, 0); }, ErrorKind::ValueError,
                         "different dimension tuples in set initialisation, 2 vs. 3");
  // One-component tuples belong in a SetList, and bare elements are refused even before their
  // number could matter.
  EXPECT_THROW(SetMulti(nullptr, *tupleList({tuple({num(1)})}), 0), Exception);
  EXPECT_THROW(SetMulti(nullptr, *elemList({num(1)}), 0), Exception);
}

// Every pattern of fixed and free columns selects exactly the members a full
// scan would select, in member order; lookups agree with positions.
TEST(SetMultiTest, PatternsAgreeWithAFilteredScan) {
  // The seed is fixed and the draws inside the braces run left to right, so each run tests the
  // same tuples.
  std::mt19937 random(7);
  std::vector<TuplePtr> tuples;
  // The ranges allow 6 * 5 * 4 = 120 different tuples, so 300 draws are sure to contain repeats,
  // which the set then drops.
  for (int k = 0; k < 300; ++k)
    tuples.push_back(tuple(
        {num(random() % 6), makeElem("v" + std::to_string(random() % 5)), num(random() % 4)}));
  SetMulti set(nullptr, *tupleList(tuples), kDropDuplicates);
  std::vector<TuplePtr> all;
  forEachMember(set, nullptr, [&](const TuplePtr& m) { all.push_back(m); });
  ASSERT_EQ(int64_t(all.size()), set.count());
  // The later comparison takes this scan as its reference, so its order is first tied to the
  // positions lookups give.
  for (size_t p = 0; p < all.size(); ++p) ASSERT_EQ(set.indexOf(*all[p], 0), int64_t(p));

  // Four choices per column make 64 patterns. The last choice in each column, 9, none or 7, lies
  // outside the values drawn, so patterns that match nothing are covered too.
  std::vector<std::vector<ElemPtr>> choices = {{freeName(), num(0), num(3), num(9)},
                                               {freeName(), str("v1"), str("v4"), str("none")},
                                               {freeName(), num(1), num(2), num(7)}};
  for (const auto& a : choices[0])
    for (const auto& b : choices[1])
      for (const auto& c : choices[2]) {
        TuplePtr pattern = tuple({a, b, c});
        std::string expected;
        for (const TuplePtr& m : all) {
          bool match = true;
          // A name in the pattern is a free column and matches anything; a fixed one is compared
          // by the same rule as set members.
          for (size_t i = 0; i < 3; ++i)
            if (!(*pattern)[i]->isName() && compareElems(*(*pattern)[i], *(*m)[i]) != 0)
              match = false;
          if (!match) continue;
          if (!expected.empty()) expected += " ";
          expected += m->toString(1, false);
        }
        ASSERT_EQ(members(set, pattern), expected) << pattern->toString(1, false);
      }
}

TEST(SetMultiTest, FilteredIteratorsResetAndCountForProducts) {
  SetMulti set(nullptr,
               *tupleList({tuple({num(1), num(1), num(5)}), tuple({num(2), num(1), num(6)}),
                           tuple({num(1), num(2), num(5)}), tuple({num(3), num(1), num(5)})}),
               0);
  TuplePtr pattern = tuple({freeName(), num(1), num(5)});  // two fixed, not leading
  auto it = set.begin(pattern);
  // rangeEnd counts the matches, not positions in the set: [1, 1, 5] and [3, 1, 5] stand at 0 and
  // 3 among the four members, yet the end is 2.
  EXPECT_EQ(it->rangeEnd(), 2);
  EXPECT_EQ(it->current()->toString(0, false), "[1, 1, 5]");
  it->next();
  EXPECT_EQ(it->current()->toString(0, false), "[3, 1, 5]");
  it->reset();
  EXPECT_EQ(it->current()->toString(0, false), "[1, 1, 5]");
  // currentOrNull answers null here although current() has just given a member, so null from this
  // iterator does not mean that it has run out.
  EXPECT_EQ(it->currentOrNull(), nullptr);

  auto product = std::make_shared<SetProd>(
      std::make_shared<SetRange>(1, 2, 1),
      std::make_shared<SetMulti>(
          nullptr,
          *tupleList({tuple({num(1), num(1), num(5)}), tuple({num(2), num(1), num(6)}),
                      tuple({num(3), num(1), num(5)})}),
          0));
  // The product splits the pattern by component: the first name goes to the range, the other three
  // columns to the multi-column set. Two range values times two matches give four members, the
  // last factor moving fastest.
  EXPECT_EQ(members(*product, tuple({freeName(), freeName(), num(1), num(5)})),
            "[1, 1, 1, 5] [1, 3, 1, 5] [2, 1, 1, 5] [2, 3, 1, 5]");
}

TEST(SetIteratorTest, PeekRefillsOneTupleButNeverOneThatWasKept) {
  // Products over ranges, list sets of strings and multi-column sets: peek
  // must give the members current() gives, and a member or element kept from
  // an earlier step must not change when the iterator moves on.
  auto words = std::make_shared<SetList>(nullptr, *elemList({str("a"), str("b"), str("c")}), 0);
  auto pairs = std::make_shared<SetMulti>(
      nullptr, *tupleList({tuple({num(1), str("x")}), tuple({num(2), str("y")})}), 0);
  auto range = std::make_shared<SetRange>(1, 3, 1);
  const SetPtr sets[] = {
      range,
      std::make_shared<SetProd>(range, range),
      std::make_shared<SetProd>(words, std::make_shared<SetProd>(range, pairs)),
      std::make_shared<SetProd>(pairs, words),
  };
  for (const SetPtr& set : sets) {
    // A first pass records the texts through current(); the second pass walks afresh with peek()
    // and is measured against them.
    std::vector<std::string> expected;
    for (auto it = set->begin(nullptr), stop = set->end(nullptr); !(*it == *stop); it->next())
      expected.push_back(it->current()->toString(1, false));

    std::vector<TuplePtr> keptTuples;
    std::vector<ElemPtr> keptElems;
    size_t step = 0;
    for (auto it = set->begin(nullptr), stop = set->end(nullptr); !(*it == *stop); it->next()) {
      // This is a reference to the iterator's own pointer. Pushing it into keptTuples copies the
      // pointer and gives the tuple a second owner, which must stop the next step from refilling
      // it.
      const TuplePtr& member = it->peek();
      ASSERT_TRUE(member);
      ASSERT_LT(step, expected.size());
      EXPECT_EQ(member->toString(1, false), expected[step]) << set->toString(1);
      // Alternating the two gives the iterator both situations: a tuple still held outside, and
      // one free for reuse whose first element is held.
      if (step % 2 == 0) keptTuples.push_back(member);   // every other tuple kept whole
      else keptElems.push_back((*member)[0]);              // of the others, their first element
      ++step;
    }
    EXPECT_EQ(step, expected.size());
    // The texts are compared after the walk has ended, so a tuple overwritten at any later step
    // would show. Kept tuple k came from step 2k.
    for (size_t k = 0; k < keptTuples.size(); ++k)
      EXPECT_EQ(keptTuples[k]->toString(1, false), expected[2 * k]) << set->toString(1);
    for (size_t k = 0; k < keptElems.size(); ++k) {
      const std::string& whole = expected[2 * k + 1];
      // Kept element k came from step 2k + 1. Its text runs from behind the opening bracket to the
      // first comma, or to the closing bracket for a single component: [2, 1] gives 2.
      const std::string first = whole.substr(1, whole.find_first_of(",]") - 1);
      EXPECT_EQ(keptElems[k]->toString(false), first) << set->toString(1);
    }
  }
}

}  // namespace
}  // namespace core
