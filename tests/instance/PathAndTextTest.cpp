// Path functions, text splitting and trimming, and the known-solver table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "TestSupport.h"
#include "instance/KnownSolvers.h"
#include "instance/PathFunctions.h"
#include "instance/TextSplit.h"

namespace core {
namespace {

namespace fs = std::filesystem;

using Strings = std::vector<std::string>;

TEST(PathFunctionsTest, JoinNormalizeAndStrip) {
  // A '/' is added only where the directory does not end in one, and none after an empty
  // directory. An absolute file name drops the directory. A closing backslash does not count as a
  // separator, so "models\" still gets its '/'.
  struct Case {
    std::string dir, file, joined;
  } joins[] = {{"models", "diet.qrn", "models/diet.qrn"},
               {"models/", "diet.qrn", "models/diet.qrn"},
               {"", "diet.qrn", "diet.qrn"},
               {"models", "/tmp/diet.qrn", "/tmp/diet.qrn"},
               {"models\\", "diet.qrn", "models\\/diet.qrn"}};
  for (const Case& c : joins) EXPECT_EQ(joinPath(c.dir, c.file), c.joined) << c.dir << " + " << c.file;

  // Backslashes become '/', repeated slashes become one, and a closing '/' is added. Only one
  // leading "./" is dropped, so "././a" gives "./a/". "." and "./" both end as the empty text,
  // while "/" stays the root.
  struct Normal {
    std::string in, out;
  } normals[] = {{"", ""},           {".", ""},           {"./", ""},
                 {"./models", "models/"}, {"models//sub", "models/sub/"}, {"/", "/"},
                 {"../x", "../x/"},  {"data\\sub", "data/sub/"}, {"././a", "./a/"}};
  for (const Normal& c : normals) EXPECT_EQ(normalizeDirPath(c.in), c.out) << c.in;

  // A dot counts only after the last '/', so "a.b/m" has no extension to lose.
  struct Strip {
    std::string in, out;
  } strips[] = {{"dir/m.nl", "dir/m"}, {"a.b/m", "a.b/m"}, {"m.tar.gz", "m.tar"}, {"", ""}, {"m", "m"}};
  for (const Strip& c : strips) EXPECT_EQ(stripExtension(c.in), c.out) << c.in;
}

TEST(PathFunctionsTest, ExistenceAndKindTests) {
  const qarn_test::ScratchDir scratch{"qarn_paths"};
  const fs::path& dir = scratch.path();
  std::ofstream(dir / "file") << "x";
  // The link's target is never created. pathExists follows the link, so the link itself does not
  // count as existing.
  fs::create_symlink(dir / "missing", dir / "dangling");

  // The empty text passes all three tests, so a caller that needs a real path has to test for
  // emptiness itself.
  EXPECT_TRUE(pathExists(""));
  EXPECT_TRUE(isDirectory(""));
  EXPECT_TRUE(isRegularFile(""));
  EXPECT_TRUE(pathExists((dir / "file").string()));
  EXPECT_FALSE(isDirectory((dir / "file").string()));
  EXPECT_TRUE(isRegularFile((dir / "file").string()));
  EXPECT_FALSE(pathExists((dir / "dangling").string()));
  // A path that runs through a regular file makes the system report an error other than "not
  // found"; the answer is still false, without an exception.
  EXPECT_FALSE(pathExists((dir / "file" / "below").string()));
  EXPECT_TRUE(isDirectory(dir.string()));
  EXPECT_FALSE(isRegularFile(dir.string()));
}

TEST(PathFunctionsTest, RemoveOldFilesTakesOnlyFiles) {
  const qarn_test::ScratchDir scratch{"qarn_old_files"};
  const std::string file = (scratch / "m.nl").string();
  const std::string folder = (scratch / "m.sol").string();
  const std::string missing = (scratch / "m.lp").string();
  std::ofstream(file) << "x";
  fs::create_directory(folder);

  // A folder in the way refuses the whole clearing, before any file goes.
  qarn_test::expectError([&] { removeOldFiles({file, folder}); }, ErrorKind::IOWriteError,
                         "open file error: " + folder + ": Is a directory");
  // The file stands before the folder in the list and is still there, so every name is tested
  // before the first removal.
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_TRUE(fs::is_directory(folder));

  // A name with nothing behind it is passed over, so the caller need not know which files an
  // earlier run left.
  removeOldFiles({file, missing});
  EXPECT_FALSE(fs::exists(file));
}

TEST(TextSplitTest, SplitReplaceAndTrim) {
  // Empty pieces are dropped whatever the flag says. The flag trims each piece, and one made only
  // of blanks then counts as empty: "a, \t ,b" gives two pieces, while without it " b" keeps its
  // blank.
  EXPECT_EQ(splitString("a,,b,", ',', false), (Strings{"a", "b"}));
  EXPECT_EQ(splitString(" x  1.5 ", ' ', true), (Strings{"x", "1.5"}));
  EXPECT_EQ(splitString("a, b", ',', false), (Strings{"a", " b"}));
  EXPECT_EQ(splitString("a, \t ,b", ',', true), (Strings{"a", "b"}));
  EXPECT_TRUE(splitString("", ',', false).empty());
  EXPECT_TRUE(splitString(",,,", ',', true).empty());

  EXPECT_EQ(replaceAll("x@@[1, 2, 3]", ", ", "__"), "x@@[1__2__3]");
  EXPECT_EQ(replaceAll("a, b", "; ", "__"), "a, b");
  // Text just put in is not searched again. Otherwise a replacement that holds the searched text
  // would never come to an end.
  EXPECT_EQ(replaceAll("xx", "x", "xx"), "xxxx");

  std::string text = " \t\v a b \f\r\n";
  rtrim(text);
  EXPECT_EQ(text, " \t\v a b");
  ltrim(text);
  EXPECT_EQ(text, "a b");
  std::string blanks = " \n ";
  rtrim(blanks);
  EXPECT_EQ(blanks, "");
  // The length 2 makes the NUL part of the string. It is not a blank, so rtrim leaves both
  // characters.
  std::string nul("a\0", 2);
  rtrim(nul);
  EXPECT_EQ(nul.size(), 2u);
}

TEST(KnownSolversTest, TableRowsAndOrder) {
  const auto& table = knownSolvers();
  ASSERT_EQ(table.size(), 22u);
  EXPECT_EQ(table.front().first, "palvion");
  EXPECT_EQ(table.back().first, "admm");
  const SolverSpec* palvion = findKnownSolver("palvion");
  // The lookup returns null for an unknown name, so the row is tested before its fields are read.
  ASSERT_TRUE(palvion);
  EXPECT_EQ(palvion->otherArgs, "-e");
  EXPECT_EQ(palvion->nlSuffix, "ampl");
  EXPECT_EQ(palvion->nlArgs, "wantsol=1");
  EXPECT_EQ(findKnownSolver("copt")->nlSuffix, "ampl");
  EXPECT_EQ(findKnownSolver("cbc")->nlArgs, "-AMPL");
  EXPECT_EQ(findKnownSolver("xpress")->nlArgs, "");
  // The lookup matches case exactly; the solver option folds its value before a name gets this
  // far.
  EXPECT_FALSE(findKnownSolver("Palvion"));
  // With palvion's "-e" checked above, a count of 1 means that no other row has such arguments.
  int withOtherArgs = 0;
  for (const auto& [name, spec] : table) withOtherArgs += !spec.otherArgs.empty();
  EXPECT_EQ(withOtherArgs, 1);
}

}  // namespace
}  // namespace core
