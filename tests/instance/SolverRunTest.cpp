// Starting solver programs: option words, launch words per solver and
// format, the program search and the process start without a shell.
#include <sys/stat.h>

#include <cstdlib>

#include "InstanceFixture.h"
#include "instance/SolverRun.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using qarn_test::expectError;

using qarn_test::kSolverProbe;

TEST(SolverRunTest, OptionWordsSplitAtBlanksAndGroupByQuotes) {
  struct Case {
    std::string text;
    Strings words;
  } cases[] = {
      {"print=1 log='a b.txt'", {"print=1", "log=a b.txt"}},
      {"a;b", {"a;b"}},
      {"'$(touch f)'", {"$(touch f)"}},
      {"$(touch f)", {"$(touch", "f)"}},
      {"x=\"1 'q' 2\"y  \tz", {"x=1 'q' 2y", "z"}},
      {"a '' b", {"a", "", "b"}},
      {"a\\ b `c`", {"a\\", "b", "`c`"}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitOptionWords(c.text), c.words) << c.text;
  // A quote left open is an error for either kind; the rest of the text is not taken as a word.
  expectError([] { splitOptionWords("log='a b"); }, ErrorKind::ValueError,
              "unclosed quote in a solver option");
  expectError([] { splitOptionWords("\"x"); }, ErrorKind::ValueError,
              "unclosed quote in a solver option");
}

// The arguments are the model, then the words the solver needs for that format, then the user's
// options. The format matters as much as the name: cbc gets -AMPL for NL but not for LP, and
// palvion runs as palvionampl for NL only. For scip the extension is cut from the file name alone,
// so d.x/m.nl gives d.x/m. A name such as nosuch runs as itself with just the model.
TEST(SolverRunTest, LaunchWordsFollowTheSolverTable) {
  struct Case {
    std::string solver;
    int32_t format;
    std::string model;
    Strings options;
    std::string executable;
    Strings arguments;
  } cases[] = {
      {"palvion", kWriteNl, "d/m.nl", {"print=1", "log=a b.txt"}, "palvionampl",
       {"d/m.nl", "wantsol=1", "print=1", "log=a b.txt"}},
      {"cbc", kWriteNl, "d/m.nl", {}, "cbc", {"d/m.nl", "-AMPL"}},
      {"scip", kWriteNl, "d.x/m.nl", {}, "scip", {"d.x/m", "-AMPL"}},
      {"xpress", kWriteNl, "m.nl", {}, "xpress", {"m.nl"}},
      {"copt", kWriteNl, "m.nl", {}, "coptampl", {"m.nl", "wantsol=1"}},
      {"palvion", kWriteMps, "m.mps", {}, "palvion", {"m.mps", "-e"}},
      {"cbc", kWriteLp, "m.lp", {"a"}, "cbc", {"m.lp", "a"}},
      {"scip", kWriteMps, "m.mps", {}, "scip", {"m"}},
      {"nosuch", kWriteNl, "m.nl", {}, "nosuch", {"m.nl"}},
  };
  for (const Case& c : cases) {
    const SolverLaunch launch = solverLaunch(c.solver, c.format, c.model, c.options);
    EXPECT_EQ(launch.executable, c.executable) << c.solver;
    EXPECT_EQ(launch.arguments, c.arguments) << c.solver << " " << c.model;
  }
}

class SolverProgramTest : public qarn_test::TempDirTest {
 protected:
  // `name` in directory `sub`, linked to the probe program.
  std::string linkProbe(const std::string& sub, const std::string& name) {
    // An existing directory is accepted here, but an existing link of the same name makes
    // create_symlink throw, so each name can be linked once per directory.
    fs::create_directories(dir_ / sub);
    fs::create_symlink(kSolverProbe, dir_ / sub / name);
    return path(sub + "/" + name);
  }
  // The raw record of the probe: one argument per line, the program path first, and a line "--"
  // after each run.
  std::string recorded() const { return readFile(path("argv.txt")); }
};

// Each candidate that is there but cannot run is named with the reason.
TEST_F(SolverProgramTest, SearchTakesTheFirstExecutableRegularFile) {
  fs::create_directories(dir_ / "plain");
  writeFile("plain/cbc", "#!/bin/sh\n");
  fs::permissions(dir_ / "plain/cbc", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directories(dir_ / "folder/cbc");
  fs::create_directories(dir_ / "broken");
  // The target is never created; create_symlink does not check it, which leaves a broken link.
  fs::create_symlink(dir_ / "missing", dir_ / "broken/cbc");
  // A directory without the program is passed over with no warning.
  fs::create_directories(dir_ / "empty");
  const std::string probe = linkProbe("real", "cbc");
  // A second usable candidate, which must lose to the one in real/ because the order of the
  // directories decides.
  linkProbe("later", "cbc");
  const Strings dirs = {path("plain/"), path("folder/"), path("broken/"),
                        path("empty/"), path("real/"),   path("later/")};
  std::string found;
  EXPECT_EQ(qarn_test::captureStderr([&] { found = findSolverProgram(dirs, "cbc"); }),
            "Warning: " + path("plain/cbc") + " is not executable (no execute permission)\n" +
                "Warning: " + path("folder/cbc") + " is not executable (a directory)\n" +
                "Warning: " + path("broken/cbc") + " is not executable (a broken link)\n");
  EXPECT_EQ(found, probe);
  // With no usable candidate the search throws, and the warnings with the reasons still go to
  // stderr, so the capture encloses the expected error.
  const std::string warnings = qarn_test::captureStderr([&] {
    expectError([&] { findSolverProgram({path("plain/"), path("folder/")}, "cbc"); },
                ErrorKind::RuntimeError,
                "solver cannot be found in any of the following paths: \nWarning: solver " +
                    path("plain/cbc") + "\nWarning: solver " + path("folder/cbc") + "\n");
  });
  EXPECT_NE(warnings.find(path("folder/cbc") + " is not executable"), std::string::npos);
}

TEST_F(SolverProgramTest, ProgramsRunWithArgvAndNoShell) {
  // A shell would run touch and the redirection in the current directory, so the checks for f, g
  // and h below mean something only when that is dir_.
  qarn_test::WorkingDirectoryGuard guard(dir_);
  const std::string probe = linkProbe("bin", "palvionampl");
  setenv("QARN_PROBE_ARGV", path("argv.txt").c_str(), 1);
  const SolverLaunch launch =
      solverLaunch("palvion", kWriteNl, "m.nl",
                   splitOptionWords("print=1 log='a b.txt' a;b '$(touch f)' `touch g` >h"));
  std::string output = qarn_test::captureStdout(
      [&] { EXPECT_EQ(runProgram(probe, launch.arguments, false).end, ProgramEnd::Succeeded); });
  EXPECT_EQ(output, "probe output\n");
  // The backticks do not group, so `touch g` arrives as two words, while the single quotes keep
  // $(touch f) as one.
  EXPECT_EQ(
      recorded(),
      probe + "\nm.nl\nwantsol=1\nprint=1\nlog=a b.txt\na;b\n$(touch f)\n`touch\ng`\n>h\n--\n");
  EXPECT_FALSE(fs::exists(dir_ / "f"));
  EXPECT_FALSE(fs::exists(dir_ / "g"));
  EXPECT_FALSE(fs::exists(dir_ / "h"));
  unsetenv("QARN_PROBE_ARGV");
}

TEST_F(SolverProgramTest, QuietRunsAndFailures) {
  const std::string probe = linkProbe("bin", "cbc");
  std::string err;
  std::string out = qarn_test::captureStdout([&] {
    err = qarn_test::captureStderr(
        [&] { EXPECT_EQ(runProgram(probe, {"m.nl"}, true).end, ProgramEnd::Succeeded); });
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");

  // A failure says how the program ended.
  auto failure = [&](const std::string& program) {
    ProgramRun run;
    qarn_test::captureStdout([&] { run = runProgram(program, {"m.nl"}, false); });
    EXPECT_EQ(run.end, ProgramEnd::Failed) << program;
    return run.failure;
  };
  setenv("QARN_PROBE_EXIT", "1", 1);
  EXPECT_EQ(failure(probe), "exited with status 1");
  // An exit status keeps only the low eight bits, so -6 is reported as 256 - 6 = 250, an ordinary
  // exit and not a signal.
  setenv("QARN_PROBE_EXIT", "-6", 1);
  EXPECT_EQ(failure(probe), "exited with status 250");
  unsetenv("QARN_PROBE_EXIT");
  // A directory exists but cannot be executed, so the start itself fails, with a different reason
  // than for a missing path.
  EXPECT_EQ(failure(dir_.string()), "could not be started: Permission denied");
  EXPECT_EQ(failure(path("missing")), "could not be started: No such file or directory");
}

}  // namespace
}  // namespace core
