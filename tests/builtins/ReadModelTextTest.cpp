// The read statement as model text: results feeding keyed and positional
// parameters and set literals, options, errors at the statement, and where
// the data comes from.
#include <filesystem>
#include <string>

#include "BuiltinsFixture.h"
#include "values/Entry.h"
#include "values/Symbol.h"

namespace core {
namespace {

// Adds only a helper that puts a file name between quotes. Nothing in the name is escaped, so it
// must not hold a quote itself.
class ReadModelTextTest : public BuiltinsTest {
 protected:
  // `read "<file>"` for model text.
  std::string quoted(const std::string& file) { return "\"" + file + "\""; }
};

TEST_F(ReadModelTextTest, ResultsFeedParametersAndSets) {
  const std::string file = quoted(write("data.txt", "# prices\na 1.5 x\nb 2 y\nc 3 z\n"));
  run("param p := read " + file + " as \"<1s> 2n\" comment \"#\";");
  // In the template the number picks the column and the letter its type; the angle brackets hold
  // the key. "<1s> 2n" thus turns "a 1.5 x" into key "a" and value 1.5, leaving the third column
  // out.
  EXPECT_EQ(entries("p"), R"(["a"] -> 1.5 ["b"] -> 2 ["c"] -> 3)");
  EXPECT_EQ(output("print p[\"b\"];"), "2\n");

  run("param q := read " + file + " as \"<1s 3s> 2n\" comment \"#\" skip 1 use 1;");
  // The comment line does not count for skip: skip 1 passes over the row of a, and use 1 then
  // takes the row of b alone.
  EXPECT_EQ(entries("q"), R"(["b", "y"] -> 2)");

  // A positional read gives values only, assigned in the order of the index set.
  run("param r{1..3} := read " + file + " as \"2n\" comment \"#\";");
  EXPECT_EQ(entries("r"), "[1] -> 1.5 [2] -> 2 [3] -> 3");

  // The pattern wants an a or b followed by a blank, which the row of c does not have, so two
  // members remain.
  run("set S := {read " + file + " as \"<1s>\" comment \"#\" match \"[ab] \"};");
  EXPECT_EQ(output("print card(S);"), "2\n");
  // Without a value part each row is a tuple, its fields in the order of the template and not of
  // the file.
  run("set T := {read " + file + " as \"<3s 2n>\" comment \"#\"};");
  EXPECT_EQ(output("print card(T);"), "3\n");
}

TEST_F(ReadModelTextTest, QuotedFieldsAndFilesWithoutData) {
  run("param n := read " + quoted(write("names.txt", "\"New York\" 8.3\n'x' 1\n")) +
      " as \"<1s> 2n\";");
  // Double quotes group a field and are removed, while single quotes are ordinary characters and
  // stay in the key.
  EXPECT_EQ(entries("n"), R"(["New York"] -> 8.3 ["'x'"] -> 1)");

  const std::string empty = quoted(write("empty.txt", "# nothing\n\n"));
  run("param e := read " + empty + " as \"<1s> 2n\" comment \"#\";");
  // The parameter exists without entries, which is not the same as one that was never declared.
  EXPECT_EQ(entries("e"), "");
  run("set E := {read " + empty + " as \"<1s>\" comment \"#\"};");
  EXPECT_NE(model().symbols().find("E"), nullptr);
}

TEST_F(ReadModelTextTest, ErrorsAtTheStatementLeaveNothingBehind) {
  const std::string data = write("bad.txt", "a 1\nb x\nc\n");
  const struct {
    std::string statement;
    ErrorKind kind;
    std::string message;
    bool located;
  } cases[] = {
      {"param p := read " + quoted(data) + " as \"<1s> 2n\";", ErrorKind::RuntimeError,
       "try to read column 2 [x] as number in file: " + data + " line 2", true},
      {"param p := read " + quoted(data) + " as \"<1s> 2s\";", ErrorKind::RuntimeError,
       "not enough fields in data in file: " + data + " line 3", true},
      {"param p := read " + quoted(data) + " as \"1n 2n\";", ErrorKind::RuntimeError,
       "invalid read template, only one field allowed", true},
      {"param p := read " + quoted(data) + " as \"<1s> 2n\" use 0;", ErrorKind::ValueError,
       "use value 0 should be positive", true},
      {"param p := read " + quoted(data) + " as \"n+\";", ErrorKind::FatalError,
       "numeric field. read as \"a\", this is not a number.\n***            File \"" + data +
           "\", line 1",
       false},
      {"param p := read " + quoted(path("none.txt")) + " as \"n+\";", ErrorKind::IOReadError,
       "No such file or directory: " + path("none.txt"), false},
      {"param p := read " + quoted(fixture("truncated.gz")) + " as \"<1s> 2n\";",
       ErrorKind::IOReadError,
       "unexpected end of file: " + fixture("truncated.gz") + " line 1006", false},
      {"param p := read " + quoted(fixture("corrupt.gz")) + " as \"<1s> 2n\";",
       ErrorKind::IOReadError,
       "invalid distance too far back: " + fixture("corrupt.gz") + " line 1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    if (c.located)
      qarn_test::expectLocatedError([&] { run(c.statement); }, c.kind, c.message);
    else
      qarn_test::expectError([&] { run(c.statement); }, c.kind, c.message);
    // The row "a 1" is read without trouble before some of these errors, yet it must not leave a
    // half-filled parameter.
    EXPECT_EQ(model().symbols().find("p"), nullptr);
  }
  qarn_test::expectLocatedError([&] { run("set S := {read " + quoted(data) + " as \"<1s 2n>\"};"); },
                                ErrorKind::RuntimeError,
                                "try to read column 2 [x] as number in file: " + data + " line 2");
}

TEST_F(ReadModelTextTest, WideLinesKeepTheirFirst65536Fields) {
  std::string line;
  for (int i = 1; i <= 100000; ++i) line += std::to_string(i) + ' ';
  const std::string file = quoted(write("wide.txt", line + "\n"));
  std::string warning;
  {
    qarn_test::VerbosityGuard verbose(1);
    qarn_test::captureStdout(
        [&] { warning = qarn_test::captureStderr([&] { run("set W := {read " + file + " as \"<n+>\"};"); }); });
  }
  // Only the first line of what was written to standard error is compared.
  EXPECT_EQ(warning.substr(0, warning.find('\n')),
            "More than 65536 input fields in line 1 of file " + path("wide.txt"));
  // The fields are the numbers from 1 to 100000, so a count and a maximum of 65536 together show
  // that the first ones were kept and the rest dropped.
  EXPECT_EQ(output("print card(W); print max{w in W} w;"), "65536\n65536\n");
  // A template that needs two fields splits two and warns about nothing.
  qarn_test::VerbosityGuard verbose(1);
  // The verbosity is the same as for the warning above, so the silence here is due to the
  // template.
  warning = qarn_test::captureStderr([&] {
    qarn_test::captureStdout([&] { run("set P := {read " + file + " as \"<1n 2n>\"};"); });
  });
  EXPECT_EQ(warning, "");
}

TEST_F(ReadModelTextTest, DataNextToTheModelFileAndCompressed) {
  std::filesystem::create_directories(dir_ / "models");
  std::filesystem::copy_file(fixture("three_lines.txt.gz"), path("models/data.gz"));
  // The name has neither directory nor extension: it must be found beside the model file, not in
  // the working directory, and with .gz added.
  write("models/model.qrn", "param d := read \"data\" as \"<1s> 2n\";\n");
  model().loadSource(path("models/model.qrn"));
  // Loading leaves the statements waiting, so an empty run is needed to execute them before the
  // entries can be checked.
  run("");
  EXPECT_EQ(entries("d"), R"(["a"] -> 1 ["b"] -> 2 ["c"] -> 3)");
}

TEST_F(ReadModelTextTest, CommandsOnlyWhenTheHostAllowsThem) {
  // This must come before the switch below, as it shows what a model does by default.
  qarn_test::expectError([&] { run("param p := read \"#echo 1\";"); }, ErrorKind::IOReadError,
                         "No such file or directory: #echo 1");
  model().setCommandInput(true);
  // No shell: the separator, the substitution and the pattern reach echo as they are.
  run("param p := read \"#echo a;b $(x) *\" as \"s+\";");
  // The template s+ takes every field of the line as a string, so each word that echo received
  // shows up as its own entry.
  EXPECT_EQ(entries("p"), R"x("a" "b" "$(x)" "*")x");
  qarn_test::expectError([&] { run("param f := read \"#sh -c 'exit 1'\";"); }, ErrorKind::IOReadError,
                         "command 'sh -c 'exit 1'' failed with exit status 1");
  // A command that fails after giving no data must not leave an empty parameter behind.
  EXPECT_EQ(model().symbols().find("f"), nullptr);
}

}  // namespace
}  // namespace core
