// The command line run in-process: options, statuses, the banner and the
// path routines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "EnvironmentGuard.h"
#include "FileWrites.h"
#include "ScratchDir.h"
#include "TestSupport.h"
#include "WorkingDirectory.h"
#include "cli/CommandLine.h"
#include "instance/HelpText.h"
#include "values/WorkLimits.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Runs the command line entry point inside the test process and checks its return status, its
// output and the files it leaves. Most tests build an Arguments vector, hand it to runCli and
// compare the CliRun that comes back; the path routines are called directly. Scripts and data go
// into scratch directories, often made the working directory so that relative names resolve there.
// Work limits, standard input and the working directory belong to the whole process, so a test
// that changes one has to put it back or leave it harmless for the next.
constexpr const char* kBanner =
    "Palvion Evra 2.6.0 | (1219d166, Apr  1 2025, 21:16:30) built on Darwin (x86_64)";

// An argument vector the test can check afterwards.
class Arguments {
 public:
  Arguments(std::initializer_list<std::string> words) : Arguments(std::vector<std::string>(words)) {}
  // The pointers aim into the strings held by words_, so words_ must not change once they are
  // taken. The list constructor delegates here, so both forms are set up the same way.
  explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {
    for (std::string& word : words_) pointers_.push_back(word.data());
    // By the convention for main, the vector ends in a null pointer that count() leaves out: two
    // words give three pointers and a count of 2.
    pointers_.push_back(nullptr);
    original_ = pointers_;
  }
  int count() const { return static_cast<int>(words_.size()); }
  char** vector() { return pointers_.data(); }
  // Compares addresses in order, not text, so it notices words that were swapped or replaced but
  // not a word edited in place.
  bool unchanged() const { return pointers_ == original_; }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
  std::vector<char*> original_;
};

// Here status is the value runCommandLine returned; the process itself goes on.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// Captures both streams around one run. Google Test allows a single stderr capture at a time, so
// this must not be called while another one is open.
CliRun runCli(Arguments& arguments) {
  CliRun result{};
  testing::internal::CaptureStderr();
  result.out = qarn_test::captureStdout(
      [&] { result.status = runCommandLine(arguments.count(), arguments.vector()); });
  result.err = testing::internal::GetCapturedStderr();
  return result;
}

// The expected text is a literal, so the build details in the banner must not follow the machine
// that builds the tests.
TEST(CommandLineTest, BannerText) { EXPECT_EQ(buildBanner(), kBanner); }

TEST(CommandLineTest, HelpAndVersionReturnInsteadOfEndingTheProcess) {
  // The expected help comes from printHelp itself, so this test checks where the text appears,
  // after the banner, and not its wording.
  const std::string help = qarn_test::captureStdout(printHelp);
  Arguments helpArguments{"qarn", "extra", "--help"};
  const CliRun helpRun = runCli(helpArguments);
  EXPECT_EQ(helpRun.status, 0);
  EXPECT_EQ(helpRun.out, std::string(kBanner) + "\n" + help);
  EXPECT_EQ(helpRun.err, "\n");
  // getopt_long moves "extra" behind the options in its own copy only.
  EXPECT_TRUE(helpArguments.unchanged());

  // With -v in front, the unsupported format after it raises no error; the same -o xml without -v
  // gives status 19 in the next test.
  Arguments versionArguments{"qarn", "-v", "-o", "xml"};
  const CliRun versionRun = runCli(versionArguments);
  EXPECT_EQ(versionRun.status, 0);
  EXPECT_EQ(versionRun.out, std::string(kBanner) + "\n");
}

// getopt_long keeps its scan position in global variables, so a later run in the same process
// would start in the wrong place unless each run resets it. Two failing runs come first to show
// that neither spoils the last.
TEST(CommandLineTest, EachRunParsesItsOwnOptions) {
  Arguments bad{"qarn", "-o", "xml"};
  const CliRun first = runCli(bad);
  EXPECT_EQ(first.status, 19);
  EXPECT_EQ(first.err, "CommandError: unsupported output file format\n");
  Arguments missing{"qarn", "-f", "/nonexistent/script.run"};
  const CliRun second = runCli(missing);
  EXPECT_EQ(second.status, 18);
  EXPECT_EQ(second.err, "CommandError: failed to open /nonexistent/script.run\n");
  Arguments version{"qarn", "-v"};
  EXPECT_EQ(runCli(version).status, 0);
}

