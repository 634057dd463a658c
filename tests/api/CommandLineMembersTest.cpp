// The static members: the banner, and the command line returning to its
// host instead of ending the process.
#include "TestSupport.h"
#include "qarn/QARN.h"

namespace {

TEST(CommandLineMembersTest, BannerIsStableWithoutANewline) {
  const std::string banner = qarn::QARN::banner();
  EXPECT_EQ(banner, qarn::QARN::banner());
  EXPECT_EQ(banner.rfind("Palvion Evra 2.6.0 | (", 0), 0u) << banner;
  EXPECT_EQ(banner.find('\n'), std::string::npos);
}

TEST(CommandLineMembersTest, StartCmdReturnsItsStatusToTheHost) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string output;
  };
  const std::string bannerLine = qarn::QARN::banner() + "\n";
  const std::vector<Case> cases = {
      {{"qarn", "-v"}, 0, bannerLine},
      {{"qarn", "-o", "xml"}, 19, ""},
      {{"qarn", "-f", "/nonexistent/script.run"}, 18, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    std::vector<std::string> words = c.arguments;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int status = -1;
    std::string output;
    qarn_test::captureStderr([&] {
      output = qarn_test::captureStdout(
          [&] { status = qarn::QARN::startCmd(static_cast<int>(words.size()), argv.data()); });
    });
    EXPECT_EQ(status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(output, c.output);
    }
  }
  // The process is still here, and a model object still works.
  qarn::QARN model;
  model.eval("var x >= 1;");
  EXPECT_EQ(model.getVariable("x").lb(), 1);
}

}  // namespace
