// The writers' output buffer in both modes, with storage small enough that
// every way of making room is taken.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "WriterTestSupport.h"
#include "writers/OutputBuffer.h"

using namespace core;

namespace {

// The same text through each call, with what printf would make of it.
std::string fill(OutputBuffer& out) {
  std::string expected;
  for (int i = 0; i < 10000; ++i) {
    const double v = i * 0.125 - 7;
    out.nlNumber(v);
    out.put(' ');
    out.general(v / 3, 12);
    out.put('\n');
    char text[96];
    std::snprintf(text, sizeof text, "%.15g %.12g\n", v, v / 3);
    expected += text;
  }
  out.padded("name", 9);
  out.blanks(3);
  out.integerRight(-42, 6);
  out.put(std::string(300, 'x'));  // longer than the whole storage
  out.integer(-9223372036854775807LL - 1);
  expected +=
      "name" + std::string(8, ' ') + "   -42" + std::string(300, 'x') + "-9223372036854775808";
  return expected;
}

TEST(OutputBufferTest, HoldingGrowsAndWritesOnlyWhenAsked) {
  OutputBuffer out(8);
  const std::string expected = fill(out);
  EXPECT_EQ(out.view(), expected);
  EXPECT_EQ(qarn_test::writtenText([&](AtomicFile& file) { out.writeTo(file); }), expected);
}

TEST(OutputBufferTest, StreamingDrainsFullBlocksAndTheRestAtTheEnd) {
  std::string expected;
  const std::string text = qarn_test::writtenText([&](AtomicFile& file) {
    OutputBuffer out(file, 64);
    expected = fill(out);
  });
  EXPECT_EQ(text, expected);
}

TEST(OutputBufferTest, FailedWritesNameTheFile) {
  AtomicFile full("/dev/full");
  ASSERT_TRUE(full.isOpen());
  qarn_test::expectError(
      [&] {
        OutputBuffer out(full, 64);
        fill(out);
        out.flush();
      },
      ErrorKind::IOWriteError, "File write error: /dev/full: No space left on device");

  OutputBuffer held;
  held.put("text");
  qarn_test::expectError([&] { held.writeTo(full); }, ErrorKind::IOWriteError,
                         "File write error: /dev/full: No space left on device");
}

}  // namespace
