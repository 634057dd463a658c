// Errors raised by code that an earlier statement made (a define's body, a
// parameter's value) are placed at the statement that runs it: its file,
// line and text, as the loop hands a script's statements over one by one.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "instance/ModelInstance.h"
#include "values/Exception.h"

namespace core {
namespace {

// Runs each statement in a new model as its own source of "s.run" beginning
// at its line; the displayed text of the first error.
std::string errorOfScript(const std::vector<std::pair<int32_t, std::string>>& statements) {
  ModelInstance model;
  try {
    for (const auto& [line, text] : statements) model.eval(text, "s.run", line);
  } catch (const Exception& e) {
    return e.what();
  }
  return "no error";
}

TEST(RunningStatementErrorTest, DefineBodiesFailAtTheCallingStatementNamingTheDefine) {
  const std::pair<int32_t, std::string> definitions[] = {
      {1, "def g(n) =\n  if n <= 0 then 0\n  else 1 + g(n - 1)\n  end;"},
      {5, "def h(n) = {n} union {\"a\"};"},
      {6, "def k(n) = h(n) union {1};"},
  };
  const struct {
    std::string call;
    std::string report;
  } cases[] = {
      {"print g(5000);",
       "*** File \"s.run\", line 8, column 1\n"
       "***   print g(5000);\n"
       "      ^^^^^^^^^^^^^^\n"
       "RecursionError: maximum recursion depth exceeded in call of define 'g'"},
      {"print h(1);",
       "*** File \"s.run\", line 8, column 1\n"
       "***   print h(1);\n"
       "      ^^^^^^^^^^^\n"
       "TypeError: Union of sets should have same types in call of define 'h'"},
      // Through another define: the one whose body failed is named, once.
      {"print k(1);",
       "*** File \"s.run\", line 8, column 1\n"
       "***   print k(1);\n"
       "      ^^^^^^^^^^^\n"
       "TypeError: Union of sets should have same types in call of define 'h'"},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int32_t, std::string>> script(std::begin(definitions),
                                                        std::end(definitions));
    script.emplace_back(8, c.call);
    EXPECT_EQ(errorOfScript(script), c.report) << c.call;
  }
}

TEST(RunningStatementErrorTest, ParameterValuesFailAtTheStatementThatUsesThem) {
  EXPECT_EQ(errorOfScript({{1, "param A :=\n  [1, 2];"},
                           {3, "var x;"},
                           {4, "var y;"},
                           {5, "subto c6: [A, A] * [x; y] <= 3;"}}),
            "*** File \"s.run\", line 5, column 1\n"
            "***   subto c6: [A, A] * [x; y] <= 3;\n"
            "      ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^\n"
            "TypeError: unsupported type");
}

}  // namespace
}  // namespace core
