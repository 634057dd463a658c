// The same text run by the command loop (as a -f script), by eval and by read
// prints the same: the loop gathers statements as the parser reads them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "TestSupport.h"
#include "cli/CommandLineState.h"
#include "cli/CommandLoop.h"
#include "qarn/QARN.h"

namespace core {
namespace {

struct Printed {
  std::string out;
  std::string err;
};

Printed capture(const std::function<void()>& action) {
  Printed printed;
  printed.err = qarn_test::captureStderr([&] { printed.out = qarn_test::captureStdout(action); });
  return printed;
}

Printed runAsScript(const std::string& path) {
  CommandLineState state;
  state.instance = std::make_unique<ModelInstance>();
  state.scriptMode = true;
  state.script.addFile(path);
  CommandLoop loop(state);
  return capture([&] { loop.run(); });
}

TEST(StatementRoutesTest, TheLoopEvalAndReadPrintTheSame) {
  const qarn_test::ScratchDir scratch{"qarn_cli_routes"};
  const std::string fragment = (scratch / "frag.qrn").string();
  std::ofstream(fragment) << "print \"frag\";\n";
  // Statements of one long line each, longer than the scanner reads at once:
  // a list of numbers, and a set of strings.
  std::string entries = "0: 0.5";
  std::string names = "'a0'";
  for (int k = 1; k < 3000; ++k) {
    entries += ", " + std::to_string(k) + ": 0.5";
    names += ", 'a" + std::to_string(k) + "'";
  }
  const struct {
    const char* name;
    std::string text;
    std::string output;
  } cases[] = {
      {"an if after another statement",
       "x = 1; if x == 2 then {\n  print \"then\";\n}\nelse {\n  print \"else\";\n}\n"
       "print \"after\";\n",
       "else\nafter\n"},
      {"an if in a loop body of one line",
       "for i in {1..2} do if i == 1 then { print \"one\"; }\nelse { print \"two\"; }\n"
       "print \"after\";\n",
       "one\ntwo\nafter\n"},
      {"an if after another statement, a comment before its else",
       "x = 1; if x == 1 print \"yes\";\n# it's not\nelse print \"no\";\nprint \"after\";\n",
       "yes\nafter\n"},
      {"transpose quotes",
       "var x;\nL = [x];\nprint (L')';\nprint \"B\";\nprint ([1])'; # it's\nprint 'C';\n",
       "[[x]]\nB\n[[1]]\nC\n"},
      {"long lines",
       "set K := 0..2999;\nparam v[K] := " + entries + ";\nset S := {" + names +
           "}; print card(S);\nprint sum {k in K} v[k]; print ([1])'; # it's {\n",
       "3000\n1500\n[[1]]\n"},
      {"an include line ended by a lone carriage return",
       "include \"" + fragment + "\";\rprint \"A\";\rprint \"B\";\n", "frag\nA\nB\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (scratch / "text.run").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    const Printed script = runAsScript(path);
    EXPECT_EQ(script.out, c.output);
    EXPECT_EQ(script.err, "");

    ModelInstance evaluated;
    const Printed eval = capture([&] { evaluated.eval(c.text); });
    EXPECT_EQ(eval.out, script.out);
    EXPECT_EQ(eval.err, script.err);

    ModelInstance read;
    const Printed file = capture([&] { read.read(path); });
    EXPECT_EQ(file.out, script.out);
    EXPECT_EQ(file.err, script.err);
  }
}

// The text of the error that `route` raises, its printing held back.
std::string reportOf(const std::function<void()>& route) {
  std::string report = "no error";
  capture([&] {
    try {
      route();
    } catch (const Exception& error) {
      report = error.what();
    }
  });
  return report;
}

// Lines end in a line feed, a carriage return and line feed, or a carriage
// return alone, in any mix; every route shows the line that the error's
// location names, and nothing of the lines around it.
TEST(StatementRoutesTest, ErrorsShowTheLineTheirLocationNames) {
  const qarn_test::ScratchDir scratch{"qarn_cli_error_lines"};
  const std::string path = (scratch / "lines.run").string();
  const std::vector<std::vector<std::string>> lineEnds = {
      {"\n", "\n", "\n"},     {"\r\n", "\r\n", "\r\n"}, {"\r", "\r", "\n"},
      {"\r", "\r", "\r"},     {"\r", "\r\n", "\n"},   {"\n", "\r", "\r\n"}};
  for (const auto& ends : lineEnds) {
    for (size_t failing = 0; failing < ends.size(); ++failing) {
      std::string text;
      for (size_t line = 0; line < ends.size(); ++line)
        text += (line == failing ? "print 1/0;" : "print \"A\";") + ends[line];
      SCOPED_TRACE(testing::PrintToString(text));
      std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
      const std::string shown = "line " + std::to_string(failing + 1) +
                                ", column 1\n***   print 1/0;\n      ^^^^^^^^^^\nZeroDivisionError";
      const struct {
        const char* name;
        std::function<std::string()> report;
      } routes[] = {
          {"eval", [&] { return reportOf([&] { ModelInstance().eval(text); }); }},
          {"read", [&] { return reportOf([&] { ModelInstance().read(path); }); }},
          {"include", [&] {
             return reportOf([&] { ModelInstance().eval("include \"" + path + "\";"); });
           }},
          {"C++ API eval", [&] { return reportOf([&] { qarn::QARN().eval(text); }); }},
          {"C++ API read", [&] { return reportOf([&] { qarn::QARN().read(path); }); }},
          {"script", [&] { return runAsScript(path).err; }},
      };
      for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        const std::string report = route.report();
        EXPECT_NE(report.find(shown), std::string::npos) << report;
      }
    }
  }
}

}  // namespace
}  // namespace core
