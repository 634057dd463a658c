// Model files read through the input file: never a command, and a NUL byte is
// a syntax error at its place on every path.
#include <filesystem>
#include <string>

#include "BuiltinsFixture.h"
#include "WorkingDirectory.h"

namespace core {
namespace {

using ModelFileTest = BuiltinsTest;

// The defaults are what a caller gets when no located error came, so comparisons against a real
// place then fail as well.
struct Report {
  int32_t kind = 0;
  std::string message, file;
  int32_t line = 0, column = 0;
};

// ParserException has to be caught first: the handler for Exception would otherwise take it and
// its place would be lost.
template <typename Action>
Report locatedError(Action action) {
  try {
    action();
  } catch (const ParserException& e) {
    return {e.kind(), e.message(), e.file(), e.location().begin.line, e.location().begin.column};
  } catch (const Exception& e) {
    // Control goes on to the failure below, so an error without a place is recorded twice and an
    // empty report returned.
    ADD_FAILURE() << "error without location: " << e.what();
  }
  ADD_FAILURE() << "no error";
  return {};
}

TEST_F(ModelFileTest, NulByteIsASyntaxErrorAtItsPlace) {
  // The length is given so that the text does not end at its NUL byte.
  const std::string text("print 1;\nprint 2; \0 print 3;\n", 28);
  const std::string file = write("nul.qrn", text);
  Report loaded = locatedError([&] { model().loadSource(file); });
  // Loading stops there: nothing of the file is waiting to run.
  EXPECT_TRUE(model().sources().empty());
  EXPECT_EQ(loaded.kind, static_cast<int32_t>(ErrorKind::SyntaxError));
  EXPECT_EQ(loaded.message, "invalid character \\x00");
  EXPECT_EQ(loaded.file, file);
  EXPECT_EQ(loaded.line, 2);
  // Columns count from 1, and "print 2; " takes the nine before the NUL.
  EXPECT_EQ(loaded.column, 10);

  // The same text run as a statement must fail at the same place. The file is not compared, as
  // this text comes from none.
  Report evaluated;
  qarn_test::captureStdout([&] { evaluated = locatedError([&] { run(text); }); });
  EXPECT_EQ(evaluated.kind, loaded.kind);
  EXPECT_EQ(evaluated.message, loaded.message);
  EXPECT_EQ(evaluated.line, loaded.line);
  EXPECT_EQ(evaluated.column, loaded.column);
}

// Reading must stop at the byte itself; waiting for the end of such a device would never return.
TEST_F(ModelFileTest, EndlessDevicesEndAtTheirFirstNulByte) {
  Report zero = locatedError([&] { run("include \"/dev/zero\";"); });
  EXPECT_EQ(zero.message, "invalid character \\x00");
  EXPECT_EQ(zero.file, "/dev/zero");
  EXPECT_EQ(zero.line, 1);
  EXPECT_EQ(zero.column, 1);
  // Where the first NUL turns up is random, so only the message can be compared.
  EXPECT_EQ(locatedError([&] { run("include \"/dev/urandom\";"); }).message,
            "invalid character \\x00");
}

TEST_F(ModelFileTest, ModelNamesNeverRunCommands) {
  write("#model.qrn", "print 7;\n");
  std::string printed;
  {
    // The included name must begin with '#' to look like a command, which rules out a full path.
    // The file is found once .qrn is added.
    const qarn_test::WorkingDirectoryGuard inside(dir_);
    EXPECT_NO_THROW(printed = output("include \"#model\";"));
  }
  EXPECT_EQ(printed, "7\n");
  qarn_test::expectError([&] { model().loadSource("#echo print 1;"); }, ErrorKind::IOReadError,
                         "No such file or directory: #echo print 1;");
}

}  // namespace
}  // namespace core
