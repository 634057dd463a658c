// The statement-source store: each distinct source kept once, every source
// added replayed in its order, and a repeat run from a copy of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/StatementSources.h"

namespace core {
namespace {

std::string replayed(const StatementSources& sources) {
  std::string texts;
  sources.forEach([&](const Stmt& source) { texts += source.text(); });
  return texts;
}

TEST(StatementSourcesTest, RepeatsAndAlternationsAreKeptOnceAndReplayedInOrder) {
  StatementSources sources;
  std::string expected;
  // Runs of one text, texts taking turns, and a text coming back much later.
  for (const char* text : {"a", "a", "a", "b", "a", "b", "b", "c", "a", "a", "c", "b"}) {
    sources.add(std::make_shared<Stmt>("<stdin>", text));
    ASSERT_NE(sources.takePending(), nullptr);
    expected += text;
  }
  EXPECT_EQ(sources.kept().size(), 3u);
  EXPECT_EQ(sources.size(), 12u);
  EXPECT_EQ(replayed(sources), expected);
}

TEST(StatementSourcesTest, ARepeatRunsACopyAndWaitingSourcesReplayLast) {
  StatementSources sources;
  auto first = std::make_shared<Stmt>("m.qrn", "x;", 3);
  sources.add(first);
  EXPECT_EQ(sources.takePending(), first);
  // Another line or another name makes another source.
  sources.add(std::make_shared<Stmt>("m.qrn", "x;", 4));
  sources.add(std::make_shared<Stmt>("n.qrn", "x;", 3));
  auto again = std::make_shared<Stmt>("m.qrn", "x;", 3);
  sources.add(again);
  EXPECT_EQ(sources.kept().size(), 3u);
  EXPECT_NE(sources.takePending(), nullptr);
  // Waiting sources count, and come after those run.
  EXPECT_EQ(sources.size(), 4u);
  EXPECT_TRUE(sources.hasPending());
  EXPECT_EQ(replayed(sources), "x;x;x;x;");
  sources.takePending();
  // The repeat runs as the object it came as; the kept one is never parsed again.
  EXPECT_EQ(sources.takePending(), again);
  EXPECT_EQ(sources.kept()[0], first);
  EXPECT_EQ(sources.takePending(), nullptr);
}

}  // namespace
}  // namespace core