// A script is read as it runs: the statements before a line past the cap
// have run when the run ends there.
TEST(CommandLineTest, ScriptLinesPastTheCapEndTheRun) {
  const qarn_test::ScratchDir scratch{"qarn_cli_long_line"};
  const std::string late = (scratch.path() / "late.run").string();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a run opens it. Its second line has 3145728 bytes, three times the cap set below.
  std::ofstream(late) << "print 1;\n" << std::string(3 << 20, 'x') << "\nprint 2;\n";
  setWorkLimits({.lineBytes = 1 << 20});
  const struct {
    std::string script;
    int line;
    std::string out;
  } cases[] = {{"/dev/zero", 1, ""}, {late, 2, "1\n"}};
  for (const auto& c : cases) {
    Arguments arguments{"qarn", "-f", c.script};
    const CliRun run = runCli(arguments);
    EXPECT_EQ(run.status, 1) << c.script;
    EXPECT_EQ(run.out, c.out) << c.script;
    EXPECT_EQ(run.err, "IOReadError: line longer than 1048576 bytes in file: " + c.script +
                           " line " + std::to_string(c.line) + "\n");
  }
  // The limits are process-wide; without this reset later tests would run under the small cap.
  setWorkLimits({});
}

// Standard input read from a file while the guard lives, as a pipe would give it.
class StandardInputFrom {
 public:
  explicit StandardInputFrom(const std::string& path) {
    EXPECT_NE(std::freopen(path.c_str(), "r", stdin), nullptr);
    // An earlier run may have left std::cin at end of file, and reopening stdin does not clear
    // that state.
    std::cin.clear();
  }
  // Leaves standard input on /dev/null, so later reads meet end of file at once. The input from
  // before the guard is not brought back.
  ~StandardInputFrom() {
    std::freopen("/dev/null", "r", stdin);
    std::cin.clear();
  }
  StandardInputFrom(const StandardInputFrom&) = delete;
  StandardInputFrom& operator=(const StandardInputFrom&) = delete;
};

// The file and line a cap error on standard error names, or "" without one.
std::string refusedLine(const std::string& err, int64_t cap) {
  const std::string mark = "line longer than " + std::to_string(cap) + " bytes in file: ";
  const size_t at = err.find(mark);
  if (at == std::string::npos) return "";
  const size_t from = at + mark.size();
  return err.substr(from, err.find('\n', from) - from);
}

TEST(CommandLineTest, EveryReaderTakesLinesUpToTheCapWithoutTheirNewline) {
  constexpr int64_t kCap = 64;
  const qarn_test::ScratchDir scratch{"qarn_cli_line_cap"};
  const qarn_test::WorkingDirectoryGuard inside(scratch);
  const auto write = [](const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
    return name;
  };
  // Each reader reads `line` (of a given length) as the last line of a file;
  // `where` is the file and line a refusal names.
  struct Reader {
    const char* name;
    std::function<std::string(size_t)> line;
    std::function<CliRun(const std::string& file)> run;
    std::string file;
    int64_t number;
  };
  // Leading zeros keep the value at 1 whatever the length, so only the byte count can cause a
  // refusal.
  const auto digits = [](size_t length) { return std::string(length - 1, '0') + "1"; };
  // The text before the padding is 10 bytes, so length must be at least 10 or the unsigned
  // subtraction wraps.
  const auto comment = [](size_t length) { return "print 1; #" + std::string(length - 10, 'x'); };
  const auto script = [&](const std::string& statements) {
    // The statements are copied because the parameter is gone when the reader runs. The file
    // argument is ignored: the driver script names in.txt itself, and its own lines must stay
    // under the cap too.
    return [&, statements](const std::string&) {
      Arguments arguments{"qarn", "-f", write("driver.run", statements)};
      return runCli(arguments);
    };
  };
  const auto scriptFile = [](const std::string& file) {
    Arguments arguments{"qarn", "-f", file};
    return runCli(arguments);
  };
  const auto piped = [](const std::string& file) {
    // Must live until runCli has returned, since the run reads its statements from it.
    const StandardInputFrom input(file);
    Arguments arguments{"qarn"};
    return runCli(arguments);
  };
  const Reader readers[] = {
      {"read statement", digits, script("param p := read \"in.txt\";\n"), "in.txt", 1},
      {"read_csv", digits, script("param m = read_csv(\"in.txt\");\n"), "in.txt", 1},
      {"model file", comment, script("model in.txt;\n"), "in.txt", 1},
      {"data section",
       [](size_t length) { return "param : I : a :=\n1 " + std::string(length - 4, '0') + "2;"; },
       script("model in.txt;\n"), "in.txt", 2},
      {"-f script", comment, scriptFile, "in.txt", 1},
      {"piped loop input", comment, piped, "<stdin>", 1},
  };
  setWorkLimits({.lineBytes = kCap});
  for (const Reader& reader : readers) {
    for (const int64_t length : {kCap, kCap + 1}) {
      // With a newline the accepted line takes 65 bytes in the file, which shows that the newline
      // is not counted.
      for (const char* end : {"\n", ""}) {
        SCOPED_TRACE(std::string(reader.name) + ", " + std::to_string(length) + " bytes" +
                     (*end ? " and a newline" : ""));
        const CliRun run = reader.run(write("in.txt", reader.line(length) + end));
        // A refused line fails its statement or ends the input: the batch run fails.
        EXPECT_EQ(run.status, length == kCap ? 0 : 1);
        if (length == kCap) {
          EXPECT_EQ(run.err, "");
        } else {
          const std::string where = refusedLine(run.err, kCap);
          // Only the end is compared, so a directory in front of the file name is accepted.
          EXPECT_TRUE(where.ends_with(reader.file + " line " + std::to_string(reader.number)))
              << run.err;
        }
      }
    }
  }
  setWorkLimits({});
}

