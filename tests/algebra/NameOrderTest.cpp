// Sorting by name: the byte order of std::string's comparison, for names that
// share long stems, run past eight bytes, hold NUL and high bytes, or are
// prefixes of one another, with few names and with many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "algebra/NameOrder.h"

namespace core {
namespace {

std::vector<uint32_t> sortedHandles(const std::vector<std::string>& names) {
  std::vector<uint32_t> handles(names.size());
  for (uint32_t i = 0; i < handles.size(); ++i) handles[i] = i;
  sortByName(handles.begin(), handles.end(),
             [&](uint32_t h) { return std::string_view(names[h]); });
  return handles;
}

TEST(NameOrderTest, AgreesWithTheStringOrder) {
  std::mt19937 random(7);
  const std::string stems[] = {"", "x", "dist_neg_", "r@@[40, 40, ", "quad_rhs_long_stem_", "a\0b"};
  for (size_t count : {5, 300, 20000}) {
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
      std::string name = stems[random() % 6];
      const size_t extra = random() % 20;
      for (size_t k = 0; k < extra; ++k) {
        const uint32_t pick = random() % 8;
        name += pick == 0 ? '\0' : pick == 1 ? '\xff' : static_cast<char>('0' + random() % 10);
      }
      names.push_back(name);
    }
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> got;
    for (uint32_t h : sortedHandles(names)) got.push_back(names[h]);
    EXPECT_EQ(got, expected) << count << " names";
  }
}

}  // namespace
}  // namespace core
