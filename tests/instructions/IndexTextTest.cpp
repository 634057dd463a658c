// Index-vector texts and output-file modes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "interp/IndexText.h"

namespace core {
namespace {

// Checks the exact text made for index vectors, up to the largest 64-bit unsigned value, and which
// mode strings are accepted for opening files.
TEST(IndexTextTest, ShapeTexts) {
  EXPECT_EQ(indexTupleToString({3, 4}), "(3,4)");
  EXPECT_EQ(indexTupleToString({5}), "(5)");
  EXPECT_EQ(indexTupleToString({}), "()");
  EXPECT_EQ(indexTupleToString({18446744073709551615ull, 1234567890}),
            "(18446744073709551615,1234567890)");
}

TEST(IndexTextTest, OpenModes) {
  EXPECT_EQ(parseOpenMode("a"), std::ios_base::app);
  EXPECT_EQ(parseOpenMode("r"), std::ios_base::in);
  EXPECT_EQ(parseOpenMode("w"), std::ios_base::out);
  // The whole string must match: a capital, an extra letter, a trailing space or an empty text is
  // refused, and the message repeats it unchanged.
  for (const char* bad : {"A", "ab", "rw", "", "w "}) {
    try {
      parseOpenMode(bad);
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("undefined mode ") + bad);
    }
  }
}

}  // namespace
}  // namespace core
