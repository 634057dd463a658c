// The sets of table keys: each key once by the one key rule, whatever the
// order keys come in; keys of the wrong size and NaN keys refused; repeats
// told through the warning sink; and the member table beneath list sets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "SetMembers.h"
#include "TestSupport.h"
#include "sets/KeySetBuilder.h"
#include "sets/MemberTable.h"
#include "sets/SetList.h"
#include "values/Elem.h"
#include "values/Exception.h"
#include "values/Tuple.h"
#include "values/WarningSink.h"

namespace core {
namespace {

using qarn_test::num;
using qarn_test::str;

// A warning gate that lets nothing through after the first occurrence.
struct ClosedGate final : WarningSink {
  bool shouldReport(int32_t) override { return false; }
};

std::string rowPlace(size_t row) { return "row " + std::to_string(row + 1); }

// Adds one-component keys in order; answers the rows dropped.
std::vector<size_t> addKeys(KeySetBuilder& keys, const std::vector<ElemPtr>& components) {
  for (size_t row = 0; row < components.size(); ++row) keys.add({&components[row], 1}, row);
  return keys.droppedRows();
}

// Keys told apart by the one rule, in any order: a repeat is found whether
// the member it repeats came while keys rose (and no lookup was made) or
// after; -0 is 0; near numbers and a number beside a text are other keys.
TEST(KeySetBuilderTest, EachKeyOnceInAnyOrder) {
  const struct {
    const char* what;
    std::vector<ElemPtr> keys;
    std::vector<size_t> dropped;
  } cases[] = {
      {"rising", {num(1), num(2), num(3)}, {}},
      {"a repeat of a rising member", {num(1), num(2), num(3), num(1)}, {3}},
      {"repeats after the order broke", {num(3), num(1), num(2), num(3), num(1)}, {3, 4}},
      {"-0 is 0", {num(0), num(-0.0), num(-0.0)}, {1, 2}},
      {"near numbers", {num(0.3), num(0.1 + 0.2), num(1e15), num(1000000000000000.1)}, {}},
      {"tiny numbers", {num(3e-17), num(4.4000000000000005e-16), num(3e-17)}, {2}},
      {"a number beside a text", {num(7), str("a"), num(13), str("7"), str("a"), num(7)}, {4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeySetBuilder keys(nullptr, 1, c.keys.size(), rowPlace);
    EXPECT_EQ(addKeys(keys, c.keys), c.dropped);
    SetPtr set = keys.build();
    ASSERT_EQ(set->count(), static_cast<int64_t>(c.keys.size() - c.dropped.size()));
    // Every key finds its member, the first of its equals.
    for (const ElemPtr& key : c.keys) {
      const int64_t position = set->indexOf(Tuple({key}), 0);
      ASSERT_GE(position, 0) << key->toString(true);
      EXPECT_EQ(compareElems(*set->memberAt(position)->get(0), *key), 0);
    }
  }
}

// Many shuffled keys with every tenth given again: the list set's own index,
// entered as lookups need it, tells each repeat, and later lookups use it.
TEST(KeySetBuilderTest, ShuffledKeysUseTheSetsOwnIndex) {
  std::vector<ElemPtr> components;
  for (int i = 0; i < 5000; ++i) components.push_back(num(i));
  std::mt19937 random(7);
  std::shuffle(components.begin(), components.end(), random);
  for (int i = 0; i < 500; ++i) components.push_back(components[static_cast<size_t>(i * 10)]);
  KeySetBuilder keys(nullptr, 1, components.size(), rowPlace);
  EXPECT_EQ(addKeys(keys, components).size(), 500u);
  SetPtr set = keys.build();
  ASSERT_EQ(set->count(), 5000);
  const auto& list = static_cast<const SetList&>(*set);
  EXPECT_TRUE(list.hasIndex());
  for (size_t p = 0; p < 5000; ++p)
    EXPECT_EQ(list.find(*components[p]), static_cast<int64_t>(p));
  EXPECT_EQ(list.find(*num(5000)), -1);
}

TEST(KeySetBuilderTest, KeysOfTheWrongSizeOrWithANanAreRefused) {
  const ElemPtr nan = num(std::numeric_limits<double>::quiet_NaN());
  const std::vector<ElemPtr> pair{num(3), num(9)};
  KeySetBuilder single(nullptr, 1, 4, rowPlace);
  const ElemPtr one = num(1);
  single.add({&one, 1}, 0);
  // The size is checked first: [1, 9] is no repeat of 1.
  qarn_test::expectError([&] { single.add(std::vector<ElemPtr>{num(1), num(9)}, 1); },
                         ErrorKind::IndexError,
                         "index tuple [1, 9] has wrong dimension 2, expected 1");
  qarn_test::expectError([&] { single.add(std::vector<ElemPtr>{}, 1); }, ErrorKind::ValueError,
                         "set member without components");
  qarn_test::expectError([&] { single.add({&nan, 1}, 2); }, ErrorKind::ValueError,
                         "key of row 3 is NaN");
  // The first key too, which rises above no other.
  KeySetBuilder first(nullptr, 1, 2, rowPlace);
  qarn_test::expectError([&] { first.add({&nan, 1}, 0); }, ErrorKind::ValueError,
                         "key of row 1 is NaN");

  KeySetBuilder multi(nullptr, 2, 4, rowPlace);
  multi.add(pair, 0);
  qarn_test::expectError([&] { multi.add(std::vector<ElemPtr>{num(1)}, 1); }, ErrorKind::ValueError,
                         "different dimension tuples in set initialisation, 2 vs. 1");
  qarn_test::expectError([&] { multi.add(std::vector<ElemPtr>{num(1), nan}, 3); },
                         ErrorKind::ValueError, "key of row 4 is NaN");
  EXPECT_FALSE(multi.add(pair, 2));
  EXPECT_EQ(multi.build()->count(), 1);
}

// The first repeat is told whatever the gate says; the others, held back by
// the gate, are counted at the end.
TEST(KeySetBuilderTest, TheFirstRepeatIsToldAndTheOthersCounted) {
  ClosedGate gate;
  KeySetBuilder keys(&gate, 2, 5, rowPlace);
  const std::vector<ElemPtr> chair{str("chair"), num(1)};
  const std::string told = qarn_test::captureStderr([&] {
    for (size_t row = 0; row < 4; ++row) keys.add(chair, row);
    keys.build();
  });
  EXPECT_EQ(told,
            "Warning: duplicate element [chair, 1] for set rejected.\n"
            "  row 2 repeats an earlier key; the values given first are kept\n"
            "Warning: 2 more duplicate key(s) discarded; the values given first are kept.\n");
  EXPECT_EQ(keys.droppedRows(), (std::vector<size_t>{1, 2, 3}));
}

// Members entered in any order, several under one hash, are found by the
// hash and the set's own test, through every growth of the table, also one
// for a member number beyond the room reserved.
TEST(MemberTableTest, FindsEachMemberThroughGrowth) {
  MemberTable table;
  EXPECT_EQ(table.find(5, [](uint32_t) { return true; }), -1);
  const auto hashOf = [](size_t member) { return static_cast<uint32_t>(member % 97); };
  table.reserve(100, hashOf);
  for (size_t member = 0; member < 3000; ++member) table.enter(hashOf(member), member, hashOf);
  table.enter(hashOf(100000), 100000, hashOf);
  EXPECT_EQ(table.size(), 3001u);
  for (size_t member = 0; member < 3000; ++member) {
    const auto same = [&](uint32_t m) { return m == member; };
    ASSERT_EQ(table.find(hashOf(member), same), static_cast<int64_t>(member));
  }
  EXPECT_EQ(table.find(hashOf(100000), [](uint32_t m) { return m == 100000; }), 100000);
  EXPECT_EQ(table.find(3, [](uint32_t) { return false; }), -1);
  // findOrEnter answers the member found, or enters the new one.
  EXPECT_EQ(table.findOrEnter(hashOf(42), 3000, [](uint32_t m) { return m == 42; }, hashOf), 42);
  EXPECT_EQ(table.findOrEnter(hashOf(100001), 100001, [](uint32_t) { return false; }, hashOf), -1);
  EXPECT_EQ(table.find(hashOf(100001), [](uint32_t m) { return m == 100001; }), 100001);
  table.release();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.find(7, [](uint32_t) { return true; }), -1);
}

}  // namespace
}  // namespace core
