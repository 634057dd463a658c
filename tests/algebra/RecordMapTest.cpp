#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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
