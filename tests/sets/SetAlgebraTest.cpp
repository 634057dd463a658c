/*
 * Builds small sets from literal lists and checks what the set operations make of them: the kind
 * of set chosen, the members and their order, the dimension an empty result keeps, and the
 * requests that are refused. Results are often compared as toString texts, so a change of member
 * order or text format also breaks tests about other things. The operations run with a null
 * instance except in the subset tests, where a warning is read back from stderr. The last test
 * turns to IdxSet, which holds an index pattern beside a set.
 */
#include <gtest/gtest.h>

#include "SetMembers.h"
#include "TestSupport.h"
#include "instance/ModelInstance.h"
#include "sets/IdxSet.h"
#include "sets/SetAlgebra.h"
#include "sets/SetList.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/Tuple.h"

namespace core {
namespace {

using qarn_test::num;
using qarn_test::str;
using qarn_test::tuple;

// Give at least one value: the first test below shows makeSetFromList throwing on an empty list.
SetPtr numberSet(std::initializer_list<double> values) {
  auto list = std::make_shared<List>();
  for (double v : values) list->append(List::kElem, num(v));
  return makeSetFromList(nullptr, list, kDropDuplicates);
}

SetPtr tupleSet(std::vector<TuplePtr> tuples) {
  auto list = std::make_shared<List>();
  for (auto& t : tuples) list->append(List::kTuple, t);
  return makeSetFromList(nullptr, list, kDropDuplicates);
}

// Format 0 writes neither the kind prefix nor quotes around texts; format 1, used further down,
// writes both.
std::string text(const SetPtr& set) { return set->toString(0); }

TEST(SetAlgebraTest, MakeSetFromListPicksTheKind) {
  EXPECT_EQ(numberSet({1, 2})->kind(), SetKind::List);
  // The number of components picks the kind, not the form of the list item: a one-component tuple
  // gives List like a bare element, two components give Multi.
  EXPECT_EQ(tupleSet({tuple({num(1)})})->kind(), SetKind::List);
  EXPECT_EQ(tupleSet({tuple({num(1), num(2)})})->kind(), SetKind::Multi);
  auto entries = std::make_shared<List>();
  entries->append(List::kEntry, makeEntry(tuple({str("a"), num(1)}), 1.0));
  EXPECT_EQ(makeSetFromList(nullptr, entries, 0)->toString(0), "{[a, 1]}");
  EXPECT_THROW(makeSetFromList(nullptr, std::make_shared<List>(), 0), std::runtime_error);
}

TEST(SetAlgebraTest, SetTexts) {
  EXPECT_EQ(text(numberSet({1, 2, 3})), "{1, 2, 3}");
  // The dots come with the fifth member whether or not more follow: seven members and exactly five
  // give the same text, four give no dots.
  EXPECT_EQ(text(std::make_shared<SetRange>(1, 7, 1)), "{1, 2, 3, 4, 5...}");
  EXPECT_EQ(text(numberSet({1, 2, 3, 4, 5})), "{1, 2, 3, 4, 5...}");
  EXPECT_EQ(text(numberSet({1, 2, 3, 4})), "{1, 2, 3, 4}");
  EXPECT_EQ(text(tupleSet({tuple({str("a"), num(1)}), tuple({str("b"), num(2)})})),
            "{[a, 1], [b, 2]}");
  EXPECT_EQ(text(std::make_shared<SetEmpty>(1)), "{}");
  auto xy = std::make_shared<List>();
  xy->append(List::kElem, str("x"));
  xy->append(List::kElem, str("y"));
  EXPECT_EQ(makeSetFromList(nullptr, xy, 0)->toString(1), "List: |1|{\"x\", \"y\"}");
  EXPECT_EQ(tupleSet({tuple({str("b"), num(1)})})->toString(1), "Multi: |2|{[\"b\", 1]}");
}

TEST(SetAlgebraTest, CombiningOperations) {
  SetPtr a = numberSet({1, 2});
  SetPtr b = numberSet({2, 3});
  EXPECT_EQ(text(setUnion(nullptr, a, b)), "{1, 2, 3}");
  EXPECT_EQ(text(setIntersection(nullptr, a, b)), "{2}");
  EXPECT_EQ(text(setMinus(nullptr, a, b)), "{1}");
  EXPECT_EQ(text(setSymmetricDifference(nullptr, a, b)), "{1, 3}");

  SetPtr none = setIntersection(nullptr, numberSet({1}), numberSet({2}));
  EXPECT_EQ(none->kind(), SetKind::Empty);
  EXPECT_EQ(none->dim(), 1);
  SetPtr empties = setUnion(nullptr, std::make_shared<SetEmpty>(2), std::make_shared<SetEmpty>(2));
  EXPECT_EQ(empties->kind(), SetKind::Empty);
  EXPECT_EQ(empties->dim(), 2);
  // A left operand of dimension 0 does not pass its 0 on: the result takes dimension 1 from the
  // right operand.
  EXPECT_EQ(setMinus(nullptr, std::make_shared<SetEmpty>(0), numberSet({1}))->dim(), 1);

  SetPtr left = tupleSet({tuple({str("b"), num(1)})});
  SetPtr right = tupleSet({tuple({str("a"), num(2)}), tuple({str("b"), num(0)})});
  // The members are grouped by first component in order of first appearance. The operands give b,
  // a, b, so [b, 0] moves up beside [b, 1], ahead of [a, 2].
  EXPECT_EQ(text(setUnion(nullptr, left, right)), "{[b, 1], [b, 0], [a, 2]}");
  // Ranges and products answer membership arithmetically.
  EXPECT_EQ(text(setIntersection(nullptr, std::make_shared<SetRange>(1, 10, 1), b)), "{2, 3}");
}

// The kinds each component holds, which tell sets of numbers and texts
// (meeting every key) from sets of one kind.
TEST(SetAlgebraTest, TheKindsOfEachComponent) {
  const uint32_t number = kindBit(ElemKind::Number);
  // This local hides the helper text() for the rest of the test, which is why the trace below
  // calls toString directly.
  const uint32_t text = kindBit(ElemKind::String);
  SetPtr mixed = tupleSet({tuple({str("a")}), tuple({num(1)})});
  SetPtr pairs = tupleSet({tuple({str("a"), num(1)}), tuple({str("b"), num(2)})});
  SetPtr range = std::make_shared<SetRange>(1, 3, 1);
  // Nested products count their components straight through: one of range, two of pairs, one of
  // mixed, so mixed answers at index 3.
  SetPtr product = std::make_shared<SetProd>(std::make_shared<SetProd>(range, pairs), mixed);
  const struct {
    SetPtr set;
    std::vector<uint32_t> kinds;
  } cases[] = {
      {numberSet({1, 2}), {number}},
      {mixed, {number | text}},
      {pairs, {text, number}},
      {range, {number}},
      {product, {number, text, number, number | text}},
      {std::make_shared<SetEmpty>(2), {0, 0}},
      {std::make_shared<SetProd>(range, std::make_shared<SetEmpty>(1)), {0, 0}},
  };
  // The empty cases expect 0 everywhere: a product with an empty factor has no members, so even
  // its range component reports no kind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set->toString(1));
    for (size_t i = 0; i < c.kinds.size(); ++i)
      EXPECT_EQ(c.set->componentKinds(static_cast<int32_t>(i)), c.kinds[i]) << i;
  }
  // Two masks conflict when both are non-zero and share no bit. A mask of 0, as an empty set
  // gives, conflicts with nothing here.
  EXPECT_TRUE(kindsConflict(number, text));
  EXPECT_FALSE(kindsConflict(number, number));
  EXPECT_FALSE(kindsConflict(number | text, text));
  EXPECT_FALSE(kindsConflict(0, text));
}

TEST(SetAlgebraTest, Projection) {
  SetPtr set = tupleSet({tuple({num(1), str("x")}), tuple({num(2), str("x")})});
  // The projection tuple holds component numbers counted from 1. Both members project to x, so the
  // repeat falls away and a one-component List remains.
  SetPtr second = setProject(nullptr, set, Tuple({num(2)}));
  EXPECT_EQ(second->kind(), SetKind::List);
  EXPECT_EQ(text(second), "{x}");
  EXPECT_EQ(text(setProject(nullptr, set, Tuple({num(2), num(1)}))), "{[x, 1], [x, 2]}");
  // Without members the dimension comes from the length of the projection tuple, here 2, though
  // component 1 is named twice.
  EXPECT_EQ(setProject(nullptr, std::make_shared<SetEmpty>(2), Tuple({num(1), num(1)}))->dim(), 2);
  EXPECT_THROW(setProject(nullptr, set, Tuple({num(3)})), Exception);
}

TEST(SetAlgebraTest, SubsetTests) {
  qarn_test::VerbosityGuard verbose(1);
  ModelInstance instance;
  SetPtr one = numberSet({1});
  SetPtr pairs = tupleSet({tuple({num(1), num(2)})});
  // An empty set is a subset whatever its dimension, 3 against 1 here; the dimension warning below
  // comes from two sets that have members.
  EXPECT_TRUE(setIsSubset(&instance, std::make_shared<SetEmpty>(3), one));
  std::string err =
      qarn_test::captureStderr([&] { EXPECT_FALSE(setIsSubset(&instance, one, pairs)); });
  EXPECT_EQ(err,
            "Warning: comparison of different dimension sets.\nList: |1|{1}\nMulti: |2|{[1, 2]}\n");

  EXPECT_TRUE(setEquals(&instance, std::make_shared<SetEmpty>(1), std::make_shared<SetEmpty>(2)));
  SetPtr a = numberSet({1, 2});
  EXPECT_FALSE(setIsProperSubset(&instance, a, a));
  EXPECT_TRUE(setIsProperSubset(&instance, one, a));
  EXPECT_TRUE(setEquals(&instance, a, numberSet({2, 1})));
  EXPECT_FALSE(setIsSubset(&instance, a, one));
  // The left set is the smaller one, so counts cannot settle this: 5 has to be looked up and
  // missed.
  EXPECT_FALSE(setIsSubset(&instance, numberSet({1, 5}), numberSet({1, 2, 3})));
}

TEST(SetAlgebraTest, SubsetsComeInTheirEnumerationOrder) {
  SetPtr set = numberSet({10, 20, 30, 40});
  ListPtr output;
  int64_t counter = 5;
  // The counter is read and advanced: the subsets take the numbers 5 to 10, and 11 is left as the
  // next free one. A null output list is created by the call.
  setSubsets(nullptr, set, 2, output, counter);
  ASSERT_EQ(output->size(), 6u);
  EXPECT_EQ(counter, 11);
  EXPECT_TRUE(output->isEntryList());
  EXPECT_EQ(output->toString(false, 1),
            "[5] -> List: |1|{20, 10}[6] -> List: |1|{30, 10}[7] -> List: |1|{40, 10}"
            "[8] -> List: |1|{30, 20}[9] -> List: |1|{40, 20}[10] -> List: |1|{40, 30}");

  // The power set: size 0 first, on an empty output, then every size.
  ListPtr power;
  int64_t numbered = 0;
  // Repeated calls append to one list and go on numbering: 1 + 4 + 6 + 4 + 1 = 16 subsets.
  for (uint32_t k = 0; k <= 4; ++k) setSubsets(nullptr, set, k, power, numbered);
  EXPECT_EQ(power->size(), 16u);
  EXPECT_EQ(std::get<EntryPtr>(power->front())->asSet()->kind(), SetKind::Empty);
  EXPECT_EQ(std::get<EntryPtr>(power->back())->asSet()->count(), 4);

  SetPtr pairs = tupleSet({tuple({num(1), num(2)}), tuple({num(3), num(4)})});
  ListPtr both;
  int64_t c = 0;
  setSubsets(nullptr, pairs, 2, both, c);
  // The subset lists its members in multi-column order, not in collection order.
  EXPECT_EQ(std::get<EntryPtr>(both->front())->asSet()->toString(0), "{[3, 4], [1, 2]}");
}

TEST(SetAlgebraTest, SubsetEnumerationsTooLargeToBuildAreRefused) {
  SetPtr big = std::make_shared<SetRange>(1, 40, 1);
  ListPtr output;
  int64_t counter = 0;
  EXPECT_THROW(setSubsets(nullptr, big, 0, output, counter), Exception);
  EXPECT_EQ(output, nullptr);
  // Choosing 20 of 40 would give about 138 billion subsets, while choosing 2 gives 40 * 39 / 2 =
  // 780.
  EXPECT_THROW(setSubsets(nullptr, big, 20, output, counter), Exception);
  setSubsets(nullptr, big, 2, output, counter);  // 780 subsets are fine
  EXPECT_EQ(counter, 780);
  try {
    // About 500 billion pairs. ADD_FAILURE is reached if nothing is thrown, and the handler then
    // checks the kind of the error.
    setSubsets(nullptr, std::make_shared<SetRange>(1, 1000000, 1), 2, output, counter);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.kind(), static_cast<int32_t>(ErrorKind::MemoryError));
  }
}

TEST(IdxSetTest, KeepsItsOwnPatternTuple) {
  TuplePtr pattern = tuple({makeElem(std::string_view("i")), num(2)});
  SetPtr set = std::make_shared<SetPseudo>();
  IdxSet idx(pattern, set, nullptr, false);
  // Pointers are compared to show a shallow copy: the tuple is a new object, its elements are
  // shared with the caller's.
  EXPECT_NE(idx.pattern.get(), pattern.get());
  EXPECT_EQ((*idx.pattern)[0].get(), (*pattern)[0].get());
  EXPECT_EQ(idx.set, set);
  EXPECT_FALSE(idx.whole);
  IdxSet pseudo(nullptr, set, nullptr, true);
  // A null pattern becomes an empty tuple, so the field can be dereferenced in either case.
  EXPECT_TRUE(pseudo.pattern->empty());
}

}  // namespace
}  // namespace core
