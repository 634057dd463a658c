// print writes long set and list texts to standard output as they are
// produced: the text is the same as the value's whole text, it arrives in
// bounded chunks, and printing a set too large to hold as text starts at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>

#include "instance/ModelInstance.h"
#include "sets/SimpleSets.h"
#include "values/Exception.h"

namespace core {
namespace {

// Standard output captured in a stream buffer that records the size of each
// write and, past `limit` bytes, stops the writer by throwing.
class RecordingOutput : public std::streambuf {
 public:
  explicit RecordingOutput(size_t limit = SIZE_MAX) : limit_(limit), saved_(std::cout.rdbuf(this)) {
    std::cout.exceptions(std::ios::badbit);
  }
  ~RecordingOutput() override {
    std::cout.rdbuf(saved_);
    std::cout.exceptions(std::ios::goodbit);
    std::cout.clear();
  }

  const std::string& text() const { return text_; }
  size_t largestWrite() const { return largest_; }

 protected:
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    const auto size = static_cast<size_t>(count);
    largest_ = std::max(largest_, size);
    if (text_.size() + size > limit_) throw std::runtime_error("output stopped");
    text_.append(data, size);
    return count;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
  }

 private:
  size_t limit_;
  std::streambuf* saved_;
  std::string text_;
  size_t largest_ = 0;
};

constexpr size_t kChunkLimit = size_t{1} << 17;  // a chunk plus one member's text

// "[1, 2, ..., n]" and the text print writes for it.
std::pair<std::string, std::string> longListAndText(int n) {
  std::string literal = "[1";
  std::string text = "1";
  for (int i = 2; i <= n; ++i) {
    literal += ", " + std::to_string(i);
    text += " " + std::to_string(i);
  }
  return {literal + "]", text + "\n"};
}

TEST(PrintStreamingTest, LongSetAndListTextsArriveInChunks) {
  ModelInstance model;
  auto [list, listText] = longListAndText(50000);
  const struct {
    std::string statement;
    std::string expected;
  } cases[] = {
      {"print {1..200000};", SetRange(1, 200000, 1).toString(1) + "\n"},
      {"print " + list + ";", listText},
  };
  for (const auto& c : cases) {
    RecordingOutput output;
    model.eval(c.statement);
    EXPECT_EQ(output.text(), c.expected) << c.statement.substr(0, 20);
    EXPECT_GT(output.text().size(), kChunkLimit);
    EXPECT_LE(output.largestWrite(), kChunkLimit);
  }
}

TEST(PrintStreamingTest, PrintingAHugeSetStartsAtOnce) {
  ModelInstance model;
  RecordingOutput output(size_t{1} << 20);
  // Were the text built first, this would need gigabytes before writing.
  try {
    model.eval("print {1..1e9};");
    ADD_FAILURE() << "the output should have been stopped";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "output stopped");
  }
  EXPECT_EQ(output.text().substr(0, 22), "Range: |1|{1, 2, 3, 4,");
}

}  // namespace
}  // namespace core
