// Reading model files into a model instance and writing its model: file
// names, format words, directory checks and write failures.
#include "InstanceFixture.h"
#include "frontend/BaseParser.h"
#include "frontend/Stmt.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using qarn_test::expectError;

class ReadWriteTest : public qarn_test::TempDirTest {
 protected:
  // Model statements print to standard output, so a test runs them through here to compare the
  // text or to keep it out of the test log.
  std::string run(const std::function<void()>& action) { return qarn_test::captureStdout(action); }
};

TEST_F(ReadWriteTest, ReadNamesAnEmptyModelAfterItsFile) {
  const std::string file = writeFile("models/diet.qrn", "print 1;\nprint 2;\n");
  ModelInstance model;
  // read() takes the name as a model statement would write it, quotes included, and removes them.
  EXPECT_EQ(run([&] { model.read("\"" + file + "\""); }), "1\n2\n");
  EXPECT_EQ(model.modelName(), "diet");
  EXPECT_EQ(model.modelDir(), path("models"));
  EXPECT_EQ(model.sources().size(), 1u);

  // A model that already holds records keeps its name and is told so.
  ModelInstance filled("kept");
  // One variable is enough for the model to count as not empty.
  qarn_test::addVar(filled.model(), "x", 0, 1);
  std::string backslashed = file;
  // Turns the last '/' into a backslash. read() still finds the file, unlike solver_path, which
  // tests a backslashed piece as written.
  backslashed[backslashed.rfind('/')] = '\\';
  std::string warning = qarn_test::captureStderr([&] {
    EXPECT_EQ(run([&] { filled.read("'" + backslashed + "'"); }), "1\n2\n");
  });
  EXPECT_EQ(warning,
            "Warning: model is not empty, modeling operations will be added to current model.\n");
  EXPECT_EQ(filled.modelName(), "kept");
}

TEST_F(ReadWriteTest, TheEmptinessTestPrecedesTheFilesStatements) {
  const std::string first = writeFile("first.qrn", "var x;\n");
  const std::string second = writeFile("second.qrn", "var y;\n");
  ModelInstance model;
  // The file declares x, yet there is no warning: emptiness is judged before its statements run.
  // Judged afterwards, any file that declares something would warn and leave the model unnamed.
  EXPECT_EQ(qarn_test::captureStderr([&] { model.read(first); }), "");
  EXPECT_EQ(model.modelName(), "first");
  // Now x is there, so the second file warns and does not rename the model, but its y is still
  // added.
  EXPECT_NE(qarn_test::captureStderr([&] { model.read(second); }), "");
  EXPECT_EQ(model.modelName(), "first");
  EXPECT_EQ(model.model().variables().size(), 2u);
}

TEST_F(ReadWriteTest, ReadRefusesMissingAndIrregularFiles) {
  ModelInstance model;
  expectError([&] { model.read(path("none.qrn")); }, ErrorKind::FileNotFoundError,
              path("none.qrn") + " does not exist");
  expectError([&] { model.read(dir_.string()); }, ErrorKind::TypeError,
              dir_.string() + " is not a regular file");
  // The file exists and is regular, so it passes both path tests and is refused only for its
  // content, with an error of kind Warning.
  const std::string empty = writeFile("empty.qrn", "");
  expectError([&] { model.read(empty); }, ErrorKind::Warning, "empty statements");
  // None of the three refused reads leaves an entry among the sources.
  EXPECT_TRUE(model.sources().empty());
}

TEST_F(ReadWriteTest, SourceTextWriteLeavesTheModelFileAlone) {
  ModelInstance model(path("diet"));
  run([&] {
    model.eval("print 1;");
    model.eval("print 2;");
  });
  // An empty path means the model's own directory, taken from the name given to the constructor.
  model.write("", "qrn");
  EXPECT_EQ(readFile(path("diet.qrn")), "print 1;print 2;");
  fs::create_directories(dir_ / "out");
  // The format word may carry a leading dot, and the closing backslash is read as a separator.
  model.write(path("out") + "\\", ".qrn");
  EXPECT_EQ(readFile(path("out/diet.qrn")), "print 1;print 2;");
  // These names and the format belong to writes made for a solver. Writing the source text must
  // not replace them, or a later solve would look at the wrong file.
  EXPECT_EQ(model.modelFile(), "");
  EXPECT_EQ(model.solutionFile(), "");
  EXPECT_EQ(model.writeFormat(), kWriteNl);

  qarn_test::VerbosityGuard verbose(1);
  EXPECT_EQ(run([&] { model.write("", "qrn"); }), "Writing [" + path("diet.qrn") + "]\n");
}

// Every text evaluated is kept once, however the texts repeat or alternate:
// every evaluation runs, and the source text written has them all in order.
TEST_F(ReadWriteTest, EvaluatedTextsAreKeptOnceAndWrittenInOrder) {
  ModelInstance model(path("diet"));
  // a goes to 1, 2 and 3 in the first loop. The second then prints a 0 before each of 4 and 5.
  std::string printed = run([&] {
    model.eval("a = 0;");
    for (int i = 0; i < 3; ++i) model.eval("a = a + 1; print a;", "<stdin>", 1);
    for (int i = 0; i < 2; ++i) {
      model.eval("print 0;");
      model.eval("a = a + 1; print a;");
    }
  });
  EXPECT_EQ(printed, "1\n2\n3\n0\n4\n0\n5\n");
  // Eight evaluations hold three different texts. The calls without a source name share an entry
  // with those that give "<stdin>" and 1, so these are the defaults.
  EXPECT_EQ(model.sources().kept().size(), 3u);
  EXPECT_EQ(model.sources().size(), 8u);
  // The same text from another line or source is a source of its own.
  model.eval("print 0;", "<stdin>", 2);
  model.eval("print 0;", "other", 2);
  EXPECT_EQ(model.sources().kept().size(), 5u);
  // A failed evaluation counts as run too.
  for (int i = 0; i < 2; ++i)
    expectError([&] { model.eval("print 1 +;"); }, ErrorKind::SyntaxError, "unexpected `;`");
  // The failing text adds one entry for its two runs, and both runs appear at the end of the
  // written text below: twelve in all.
  EXPECT_EQ(model.sources().kept().size(), 6u);
  model.write("", "qrn");
  EXPECT_EQ(readFile(path("diet.qrn")),
            "a = 0;a = a + 1; print a;a = a + 1; print a;a = a + 1; print a;print 0;"
            "a = a + 1; print a;print 0;a = a + 1; print a;print 0;print 0;"
            "print 1 +;print 1 +;");
}

