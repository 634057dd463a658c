// Command statements of the language and the print statements that write to
// output files or format their values.
#include "InstanceFixture.h"
#include "frontend/BaseParser.h"
#include "interp/CodeNode.h"
#include "interp/Instructions.h"
#include "values/Symbol.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using qarn_test::captureStdout;
using qarn_test::expectError;
using qarn_test::expectLocatedError;

// One ModelInstance lives through a whole test, so options, open output files and the source text
// read so far carry over from one run to the next. Tests pass statement text through run, or build
// nodes by hand and evaluate them where a leaf or the missing statement location matters. The
// model is named m inside the temporary directory, which is where its written model and relative
// output files are looked for.
class CommandsTest : public qarn_test::TempDirTest {
 protected:
  CommandsTest() : instance_(path("m")) {}

  // Runs model text and answers what it printed; the output of a text that
  // fails stays in lastOutput_.
  std::string run(const std::string& text) {
    // GoogleTest allows one stdout capture at a time, so the capture is closed on the failing path
    // too; otherwise the next run would abort the test program.
    testing::internal::CaptureStdout();
    try {
      instance_.eval(text);
    } catch (...) {
      lastOutput_ = testing::internal::GetCapturedStdout();
      throw;
    }
    lastOutput_ = testing::internal::GetCapturedStdout();
    return lastOutput_;
  }
  // A node of `instruction` over string leaves.
  NodePtr stringNode(Instruction instruction, std::initializer_list<std::string> words) {
    // The node is created with its child count, then gets one string leaf per word in the given
    // order.
    NodePtr node = CodeNode::create(&instance_.parser(), instruction, static_cast<int32_t>(words.size()));
    for (const std::string& word : words) node->addChild(CodeNode::createString(&instance_.parser(), word));
    return node;
  }
  // print <value> : <name> ("w") or >> <name> ("a"), built directly.
  NodePtr writeFileNode(NodePtr value, const std::string& name, const std::string& mode) {
    // The first child is the value, the second an i_nop node with the file name and then the mode.
    NodePtr node = CodeNode::create(&instance_.parser(), i_writefile, 2);
    node->addChild(std::move(value));
    node->addChild(stringNode(i_nop, {name, mode}));
    return node;
  }

  ModelInstance instance_;
  std::string lastOutput_;
};

TEST_F(CommandsTest, WordsSelectTheInstanceOperation) {
  EXPECT_EQ(run("pwd;"), fs::current_path().string() + "\n");
  EXPECT_NE(run("help;").find("Description of interactive instructions:"), std::string::npos);
  run("option solver CBC; option solver_output \"0\";");
  // The name given as CBC is kept in lower case.
  EXPECT_EQ(instance_.solver(), "cbc");
  EXPECT_FALSE(instance_.solverOutput());
  expectError([&] { run("option nosuch x;"); }, ErrorKind::AttributeError,
              "unrecognized parameter nosuch");
  // With no name, display asks for the solution, which fails here because nothing was solved; with
  // a name it describes that symbol.
  expectError([&] { run("display;"); }, ErrorKind::RuntimeError, "solution is not available");
  EXPECT_EQ(run("display _ncons;"), instance_.symbols().find("_ncons")->toString(1) + "\n");
  expectError([&] { run("display nosuch;"); }, ErrorKind::NameError, "name `nosuch` is not defined");

  run("mode vector;");
  EXPECT_EQ(instance_.parser().getModelMode(), IRActionController::kVectorMode);
  // An unknown mode is neither an error nor a change: the vector mode set before it stays.
  run("mode other;");
  EXPECT_EQ(instance_.parser().getModelMode(), IRActionController::kVectorMode);
  run("mode scalar;");
  EXPECT_EQ(instance_.parser().getModelMode(), IRActionController::kScalarMode);
}

