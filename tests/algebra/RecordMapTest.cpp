#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "algebra/RecordMap.h"
#include "algebra/Var.h"

using namespace core;

namespace {

std::vector<std::string> namesInOrder(const RecordMap<Var>& map) {
  std::vector<std::string> names;
  for (const auto& [name, var] : map) {
    EXPECT_EQ(var->name(), name);
    names.push_back(name);
  }
  return names;
}

TEST(RecordMapTest, FindsByNameAndWalksInNameOrder) {
  RecordMap<Var> map;
  // More than one block of records, made out of name order.
  std::vector<std::string> expected;
  for (int i = 1200; i-- > 0;) {
    const std::string name = "v" + std::to_string(i * 7 % 1200);
    EXPECT_TRUE(map.create(name));
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(map.size(), 1200u);
  EXPECT_EQ(namesInOrder(map), expected);

  bool made = true;
  VarPtr v5 = map.obtain("v5", made);
  EXPECT_FALSE(made);
  EXPECT_EQ(map.get("v5"), v5);
  EXPECT_EQ(map.at("v5"), v5);
  EXPECT_EQ(map.find("v5"), v5.get());
  EXPECT_FALSE(map.get("v1200"));
  EXPECT_FALSE(map.contains("v"));
  EXPECT_THROW(map.at("w"), std::out_of_range);

  // Records made or entered after a walk join the order of the next one.
  map.create("a");
  auto outside = std::make_shared<Var>("v50x");
  map.enter(outside);
  EXPECT_EQ(map.get("v50x"), outside);
  expected.insert(expected.begin(), "a");
  expected.insert(std::upper_bound(expected.begin(), expected.end(), "v50x"), "v50x");
  EXPECT_EQ(namesInOrder(map), expected);
  EXPECT_EQ(map.begin()->first, "a");
  size_t visited = 0;
  map.forEach([&](Var&) { ++visited; });
  EXPECT_EQ(visited, 1202u);
}

// Names of one family past the greatest so far are made without a look into
// the table; every other name is looked up, so no name ever gets two records.
TEST(RecordMapTest, FamiliesMadeInAnyOrderKeepOneRecordPerName) {
  RecordMap<Var> map;
  for (int i = 1; i <= 300; ++i) map.create("c_" + std::to_string(i));
  for (int i = 1; i <= 3; ++i)
    for (int j = 8; j <= 11; ++j)
      map.create("x@@[" + std::to_string(i) + ", " + std::to_string(j) + "]");
  const struct {
    const char* name;
    bool made;
  } cases[] = {
      {"c_7", false},        {"c_300", false},      {"c_301", true},      {"c_007", true},
      {"c_7", false},        {"c_0", true},         {"c_", true},         {"c_", false},
      {"x@@[1, 10]", false}, {"x@@[3, 11]", false}, {"x@@[1, 12]", true}, {"x@@[-1, 1]", true},
      {"x@@[4, 1]", true},   {"x@@[1, 12]", false}, {"x", true},          {"@@x_1_a_0", true},
      {"@@x_1_a_0", false},  {"c_301", false},
  };
  for (const auto& c : cases) {
    bool made = !c.made;
    VarPtr var = map.obtain(c.name, made);
    EXPECT_EQ(made, c.made) << c.name;
    EXPECT_EQ(map.get(c.name), var) << c.name;
  }
  EXPECT_EQ(map.size(), 300u + 12u + 9u);
  EXPECT_FALSE(map.contains("c_302"));
  EXPECT_FALSE(map.contains("c_8x"));
  EXPECT_FALSE(map.contains("x@@[2, 7]"));
  EXPECT_TRUE(map.contains("x@@[2, 9]"));

  auto outside = std::make_shared<Var>("c_1000");
  map.enter(outside);
  bool made = true;
  EXPECT_EQ(map.obtain("c_1000", made), outside);
  EXPECT_FALSE(made);
}

// Names whose digit runs differ in length, in leading zeros and in where
// they end, made in random order and again: one record per name throughout.
TEST(RecordMapTest, DigitRunsOfAnyShapeKeepOneRecordPerName) {
  std::mt19937 random(11);
  const char* pieces[] = {"x@@[", "0", "00", "1", "9", "10", "07", ", ", "]", "a", "_", "12"};
  RecordMap<Var> map;
  std::set<std::string> seen;
  for (int i = 0; i < 4000; ++i) {
    std::string name = "x@@[";
    const int count = 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < count; ++k) name += pieces[1 + random() % 11];
    bool made = false;
    VarPtr var = map.obtain(name, made);
    EXPECT_EQ(made, seen.insert(name).second) << name;
    EXPECT_EQ(map.get(name), var) << name;
  }
  EXPECT_EQ(map.size(), seen.size());
}

TEST(RecordMapTest, RecordsOutliveTheMapWhileShared) {
  VarPtr kept;
  {
    RecordMap<Var> map;
    for (int i = 0; i < 600; ++i) map.create("x" + std::to_string(i));
    kept = map.get("x599");
  }
  EXPECT_EQ(kept->name(), "x599");
}

}  // namespace
