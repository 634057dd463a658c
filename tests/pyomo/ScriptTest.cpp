// The whole script: header, lines and trailer, where it is written, when, and
// the options that switch generation on.
#include "PyomoFixture.h"

namespace pyomo_test {
namespace {

// Compared byte for byte, either whole or as a prefix, so the odd spacing and wording belong to
// the expected text and may change only together with what the generator writes.
const std::string kHeader =
    "# -*- coding: utf-8 -*-\n"
    "'''\n"
    "NOTE: this pyomo code is automatically generated form qarn source code\n"
    "'''\n"
    "from __future__ import division\n"
    "import  pyomo.environ as pyo\n"
    "from pyomo.opt import SolverFactory\n"
    "infinity =  float('inf')\n"
    "model =  pyo.ConcreteModel()\n";
// The pprint lines of the variables come after this text, so tests that declare variables append
// them to it.
const std::string kTrailer =
    "inst = model.create_instance()\n"
    "opt = SolverFactory(\"cbc\")\n"
    "result = opt.solve(inst)\n"
    "result.write()\n";

class ScriptTest : public PyomoTest {};

// An assignment has no component in the script, as its value is written where the name is read,
// and the option adds no text either, so nothing stands between header and trailer.
TEST_F(ScriptTest, ModelWithoutDeclarationsIsHeaderAndTrailer) {
  model().eval("a := 3; option solver cbc;");
  EXPECT_EQ(readFile(path("script.py")), kHeader + kTrailer);
  // The test read the file itself, and TearDown compiles only what was recorded.
  recordScript();
}

// Declaring b before a tells declaration order from alphabetical order, and the set, the parameter
// and the objective show that only variables get a pprint line.
TEST_F(ScriptTest, VariablesGetPprintLinesInDeclarationOrder) {
  newLines("set I := {1,2}; var b[I] >= 0; param w[I] := 1: 2; var a;");
  newLines("minimize o: a;");
  const std::string text = script();
  const std::string end = kTrailer + "inst.b.pprint()\ninst.a.pprint()\n";
  // Stops the test on a text shorter than the expected end, where the unsigned subtraction below
  // would wrap around.
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  // Elements that end in a newline are followed by an empty line.
  EXPECT_NE(text.find("model.b = pyo.Var(model.I, bounds = (0,infinity) )\n\n"), std::string::npos);
}

TEST_F(ScriptTest, NoTabReachesTheScript) {
  model().eval(
      "set I := {1,2}; set J := {3,4}; param u[I] := 1: 1, 2: 2;"
      "param t[I,J] := | 3, 4 | |1| 1, 2 | |2| 3, 4 |; param w[i in I] := 2 * i;"
      "set S[I] := 1: {\"a\tb\"}, 2: {\"c\"}; var x[i in I, j in J] <= u[i];");
  EXPECT_EQ(readFile(path("script.py")).find('\t'), std::string::npos);
  newLines("subto c: forall {i in I} forall {j in J with j > 3} x[i,j] >= 0;");
  const std::string text = script();
  // The inner loop sits one level deep at four blanks, so its condition stands at eight and the
  // row at twelve.
  EXPECT_NE(text.find("for j in model.J:\n        if qarn_gt(j, 3):\n            add_row(model.c, "),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find('\t'), std::string::npos) << text;
  for (const std::string& line : generator().lines()) EXPECT_EQ(line.find('\t'), std::string::npos);
}

TEST_F(ScriptTest, EverySuccessfulEvaluationWritesTheWholeScriptToStandardOutput) {
  // Replaces the script.py target that resetModel set.
  model().setOption("output", "cout");
  const std::string first = qarn_test::captureStdout([&] { model().eval("var a;"); });
  const std::string varA = "model.a = pyo.Var(bounds = (-infinity,infinity) )\n\n";
  EXPECT_EQ(first, kHeader + varA + kTrailer + "inst.a.pprint()\n");
  // The second output repeats a's declaration and pprint line, since each write holds the whole
  // script so far and not just what was added.
  const std::string second = qarn_test::captureStdout([&] { model().eval("var b;"); });
  EXPECT_EQ(second, kHeader + varA + "model.b = pyo.Var(bounds = (-infinity,infinity) )\n\n" +
                        kTrailer + "inst.a.pprint()\ninst.b.pprint()\n");
  // A failing evaluation writes nothing, and the statement that failed
  // leaves nothing for the next write.
  const std::string failed = qarn_test::captureStdout(
      [&] { EXPECT_THROW(model().eval("var c >= 1 <= 0;"), core::Exception); });
  EXPECT_EQ(failed, "");
  // One element each for a and b, though the text of each spans several lines.
  EXPECT_EQ(generator().lines().size(), 2u);
  // Only a successful evaluation writes, so leftovers of the refused c could show up here at the
  // earliest.
  const std::string third = qarn_test::captureStdout([&] { model().eval("var d;"); });
  EXPECT_EQ(third.find("model.c ="), std::string::npos);
  EXPECT_EQ(third.find("inst.c"), std::string::npos);
  EXPECT_NE(third.find("inst.d.pprint()\n"), std::string::npos);
  recordScript();
}

TEST_F(ScriptTest, StandardErrorWithoutOutputOrForCerr) {
  model().setOption("output", "cerr");
  const std::string cerr = qarn_test::captureStderr([&] { model().eval("var a;"); });
  EXPECT_EQ(cerr.rfind(kHeader, 0), 0u);
  // Built without resetModel, which would set an output; only pygen is set here.
  core::ModelInstance fresh;
  fresh.setOption("pygen", "on");
  const std::string err = qarn_test::captureStderr([&] { fresh.eval("var a;"); });
  EXPECT_EQ(err.rfind(kHeader, 0), 0u);
}

TEST_F(ScriptTest, OnlyTheExactValueOnSwitchesGenerationOn) {
  // The fixture starts with generation on, so each value must switch it off again; a fresh model
  // per round keeps the values independent.
  for (const char* value : {"On", "on ", "off", ""}) {
    resetModel();
    model().setOption("pygen", value);
    model().setOption("output", "cout");
    const std::string out = qarn_test::captureStdout([&] { model().eval("var a; set I := {1};"); });
    EXPECT_EQ(out, "") << "'" << value << "'";
    EXPECT_TRUE(generator().lines().empty()) << "'" << value << "'";
  }
}

TEST_F(ScriptTest, OptionsFromModelTextAndReadBack) {
  core::ModelInstance fresh;
  // An option that was never set has no default to read back, so asking for it throws.
  EXPECT_THROW(fresh.getOption("pygen"), core::Exception);
  // All statements run in one evaluation, and the switch counts from its own place in the text:
  // the variable declared ahead of it stays out of the script.
  fresh.eval("option output \"" + path("from_text.py") +
             "\"; var before; option pygen on; var after;");
  EXPECT_EQ(fresh.getOption("pygen"), "on");
  EXPECT_EQ(fresh.getOption("output"), path("from_text.py"));
  const std::string text = readFile(path("from_text.py"));
  EXPECT_EQ(text.find("model.before"), std::string::npos);
  EXPECT_NE(text.find("model.after = pyo.Var("), std::string::npos);
  // script() asks the fixture's own model, so the text of this separate instance is added to the
  // compile list by hand.
  scripts_.push_back(text);
}

TEST_F(ScriptTest, OutputFileThatCannotBeWrittenRaisesIOWriteError) {
  // The parent directories do not exist, so opening the file already fails.
  const std::string missing = path("no/such/dir/script.py");
  model().setOption("output", missing);
  qarn_test::expectError([&] { model().eval("var a;"); }, core::ErrorKind::IOWriteError,
                         "failed to open " + missing + ": No such file or directory");
  // This Linux device opens normally but refuses written data as if the disk were full, which
  // reaches the write error instead of the open error.
  model().setOption("output", "/dev/full");
  qarn_test::expectError([&] { model().eval("var b;"); }, core::ErrorKind::IOWriteError,
                         "File write error: /dev/full: No space left on device");
}

}  // namespace
}  // namespace pyomo_test
