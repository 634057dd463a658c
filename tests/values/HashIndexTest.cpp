/*
 * Exercises a chained hash index that holds one kind of item, chosen with a starting capacity at
 * construction. The capacity picks a prime number of buckets. An item's hash modulo that count
 * picks its bucket, and a lookup compares only with the items there. Small capacities are used on
 * purpose in several tests, so that different items share a bucket and the comparison has to tell
 * them apart. The keys looked up are mostly built afresh, which shows that matching goes by value.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "TestSupport.h"
#include "algebra/Mono.h"
#include "algebra/Var.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/HashIndex.h"
#include "values/Tuple.h"

namespace core {
namespace {

TuplePtr tupleOf(std::vector<ElemPtr> elems) { return std::make_shared<Tuple>(std::move(elems)); }

TEST(HashIndexTest, BucketCountIsTheFirstTablePrimeNotBelowTheCapacity) {
  // A capacity equal to a table prime keeps it, and one more moves to the next: 53 gives 53, 54
  // gives 103. 50000017 is the ceiling, so larger capacities share its buckets and get longer
  // chains.
  struct {
    uint64_t capacity;
    uint64_t buckets;
  } cases[] = {{0, 53},
               {53, 53},
               {54, 103},
               {1010, 5003},
               {10000000, 10000019},
               {50000017, 50000017},
               {50000018, 50000017},
               {UINT32_MAX, 50000017}};
  for (const auto& c : cases) {
    EXPECT_EQ(HashIndex::bucketCountFor(c.capacity), c.buckets) << c.capacity;
    EXPECT_EQ(HashIndex(HashItemKind::Tuple, c.capacity).bucketCount(), c.buckets);
  }
}

TEST(HashIndexTest, EmptyIndexFindsNothing) {
  // Capacity 0 still gives 53 buckets, so lookups need no special case for an empty index. Lookups
  // for other item kinds are asked here too.
  HashIndex index(HashItemKind::Entry, 0);
  auto key = tupleOf({makeElem(1.0)});
  EXPECT_FALSE(index.containsTuple(key));
  EXPECT_FALSE(index.containsKey(key));
  EXPECT_EQ(index.findEntry(key), nullptr);
  EXPECT_EQ(index.findElem(makeElem(1.0)), -1);
  EXPECT_FALSE(index.containsNumber(1.0));
  EXPECT_EQ(index.itemCount(), 0);
}

TEST(HashIndexTest, DuplicatesAreStoredAndTheFirstOneAnswers) {
  HashIndex tuples(HashItemKind::Tuple, 10);
  auto t = tupleOf({makeElem(std::string("a")), makeElem(2.0)});
  tuples.addTuple(t);
  tuples.addTuple(makeTuple(*t));
  EXPECT_EQ(tuples.itemCount(), 2);
  EXPECT_TRUE(tuples.containsTuple(tupleOf({makeElem(std::string("a")), makeElem(2.0)})));
  EXPECT_FALSE(tuples.containsTuple(tupleOf({makeElem(std::string("a")), makeElem(3.0)})));

  HashIndex elems(HashItemKind::Elem, 10);
  // The number beside the element is what findElem returns. With 4 stored before 9 under equal
  // keys, 4 must come back.
  elems.addElem(makeElem(std::string("x")), 4);
  elems.addElem(makeElem(std::string("x")), 9);
  EXPECT_EQ(elems.findElem(makeElem(std::string("x"))), 4);
  EXPECT_EQ(elems.findElem(makeElem(std::string("y"))), -1);
}

TEST(HashIndexTest, NumbersAreFoundOnlyInTheirOwnBucket) {
  HashIndex index(HashItemKind::Number, 0);
  index.addNumber(1.0);
  index.addNumber(-0.0);
  index.addNumber(2e-16);
  EXPECT_TRUE(index.containsNumber(1.0));
  EXPECT_TRUE(index.containsNumber(-0.0));
  EXPECT_TRUE(index.containsNumber(0.0));     // +0 and -0 are equal and hash alike
  EXPECT_FALSE(index.containsNumber(1e-16));  // equal within 1e-15, but another bucket
  EXPECT_FALSE(index.containsNumber(3.0));
}

TEST(HashIndexTest, EntriesAreFoundByKeyAmongManyInOneSmallIndex) {
  HashIndex index(HashItemKind::Entry, 0);  // 53 buckets: long chains
  std::vector<EntryPtr> entries;
  for (int i = 0; i < 2000; ++i) {
    entries.push_back(
        makeEntry(tupleOf({makeElem(double(i)), makeElem(std::to_string(i))}), double(i)));
    index.addEntry(entries.back());
  }
  // The step of 37 samples 55 of the 2000 entries, from 0 to 1998, across chains averaging about
  // 38 items.
  for (int i = 0; i < 2000; i += 37) {
    auto key = tupleOf({makeElem(double(i)), makeElem(std::to_string(i))});
    EXPECT_EQ(index.findEntry(key), entries[size_t(i)]);
    EXPECT_TRUE(index.containsKey(key));
  }
  // Both components occur in stored keys, 5 in entry 5 and "6" in entry 6, but not together, so a
  // partial match must not count.
  EXPECT_EQ(index.findEntry(tupleOf({makeElem(5.0), makeElem(std::string("6"))})), nullptr);
}

TEST(HashIndexTest, ItemsSurviveAnAnnouncedCapacity) {
  // Items added before and after the owner announces how many it will add,
  // in an index sized far beyond its items and in one sized to them.
  for (uint64_t capacity : {uint64_t{10000000}, uint64_t{1000}}) {
    HashIndex index(HashItemKind::Elem, capacity);
    for (int i = 0; i < 100; ++i) index.addElem(makeElem(double(i)), i);
    // The larger index is told of 200 items although 900 follow: the announced count is a hint,
    // not a limit.
    index.reserve(capacity == 1000 ? 1000 : 200);
    for (int i = 100; i < 1000; ++i) index.addElem(makeElem(double(i)), i);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(index.findElem(makeElem(double(i))), i);
    EXPECT_EQ(index.findElem(makeElem(1000.0)), -1);
    EXPECT_EQ(index.itemCount(), 1000);
  }
}

TEST(HashIndexTest, ElementsOfOtherKindsInOneBucketAreOtherKeys) {
  HashIndex index(HashItemKind::Elem, 0);
  index.addElem(makeElem(7.0), 0);
  // A text that lands in the number's bucket is compared with it.
  const uint64_t target = hashDouble(7.0) % 53;
  std::string text;
  // Tries t0, t1 and so on until one shares the bucket of 7. The 53 here must stay equal to the
  // bucket count for capacity 0, or the two would no longer be sure to meet.
  for (int i = 0; text.empty(); ++i) {
    std::string candidate = "t" + std::to_string(i);
    if (stringHash(candidate) % 53 == target) text = candidate;
  }
  EXPECT_EQ(index.findElem(makeElem(text)), -1);
  EXPECT_EQ(index.findElem(makeElem(7.0)), 0);
}

TEST(HashIndexTest, MonomialsMatchByTheirFactors) {
  auto x = std::make_shared<Var>("x");
  auto y = std::make_shared<Var>("y");
  HashIndex index(HashItemKind::Mono, 0);
  auto xy = std::make_shared<Mono>(2.0, std::vector<VarPtr>{x, y}, kProduct);
  index.addMono(xy);
  // Coefficient and factor order play no part: 5yx finds the stored 2xy. The single factor x does
  // not.
  EXPECT_EQ(index.findMono(std::make_shared<Mono>(5.0, std::vector<VarPtr>{y, x}, kProduct)), xy);
  EXPECT_EQ(index.findMono(std::make_shared<Mono>(1.0, x)), nullptr);
}

}  // namespace
}  // namespace core
