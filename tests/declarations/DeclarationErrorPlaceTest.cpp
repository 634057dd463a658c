// Where the errors of declarations are shown: at the declaration itself, with
// its own source line and the declaration marked, also when the parser had to
// read the token after it to see that it was complete.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "instance/ModelInstance.h"
#include "values/Exception.h"

namespace core {
namespace {

// The displayed text of the error that running `text` in a new model raises.
std::string reportOf(const std::string& text) {
  ModelInstance model;
  std::string report = "no error";
  // Data functions also print the error they met; only the raised one counts.
  qarn_test::captureStderr([&] {
    try {
      model.eval(text);
    } catch (const Exception& e) {
      report = e.what();
    }
  });
  return report;
}

TEST(DeclarationErrorPlaceTest, ErrorsPointAtTheirDeclaration) {
  const struct {
    const char* text;
    const char* report;
  } cases[] = {
      // Variables: the declaration runs only once the next token is read.
      {"var b binary <= 2;\nprint 1;",
       "*** File \"<stdin>\", line 1, column 1\n"
       "***   var b binary <= 2;\n"
       "      ^^^^^^^^^^^^^^^^^^\n"
       "BoundError: binary var bounds out of range. (0, 2)"},
      {"x = 1;\nvar v{i in 1..3} >= 5 - i <= i;",
       "*** File \"<stdin>\", line 2, column 1\n"
       "***   var v{i in 1..3} >= 5 - i <= i;\n"
       "      ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^\n"
       "BoundError: var bounds conflicted. (4, 1)"},
      {"var i integer >= 0.5;",
       "*** File \"<stdin>\", line 1, column 1\n"
       "***   var i integer >= 0.5;\n"
       "      ^^^^^^^^^^^^^^^^^^^^^\n"
       "ValueError: integer var cannot assigned with floating-point value"},
      {"var w(2) <= [1, 2, 3];",
       "*** File \"<stdin>\", line 1, column 1\n"
       "***   var w(2) <= [1, 2, 3];\n"
       "      ^^^^^^^^^^^^^^^^^^^^^^\n"
       "ShapeError: variable shape size is not equal to the upper bound size"},
      {"var m, n(2) <= [1, 2, 3];",
       "*** File \"<stdin>\", line 1, column 1\n"
       "***   var m, n(2) <= [1, 2, 3];\n"
       "      ^^^^^^^^^^^^^^^^^^^^^^^^^\n"
       "ShapeError: variable's shape is not match to upper bound's shape"},
      {"x = 1; var z in {1, \"a\"}; x = 2;",
       "*** File \"<stdin>\", line 1, column 8\n"
       "***   x = 1; var z in {1, \"a\"}; x = 2;\n"
       "             ^^^^^^^^^^^^^^^^^^\n"
       "TypeError: value of an unexpected type"},
      // Over several lines: the first line, marked to its end.
      {"var y{i in 1..3}\n  >= 5 - i <= i;",
       "*** File \"<stdin>\", line 1, column 1\n"
       "***   var y{i in 1..3}\n"
       "      ^^^^^^^^^^^^^^^^\n"
       "BoundError: var bounds conflicted. (4, 1)"},
      // Sets and parameters.
      {"set B = {1, 2}; set C[B] = <1> {1}, <5> {2};",
       "*** File \"<stdin>\", line 1, column 17\n"
       "***   set B = {1, 2}; set C[B] = <1> {1}, <5> {2};\n"
       "                      ^^^^^^^^^^^^^^^^^^^^^^^^^^^^\n"
       "NameError: Invalid element 5 for symbol"},
      {"set S = {1, 2} union {\"a\"};",
       "*** File \"<stdin>\", line 1, column 1\n"
       "***   set S = {1, 2} union {\"a\"};\n"
       "      ^^^^^^^^^^^^^^^^^^^^^^^^^^^\n"
       "TypeError: Union of sets should have same types"},
      {"param p[{1, 2}] = <1> 1, <3> 2;",
       "*** File \"<stdin>\", line 1, column 1\n"
       "***   param p[{1, 2}] = <1> 1, <3> 2;\n"
       "      ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^\n"
       "NameError: invalid element 3 for symbol"},
      {"param : t u =\n1 2 3\n;",
       "*** File \"<stdin>\", line 1, column 1\n"
       "***   param : t u =\n"
       "      ^^^^^^^^^^^^^\n"
       "ValueError: table head should have the same column with data body"},
      // Data functions.
      {"param z = Zeros(2, -1);",
       "*** File \"<stdin>\", line 1, column 1\n"
       "***   param z = Zeros(2, -1);\n"
       "      ^^^^^^^^^^^^^^^^^^^^^^^\n"
       "ValueError: Zeros() shape argument 2 should be a positive whole number, not -1"},
      {"param r = read_csv(\"/nonexistent/r.csv\");",
       "*** File \"<stdin>\", line 1, column 1\n"
       "***   param r = read_csv(\"/nonexistent/r.csv\");\n"
       "      ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^\n"
       "IOReadError: call read_csv function error, maybe the data format is error"},
  };
  for (const auto& c : cases) EXPECT_EQ(reportOf(c.text), c.report) << c.text;
}

}  // namespace
}  // namespace core