// A statement gathered over many lines stops at the cap on line bytes, its
// lines counted with the newlines between them; the input ends there, and
// the run with status 1.
TEST(CommandLineTest, AStatementOverManyLinesStopsAtTheCap) {
  constexpr int64_t kCap = 64;
  const qarn_test::ScratchDir scratch{"qarn_cli_statement_cap"};
  const qarn_test::WorkingDirectoryGuard inside(scratch);
  // The first line and 18 lines "+1", then ";": 64 bytes with a first line of 9.
  const auto sum = [](const std::string& first) {
    // 9 bytes, 18 times 3 for "\n+1", and 1 for ";" make 64. The sum is 18, the value the accepted
    // case prints.
    std::string text = first;
    for (int i = 0; i < 18; ++i) text += "\n+1";
    return text + ";\n";
  };
  std::string braces;
  // Each line is a single byte, far below the cap, so only the gathered length can stop it: 32
  // lines with the newlines between them make 63 bytes, 33 make 65.
  for (int i = 0; i < 100; ++i) braces += "{\n";
  const struct {
    const char* name;
    std::string statement;  // on line 2, between print 0 and print 2
    int status;
    std::string out;
  } cases[] = {
      {"at the cap", sum("print 000"), 0, "0\n18\n2\n"},
      {"one byte over", sum("print 0000"), 1, "0\n"},
      {"brackets that never close", braces, 1, "0\n"},
  };
  setWorkLimits({.lineBytes = kCap});
  for (const auto& c : cases) {
    std::ofstream("in.run") << "print 0;\n" << c.statement << "print 2;\n";
    Arguments script{"qarn", "-f", "in.run"};
    const CliRun fromScript = runCli(script);
    CliRun fromPipe;
    {
      const StandardInputFrom input("in.run");
      Arguments piped{"qarn"};
      fromPipe = runCli(piped);
    }
    for (const auto& [run, file] : {std::pair{fromScript, "in.run"}, {fromPipe, "<stdin>"}}) {
      SCOPED_TRACE(std::string(c.name) + ", " + file);
      EXPECT_EQ(run.status, c.status);
      // Comparing the end leaves room for anything a piped run prints ahead of the results.
      EXPECT_TRUE(run.out.ends_with(c.out)) << run.out;
      EXPECT_EQ(run.err, c.status == 0 ? ""
                                       : "IOReadError: statement longer than 64 bytes in file: " +
                                             std::string(file) + " line 2\n");
    }
  }
  setWorkLimits({});
}