TEST_F(ReadWriteTest, FormatWordsAndDirectoriesAreCheckedInOrder) {
  ModelInstance model(path("diet"));
  // Format words are matched with their case, and an unknown one leaves the format as it was.
  expectError([&] { model.write("", "NL"); }, ErrorKind::ValueError, "format not support");
  expectError([&] { model.write("", "txt"); }, ErrorKind::ValueError, "format not support");
  EXPECT_EQ(model.writeFormat(), kWriteNl);

  // The format changes before the directory is looked at.
  expectError([&] { model.write(path("missing/"), "mps"); }, ErrorKind::FileNotFoundError,
              path("missing") + " does not exist");
  EXPECT_EQ(model.writeFormat(), kWriteMps);
  writeFile("plain", "x");
  expectError([&] { model.write(path("plain"), ".lp"); }, ErrorKind::NotDirectoryError,
              path("plain") + " is not a directory");
  EXPECT_EQ(model.writeFormat(), kWriteLp);
  // The directory was refused both times, so no file names were recorded, although the format had
  // already moved on to lp.
  EXPECT_EQ(model.modelFile(), "");
  EXPECT_EQ(model.solutionFile(), "");
}

TEST_F(ReadWriteTest, FailedOpenAndFailedWriteAreWriteErrors) {
  ModelInstance model(path("diet"));
  run([&] { model.eval("print 1;"); });
  // A directory under the output's name makes the open itself fail. It is removed again below
  // because the link needs the same name.
  fs::create_directories(dir_ / "diet.qrn");
  expectError([&] { model.write("", "qrn"); }, ErrorKind::IOWriteError,
              "open file error: " + path("diet.qrn") + ": Is a directory");
  fs::remove(dir_ / "diet.qrn");
  // On Linux /dev/full can be opened but refuses every write for lack of space, which reaches the
  // error path after a successful open.
  fs::create_symlink("/dev/full", dir_ / "diet.qrn");
  expectError([&] { model.write("", "qrn"); }, ErrorKind::IOWriteError,
              "File write error: " + path("diet.qrn") + ": No space left on device");

  // A model write that fails leaves no model file for a solve to run on.
  qarn_test::addVar(model.model(), "x", 0, 1);
  fs::create_symlink("/dev/full", dir_ / "diet.nl");
  EXPECT_THROW(model.write("", "nl"), Exception);
  // The solution file's name is already recorded when the write fails, but the model file's name
  // stays empty, and solve depends on that one.
  EXPECT_EQ(model.modelFile(), "");
  EXPECT_EQ(model.solutionFile(), path("diet.sol"));
}

TEST_F(ReadWriteTest, VectorModeConvertsUnlessTheSolverTakesTensors) {
  ModelInstance model(path("diet"));
  model.parser().setModelMode(IRActionController::kVectorMode);
  model.setOption("solver", "admm");
  // With admm chosen in vector mode the write succeeds without producing a file or recording a
  // model file.
  model.write("", "nl");
  EXPECT_FALSE(fs::exists(dir_ / "diet.nl"));
  EXPECT_EQ(model.modelFile(), "");
  expectError([&] { model.solve(); }, ErrorKind::RuntimeError, "solve admm string error");
  // With the name empty the error is still admm's own, so solve takes this branch before it tests
  // the name. No solver_path was needed either.
  model.setOption("model_name", "");
  expectError([&] { model.solve(); }, ErrorKind::RuntimeError, "solve admm string error");
}

TEST_F(ReadWriteTest, SolveChecksItsSettingsBeforeWriting) {
  ModelInstance model(path("diet"));
  expectError([&] { model.solve(); }, ErrorKind::RuntimeError,
              "must specify the option 'solver_path'");
  // The checks run in order: with the path supplied, solve gets as far as the options, where the
  // quote opened in log='a b is never closed. The missing diet.nl shows that this too comes before
  // the write.
  model.setOption("solver_path", dir_.string());
  model.setOption("solver_options", "log='a b");
  expectError([&] { model.solve(); }, ErrorKind::ValueError, "unclosed quote in a solver option");
  EXPECT_FALSE(fs::exists(dir_ / "diet.nl"));

  // A second instance is needed because setting solver_options above has already chosen the
  // default solver, and the warning appears only while none is chosen.
  ModelInstance unset(path("other"));
  unset.setOption("solver_path", dir_.string());
  // The directory holds no solver, so how solve ends does not matter here. Its exception is
  // dropped, and only the first warning line is compared.
  const std::string warning = qarn_test::captureStderr([&] {
    try {
      unset.solve();
    } catch (const Exception&) {
    }
  });
  EXPECT_EQ(warning.substr(0, warning.find('\n') + 1),
            "Warning: option 'solver' unspecified. use default 'palvion'\n");
  EXPECT_EQ(unset.solver(), "palvion");
}

}  // namespace
}  // namespace core