// Warnings reach the caller as exceptions. The word is put in backquotes when more words follow
// it, as in `foo bar`, and stands bare when it is alone. Known words such as option and solve end
// here too when their word count does not fit.
TEST_F(CommandsTest, UnknownWordsAreWarnings) {
  expectError([&] { run("foo;"); }, ErrorKind::Warning, "ignore unsupported command foo");
  expectError([&] { run("foo bar;"); }, ErrorKind::Warning, "ignore unsupported command `foo`");
  expectError([&] { run("option;"); }, ErrorKind::Warning, "ignore unsupported command option");
  expectError([&] { run("solve now please;"); }, ErrorKind::Warning,
              "ignore unsupported command `solve`");
}

TEST_F(CommandsTest, WriteTakesOnlyTheExtensionOfItsArgument) {
  run("print 1;");
  run("write \"elsewhere/name.qrn\";");
  // The file is named after the model, not after the argument. It holds the text of both runs
  // joined, including the write statement that is being executed.
  EXPECT_EQ(readFile(path("m.qrn")), "print 1;write \"elsewhere/name.qrn\";");
  // Removed so that the check below can succeed only through the second write.
  fs::remove(path("m.qrn"));
  run("write qrn;");
  EXPECT_TRUE(fs::exists(path("m.qrn")));
  // Case counts in the extension: nl is a format, NL is not.
  expectError([&] { run("write \"x.NL\";"); }, ErrorKind::ValueError, "format not support");
}

TEST_F(CommandsTest, CdIncludeAndCloseWithoutComplaint) {
  // cd changes the directory of the whole process, which later tests share.
  qarn_test::WorkingDirectoryGuard guard(fs::current_path());
  run("cd \"" + dir_.string() + "\";");
  EXPECT_EQ(fs::current_path(), fs::canonical(dir_));
  // A missing directory raises nothing, since run would pass the exception on, and the working
  // directory stays as it was.
  run("cd \"" + path("missing") + "\";");
  EXPECT_EQ(fs::current_path(), fs::canonical(dir_));
  run("close \"never-opened\";");

  // include runs the file's statements while the command runs.
  writeFile("inc.qrn", "print 5;\n");
  EXPECT_EQ(captureStdout([&] { stringNode(i_command, {"include", path("inc.qrn")})->eval(); }),
            "5\n");
  writeFile("empty.qrn", "");
  expectError([&] { stringNode(i_command, {"include", path("empty.qrn")})->eval(); },
              ErrorKind::Warning, "empty statements");
}

TEST_F(CommandsTest, OutputFilesAreReusedClosedAndReopened) {
  writeFile("out.txt", "old\n");
  // The first print empties the file, so "old" is gone. The third also uses the overwriting form,
  // but the file is already open, so its line follows the other two.
  run("print 1 : \"out.txt\"; print 2 >> \"out.txt\"; print (3, 4) : \"out.txt\";");
  EXPECT_EQ(readFile(path("out.txt")), "1\n2\n[3, 4]\n");
  // The three prints share one entry, keyed by the name as written and not by its full path. The
  // file is still open when it is read above, so the output must have reached it by the end of the
  // run.
  ASSERT_EQ(instance_.outputFiles().size(), 1u);
  EXPECT_EQ(instance_.outputFiles().begin()->first, "out.txt");
  // Closing makes the next print open the file anew: >> then keeps the four lines, while the colon
  // form below starts from an empty file.
  run("close \"out.txt\"; print 5 >> \"out.txt\";");
  EXPECT_EQ(readFile(path("out.txt")), "1\n2\n[3, 4]\n5\n");
  run("close \"out.txt\"; print 6 : \"out.txt\";");
  EXPECT_EQ(readFile(path("out.txt")), "6\n");

  // Relative names land in the model's directory, absolute ones stay.
  run("print 7 : \"" + path("abs.txt") + "\";");
  EXPECT_EQ(readFile(path("abs.txt")), "7\n");
  // A model without a name has no directory of its own, so the relative name is resolved against
  // the working directory.
  ModelInstance nowhere("");
  fs::create_directories(dir_ / "cwd");
  qarn_test::WorkingDirectoryGuard guard(dir_ / "cwd");
  captureStdout([&] { nowhere.eval("print 8 : \"here.txt\";"); });
  EXPECT_EQ(readFile(path("cwd/here.txt")), "8\n");
}

