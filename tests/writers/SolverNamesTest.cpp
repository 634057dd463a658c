// The spelling of model names in MPS and LP files.
#include <gtest/gtest.h>

#include <string>

#include "MpsLpModels.h"
#include "TestSupport.h"
#include "writers/SolverNames.h"

using namespace core;

namespace {

TEST(SolverNamesTest, MpsNameTable) {
  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"x", "x"},
      {"x@@[1, 2]", "x@@[1__2]"},
      {"a, b", "a__b"},  // the underscores come after the "__" step
      {"c_", "c"},
      {"c__", "c"},
      {"a__b", "ab"},
      {"a__b__c", "ab__c"},  // only the first "__" goes
      {"x@@[a b]", "x@@[a_b]"},
      {"x, ", "x__"},  // the trailing blank is not an underscore yet
      {"x,", "x"},     // a trailing comma is
      {"x__,", "x"},
      {"x _", "x_"},
      {"_ ", "__"},
      // Every white-space character goes as a blank does.
      {"x@@[a\tb]", "x@@[a_b]"},
      {"a\vb\fc\rd\ne", "a_b_c_d_e"},
      {"x\t", "x_"},
      // So does every control character.
      {std::string("a\x01" "b\0c\x1f" "d\x7f", 8), "a_b_c_d_"},
      {"x\x1b", "x_"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},  // bytes of UTF-8 text stay
  };
  for (const Case& c : cases) {
    std::string out = "old";
    mpsName(out, c.name);
    EXPECT_EQ(out, c.expected) << c.name;
  }
  for (const std::string name : {"", "_", "__"}) {
    std::string out;
    qarn_test::expectError([&] { mpsName(out, name); }, ErrorKind::IOWriteError,
                           "mps writer error when generate name, related name: " + name);
  }
}

TEST(SolverNamesTest, SolverNameTable) {
  struct Case {
    int32_t width;
    std::string name;
    int32_t index;
    std::string expected;
  };
  const Case cases[] = {
      {17, "x@@[1, 2]", 7, "x@@[1, 2]@@7"},
      {17, "abcdefghijklmnopqrst", 12, "abcdefghijkl@@12"},  // cut to 16 characters
      {17, "abcdefghijklmnop", 3, "abcdefghijklmnop@@3"},    // shorter than 17: whole
      {17, "abcdefghijklmnopq", 3, "abcdefghijklm@@3"},
      {9, "x", 1234567, "x@@1234567"},
      {9, "abcdefghij", 1234567, "@@1234567"},  // no room left for the name
      // Without an index: instance markers become a bracketed list.
      {17, "x#1#2", -1, "x[1,2]"},
      {17, "y$a#3", -1, "y[\"a\",3]"},
      {17, "y$a", -1, "y[\"a\"]"},
      {17, "abcdefghijklmnop", -1, "abcdefghijk"},  // stops at 17 - 6 characters
      {10, "x#12345#6789", -1, "x[12]"},
  };
  for (const Case& c : cases) {
    std::string out = "old";
    solverName(out, c.width, c.name, c.index);
    EXPECT_EQ(out, c.expected) << c.name << " width " << c.width;
  }

  std::string out = "old";
  EXPECT_EQ(qarn_test::captureStderr([&] { solverName(out, 17, "", 4); }),
            "Error: mps writer error when generate name, related name: .\n");
  EXPECT_EQ(out, "");

  copyNameChars(out, "abcdef", 3);
  EXPECT_EQ(out, "abc");
  copyNameChars(out, "ab", 3);
  EXPECT_EQ(out, "ab");
}

TEST(SolverNamesTest, LpSafeCharacters) {
  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"x@@[1, 2]@@7", "x@@_1__2_@@7"}, {"!#$%&().;?@_{}~", "!#$%&().;?@_{}~"},
      {"a/b|c\"d'e", "a_b_c_d_e"},      {"-+*^<>=:[],", "___________"},
      {"\xc3\xa9t\xc3\xa9", "__t__"},  // each byte of a UTF-8 letter
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    lpSafeChars(name);
    EXPECT_EQ(name, c.expected) << c.name;
  }
}

TEST(SolverNamesTest, NameTablesRefuseEmptyNamesAndUnnumberedModels) {
  FlatModel model("m");
  mpslp_test::addVar(model, "");
  qarn_test::captureStderr([&] {
    qarn_test::expectError([&] { solverNameTable(model, 17); }, ErrorKind::IOWriteError,
                           "mps writer error when generate name, related name: ");
  });

  FlatModel gaps("m");
  mpslp_test::addVar(gaps, "x")->setIndex(5);
  qarn_test::expectError([&] { solverNameTable(gaps, 17); }, ErrorKind::LogicError,
                         "record index 5 outside the numbering 0..0 of the model");
  gaps.renumber();
  EXPECT_EQ(solverNameTable(gaps, 17).variables[0], "x@@0");
}

}  // namespace
