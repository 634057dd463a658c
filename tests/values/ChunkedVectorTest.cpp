// ChunkedVector: items kept in order as it grows past its first page and shrinks.
#include <gtest/gtest.h>

#include <vector>

#include "values/ChunkedVector.h"

namespace core {
namespace {

// Items dropped past the first page and back into it, trivially destroyed
// or not.
TEST(ChunkedVectorTest, ShrinkingKeepsTheItemsBefore) {
  ChunkedVector<void*> pointers;
  ChunkedVector<std::vector<int>> vectors;
  const size_t count = 3 * ChunkedVector<void*>::kChunk + 5;
  for (size_t k = 0; k < count; ++k) {
    pointers.push_back(reinterpret_cast<void*>(k));
    vectors.push_back(std::vector<int>(1, static_cast<int>(k)));
  }
  for (size_t size : {count - 1, 2 * ChunkedVector<void*>::kChunk + 1,
                      ChunkedVector<void*>::kChunk, size_t{3}, size_t{0}}) {
    pointers.shrinkTo(size);
    vectors.shrinkTo(size);
    ASSERT_EQ(pointers.size(), size);
    ASSERT_EQ(vectors.size(), size);
    for (size_t k = 0; k < size; k += 97) {
      ASSERT_EQ(pointers[k], reinterpret_cast<void*>(k));
      ASSERT_EQ(vectors[k][0], static_cast<int>(k));
    }
    pointers.push_back(reinterpret_cast<void*>(size));
    vectors.push_back(std::vector<int>(1, static_cast<int>(size)));
    pointers.shrinkTo(size);
    vectors.shrinkTo(size);
  }
}

}  // namespace
}  // namespace core