TEST_F(CommandsTest, RejectedValuesAndFailedFilesAreErrors) {
  writeFile("keep.txt", "kept\n");
  // Nodes built here carry no statement, so their errors have no location.
  expectError(
      [&] { writeFileNode(CodeNode::createNumber(&instance_.parser(), 1), "keep.txt", "w")->eval(); },
      ErrorKind::TypeError, "unsupported type");
  expectError(
      [&] { writeFileNode(CodeNode::createString(&instance_.parser(), "s"), "keep.txt", "w")->eval(); },
      ErrorKind::TypeError, "unsupported type");
  // Mode "w" would have emptied the file, so the value is checked before the file is opened.
  EXPECT_EQ(readFile(path("keep.txt")), "kept\n");
  EXPECT_TRUE(instance_.outputFiles().empty());

  NodePtr flag = CodeNode::create(&instance_.parser(), i_bool_true, 0);
  writeFileNode(flag, "flag.txt", "w")->eval();
  EXPECT_EQ(readFile(path("flag.txt")), "1\n");

  NodePtr badName = CodeNode::create(&instance_.parser(), i_writefile, 2);
  // The value is one that was accepted above, so the error can come only from the numeric file
  // name. The suffix is built by hand because stringNode makes string leaves only.
  badName->addChild(CodeNode::create(&instance_.parser(), i_bool_true, 0));
  NodePtr suffix = CodeNode::create(&instance_.parser(), i_nop, 2);
  suffix->addChild(CodeNode::createNumber(&instance_.parser(), 3));
  suffix->addChild(CodeNode::createString(&instance_.parser(), "w"));
  badName->addChild(suffix);
  expectError([&] { badName->eval(); }, ErrorKind::TypeError, "invalid output file name");

  fs::create_directories(dir_ / "folder");
  expectError([&] { run("print 1 : \"folder\";"); }, ErrorKind::IOWriteError,
              "failed to open " + path("folder") + ": Is a directory");
  // On Linux /dev/full opens normally and fails when data is written out, so the error appears
  // only if print flushes and checks the stream. The formatted print below must do the same.
  expectError([&] { run("print 1 : \"/dev/full\";"); }, ErrorKind::IOWriteError,
              "File write error: /dev/full: No space left on device");
  expectError([&] { run("print \"{}\" % 1 : \"/dev/full\";"); }, ErrorKind::IOWriteError,
              "File write error: /dev/full: No space left on device");
}

TEST_F(CommandsTest, FormattedPrinting) {
  EXPECT_EQ(run("print \"{} and {:.2f} and {}\" % \"a\", 2.5, (1, 2);"), "a and 2.50 and [1, 2]\n");
  EXPECT_EQ(run("print \"{1}{0}\" % 1, 2;"), "21\n");
  // A set is shortened after five members: seven are given, five are printed, then the dots.
  EXPECT_EQ(run("print \"{}\" % {1, 2, 3, 4, 5, 6, 7};"), "{1, 2, 3, 4, 5...}\n");
  // Two placeholders meet one value. The statement before it has already run, so its output
  // remains, and the error has a location because it comes from parsed text.
  expectLocatedError([&] { run("print 1; print \"{} {}\" % 1;"); }, ErrorKind::IOWriteError,
                     "format output/write error.");
  EXPECT_EQ(lastOutput_, "1\n");
  expectLocatedError([&] { run("print \"{:d}\" % \"a\";"); }, ErrorKind::IOWriteError,
                     "format output/write error.");

  // The file name applies to the whole formatted line, not to the last value alone.
  run("print \"{}|{}\" % 3, (1, 2) : \"f.txt\";");
  EXPECT_EQ(readFile(path("f.txt")), "3|[1, 2]\n");
  // A format that fails leaves a file not yet open untouched.
  writeFile("g.txt", "kept\n");
  EXPECT_THROW(run("print \"{:d}\" % \"a\" : \"g.txt\";"), Exception);
  EXPECT_EQ(readFile(path("g.txt")), "kept\n");
}

}  // namespace
}  // namespace core
