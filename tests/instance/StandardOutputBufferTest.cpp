// Standard output held in memory: written in whole lines when the buffer
// fills, all of it when flushed, with a notice as text comes in, failures
// reported with their reason, and the whole lines held written out by an
// ending, never twice and never waiting for ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "ScratchDir.h"
#include "instance/StandardOutputBuffer.h"

using core::StandardOutputBuffer;

namespace {

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file open for writing, closed with the object.
class OutputFile {
 public:
  explicit OutputFile(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {}
  ~OutputFile() { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

int gTextWaits = 0;

TEST(StandardOutputBufferTest, TextIsWrittenInWholeLinesWhenTheBufferFillsAndAllWhenFlushed) {
  qarn_test::ScratchDir dir;
  const auto path = dir / "out.txt";
  OutputFile file(path);
  StandardOutputBuffer buffer(file.fd(), 8);
  buffer.whenTextWaits([]() noexcept { ++gTextWaits; });
  std::ostream out(&buffer);
  out << "abc\n";
  EXPECT_EQ(readText(path), "");
  EXPECT_EQ(gTextWaits, 1);
  out << "defgh";
  EXPECT_EQ(readText(path), "abc\n");
  EXPECT_EQ(gTextWaits, 2);
  out << "ij" << std::flush;
  EXPECT_EQ(readText(path), "abc\ndefghij");
  EXPECT_EQ(gTextWaits, 2);
  // Asked for its whole lines, the buffer keeps the line begun, and text
  // that comes after is noticed again.
  out << "kl\nmn";
  EXPECT_EQ(gTextWaits, 3);
  buffer.writeOutWholeLines();
  EXPECT_EQ(readText(path), "abc\ndefghijkl\n");
  out << "o";
  EXPECT_EQ(gTextWaits, 4);
  buffer.writeOutWholeLines();
  EXPECT_EQ(readText(path), "abc\ndefghijkl\n");
  buffer.writeOutAtEnding();
  EXPECT_EQ(readText(path), "abc\ndefghijkl\n");
  EXPECT_TRUE(out.good());
}

TEST(StandardOutputBufferTest, AnEndingWritesTheWholeLinesHeldAndNothingWrittenBefore) {
  struct {
    const char* name;
    const char* text;
    const char* written;
  } cases[] = {
      {"lines after a full buffer", "abcdefghij\nkl\nmn", "abcdefghij\nkl\n"},
      {"a line begun as the buffer fills", "ab\ncdefghij", "ab\n"},
      {"a line end first in a full buffer", "\nabcdefghi\n", "\nabcdefghi\n"},
      {"no line end held", "abcdefghijkl", "abcdefgh"},
      {"a line end last", "ab\n", "ab\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qarn_test::ScratchDir dir;
    const auto path = dir / "out.txt";
    OutputFile file(path);
    StandardOutputBuffer buffer(file.fd(), 8);
    std::ostream(&buffer) << c.text;
    buffer.writeOutAtEnding();
    EXPECT_EQ(readText(path), c.written);
  }
}

TEST(StandardOutputBufferTest, AFailedWriteIsReportedWithItsReason) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  StandardOutputBuffer buffer(full, 8);
  std::ostream out(&buffer);
  // Written out between statements: kept for the next flush.
  out << "1234";
  buffer.writeOut();
  EXPECT_TRUE(out.good());
  errno = 0;
  EXPECT_EQ(buffer.pubsync(), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(buffer.pubsync(), 0);
  // Met while text is put: that put fails.
  errno = 0;
  EXPECT_EQ(buffer.sputn("123456789", 9), 0);
  EXPECT_EQ(errno, ENOSPC);
  out << "123456789";
  EXPECT_TRUE(out.bad());
  ::close(full);
}

TEST(StandardOutputBufferTest, APipeGetsAllTheTextAndAnEndingGivesUpOnAPipeThatTakesNothing) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  std::string text;
  for (int line = 0; line < 30000; ++line) text += "line " + std::to_string(line) + "\n";
  std::string received;
  std::thread reader([&] {
    char chunk[4096];
    for (ssize_t count; (count = ::read(ends[0], chunk, sizeof chunk)) > 0;)
      received.append(chunk, static_cast<size_t>(count));
  });
  {
    StandardOutputBuffer buffer(ends[1]);
    std::ostream(&buffer) << text << std::flush;
  }
  ::close(ends[1]);
  reader.join();
  EXPECT_EQ(received, text);
  ::close(ends[0]);

  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
  size_t filled = 0;
  for (ssize_t count; (count = ::write(ends[1], text.data(), 4096)) > 0;)
    filled += static_cast<size_t>(count);
  StandardOutputBuffer buffer(ends[1]);
  std::ostream(&buffer) << "held\n";
  buffer.writeOutAtEnding();
  ::close(ends[1]);
  size_t drained = 0;
  char chunk[4096];
  for (ssize_t count; (count = ::read(ends[0], chunk, sizeof chunk)) > 0;)
    drained += static_cast<size_t>(count);
  EXPECT_EQ(drained, filled);
  ::close(ends[0]);
}

}  // namespace