// The write statement picks the format, .lp despite -o nl, and ends the run with status 0, so
// "after" is never printed.
TEST(CommandLineTest, WriteAfterOutputNlEndsTheRunAndReturns) {
  const qarn_test::ScratchDir scratch{"qarn_cli_write_nl"};
  const fs::path& dir = scratch.path();
  std::ofstream(dir / "m.run") << "var x >= 0;\nwrite lp;\nprint \"after\";\n";
  CliRun result;
  {
    const qarn_test::WorkingDirectoryGuard inside(dir);
    Arguments arguments{"qarn", "-o", "nl", "-f", "m.run"};
    result = runCli(arguments);
  }
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(fs::is_regular_file(dir / "qarn_default_name.lp"));
}

// The loop's solve writes the model file and the solver runs on that very
// file: one write per solve, from a script and from the -m option alike.
TEST(CommandLineTest, EachSolveWritesTheModelOnce) {
  const qarn_test::ScratchDir scratch{"qarn_cli_solve_writes"};
  const fs::path& dir = scratch.path();
  const std::string setup = std::string("option solver_path \"") + QARN_STANDIN_DIR +
                            "\";\noption solver palvion;\noption solver_output \"0\";\n";
  const std::string model = "var x >= 0 <= 10;\nmaximize o: x;\n";
  std::ofstream(dir / "twice.run") << setup << model << "solve;\nsolve;\ndisplay;\n";
  std::ofstream(dir / "written.run") << setup << model << "write nl;\nsolve;\ndisplay;\n";
  std::ofstream(dir / "m.qrn") << model;
  // An explicit write counts as well, so one write and one solve make 2. With -m the file is named
  // after the model, m.nl, and the solution is printed without a display statement.
  const struct {
    std::vector<std::string> arguments;
    const char* file;
    int writes;
  } cases[] = {
      {{"qarn", "-f", "twice.run"}, "qarn_default_name.nl", 2},
      {{"qarn", "-f", "written.run"}, "qarn_default_name.nl", 2},
      {{"qarn", "-s", std::string(QARN_STANDIN_DIR) + "/palvion", "-m", "m.qrn"}, "m.nl", 1},
  };
  const qarn_test::WorkingDirectoryGuard inside(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    // Has to exist before the run starts in order to count its writes.
    qarn_test::FileWrites writes(dir);
    Arguments arguments(c.arguments);
    const CliRun run = runCli(arguments);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.ends_with("x = 1.000000000e+01\n")) << run.out;
    EXPECT_EQ(writes.count(c.file), c.writes);
  }
}

// Both outputs start with old values to show what splitPath leaves alone: an empty path changes
// neither, a bare file name keeps the old directory, and "./" empties it. Backslashes become
// slashes and a doubled slash shrinks to one.
TEST(CommandLineTest, SplitPath) {
  const struct {
    std::string path;
    std::string dir;
    std::string file;
  } cases[] = {
      {"", "before/", "before"},
      {"diet.qrn", "before/", "diet.qrn"},
      {"models/diet.qrn", "models/", "diet.qrn"},
      {"a\\b\\c.qrn", "a/b/", "c.qrn"},
      {"./m.qrn", "", "m.qrn"},
      {"/opt/solvers/cbc", "/opt/solvers/", "cbc"},
      {"my models//my model.qrn", "my models/", "my model.qrn"},
      {"dir/", "dir/", ""},
  };
  for (const auto& c : cases) {
    std::string dir = "before/";
    std::string file = "before";
    splitPath(c.path, dir, file);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(file, c.file) << c.path;
  }
}

// Every colon becomes a semicolon and every backslash a slash, with no exception for drive
// letters: "C:\tools" gives "C;/tools". With PATH unset the old value is cleared, not kept.
TEST(CommandLineTest, DefaultSolverPathIsPathWithoutTheWorkingDirectory) {
  struct Case {
    const char* path;
    std::string expected;
  } cases[] = {
      {"/usr/bin:/bin", "/usr/bin;/bin"},
      {"C:\\tools", "C;/tools"},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    qarn_test::EnvironmentGuard guard("PATH", c.path);
    std::string path = "stale";
    defaultSolverPath(path);
    EXPECT_EQ(path, c.expected) << (c.path ? c.path : "PATH unset");
  }
}

}  // namespace
}  // namespace core
