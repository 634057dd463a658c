// Parameter declarations from data functions, as model text: read_csv, Ones
// and Zeros, and the errors a statement reports for them.
#include <string>

#include "BuiltinsFixture.h"
#include "algebra/Shape.h"
#include "values/Entry.h"
#include "values/Symbol.h"

namespace core {
namespace {

class DataDeclarationTest : public BuiltinsTest {
 protected:
  // Runs a statement that must fail with the located error; returns what
  // went to standard error.
  std::string failing(const std::string& text, ErrorKind kind, const std::string& message) {
    // The error check runs inside the capture, so one run of the statement yields both the thrown
    // error and the text printed on the way to it.
    return qarn_test::captureStderr([&] { qarn_test::expectLocatedError([&] { run(text); }, kind, message); });
  }
};

TEST_F(DataDeclarationTest, OnesAndZeros) {
  run("param p := Ones(3);");
  // Keys count from 0, and a single size gives a shape of one dimension, "3" and not "3x1".
  EXPECT_EQ(entries("p"), "[0] -> 1 [1] -> 1 [2] -> 1");
  EXPECT_EQ(shape("p"), "3");
  run("param z := Zeros(2, 3);");
  // Entries are stored row by row, with the last index moving fastest.
  EXPECT_EQ(entries("z"), "[0, 0] -> 0 [0, 1] -> 0 [0, 2] -> 0 [1, 0] -> 0 [1, 1] -> 0 [1, 2] -> 0");
  EXPECT_EQ(shape("z"), "2x3");
  // Only the first name is declared.
  run("param : q r := Ones(2);");
  EXPECT_EQ(entries("q"), "[0] -> 1 [1] -> 1");
  EXPECT_EQ(entries("r"), "(none)");
  // The range 0..2 includes its upper end, so three ones are summed; z[1, 2] is the last zero of
  // the 2x3 matrix and adds nothing.
  EXPECT_EQ(output("print sum{i in 0..2} p[i] + z[1, 2];"), "3\n");
}

TEST_F(DataDeclarationTest, OnesAndZerosErrorsAreTheirOwnAtTheStatementAndDeclareNothing) {
  // All cases declare the same name in one model, so a symbol left behind by one would show up in
  // the check for `a` after it. The last case asks for 10000000000 elements, above the limit of
  // 2147483647 that its message quotes.
  const struct {
    const char* text;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"param a := Ones(2.5);", ErrorKind::ValueError,
       "Ones() shape argument 1 should be a positive whole number, not 2.5"},
      {"param a := Ones(0);", ErrorKind::ValueError,
       "Ones() shape argument 1 should be a positive whole number, not 0"},
      {"param a := Zeros(2, 'x');", ErrorKind::ValueError,
       "Zeros() shape argument 2 should be a positive whole number, not 'x'"},
      {"param a := Ones();", ErrorKind::RuntimeError, "call Ones get an error."},
      {"param a := Zeros(1, 2, 3);", ErrorKind::ShapeError,
       "ones/zeros only support building 1D or 2D vector/matrix."},
      {"param a := Ones(100000, 100000);", ErrorKind::ShapeError,
       "a 100000x100000 matrix has more elements than a parameter holds (2147483647)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Nothing goes to standard error: the error itself says what went wrong.
    EXPECT_EQ(failing(c.text, c.kind, c.message), "");
    EXPECT_EQ(entries("a"), "(none)");
  }
  // An unknown function name is an error of the statement as well, and it too must leave the
  // target undeclared.
  qarn_test::expectLocatedError([&] { run("param a := Fill(3);"); }, ErrorKind::RuntimeError,
                                "function 'Fill' not supported yet.");
  EXPECT_EQ(entries("a"), "(none)");
}

TEST_F(DataDeclarationTest, ReadCsvDeclarations) {
  write("data.csv", "i,a,b\n1,10,20\n2,30,40\n");
  // The first column supplies the members of I, and the remaining columns go to a and b in order.
  // The names on the left decide what is declared, not those in the header line.
  run("param : I : a b := read_csv(\"" + path("data.csv") + "\", header=0);");
  EXPECT_EQ(entries("a"), "[1] -> 10 [2] -> 30");
  EXPECT_EQ(entries("b"), "[1] -> 20 [2] -> 40");
  EXPECT_EQ(output("print sum{i in I} (a[i] + b[i]);"), "100\n");

  write("m.csv", "1;2;3\n4;5;6\n");
  // With no index set and a single parameter for three columns, the table is loaded as a matrix
  // keyed by row and column, so m[1, 2] is the last cell, 6.
  run("param m := read_csv(\"" + path("m.csv") + "\", sep=';');");
  EXPECT_EQ(shape("m"), "2x3");
  EXPECT_EQ(output("print m[1, 2];"), "6\n");

  run("param : G : price := read_csv(\"" + fixture("gbk.csv") + "\", header=0, encoding='gbk');");
  // The file's bytes are GBK, but the keys come out in the encoding of this source's literals, so
  // model text can name them.
  EXPECT_EQ(entries("price"), R"(["苹果"] -> 3 ["香蕉"] -> 12)");

  // The loader's warnings reach standard error as they are.
  write("words.csv", "k,x\nj,2\n");
  // The pattern "sn" makes column 0 text and column 1 a number. The "x" in the first row is not a
  // number, so it is replaced by 0 with a warning and the statement still succeeds.
  std::string warnings = qarn_test::captureStderr(
      [&] { run("param : W : w := read_csv(\"" + path("words.csv") + "\", pattern='sn');"); });
  EXPECT_EQ(warnings, "read_csv() warning: failed to recognize double: x, use 0 as replacement.\n");
  EXPECT_EQ(entries("w"), R"(["k"] -> 0 ["j"] -> 2)");
}

TEST_F(DataDeclarationTest, ReadCsvFailuresNameTheCauseOnceAndDeclareNothing) {
  // Each failure reaches the statement as this one general message; the specific cause can be read
  // only from standard error, which is why the loop checks both.
  const std::string outer = "call read_csv function error, maybe the data format is error";
  write("short.csv", "1,2\n3\n");
  write("data.csv", "1,2,3\n");
  write("bad.csv", "\xFF\xFE,1\n");
  // An empty `cause` marks the case whose output is checked only by its beginning. In the use_col
  // case the loader prints its own line first, and the same message follows with the error's kind
  // in front.
  const struct {
    std::string arguments;
    std::string cause;
  } cases[] = {
      {"\"" + path("none.csv") + "\"", "IOReadError: " + path("none.csv") + " open failed\n"},
      {"\"" + path("short.csv") + "\"",
       "IOReadError: row size not match in file: " + path("short.csv") +
           " line 2: 1 cells where the first row has 2\n"},
      {"\"" + path("bad.csv") + "\", encoding='gbk'",
       "IOReadError: text is not GBK in file: " + path("bad.csv") + " line 1\n"},
      {"\"" + path("data.csv") + "\", colour=1", ""},
      {"header=0", "RuntimeError: call read_csv get an error.\n"},
      {"\"" + path("data.csv") + "\", use_col='0,1,2'",
       "read_csv() format error: unmatched dimension. Try to assign 3 columns to 2 params.\n"
       "ShapeError: read_csv() format error: unmatched dimension. Try to assign 3 columns to 2 "
       "params.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    // Two parameters are declared so that the use_col case, with three columns, has a count that
    // cannot match.
    std::string shown = failing("param : a b := read_csv(" + c.arguments + ");",
                                ErrorKind::IOReadError, outer);
    if (c.cause.empty()) {
      EXPECT_EQ(shown.rfind("KeyError: parameter key colour is wrong\n", 0), 0u) << shown;
    } else {
      // Comparing the whole output, not a part of it, catches a cause that is reported more often
      // than intended.
      EXPECT_EQ(shown, c.cause);
    }
    EXPECT_EQ(entries("a"), "(none)");
    EXPECT_EQ(entries("b"), "(none)");
  }
}

}  // namespace
}  // namespace core
