// Keys are the same key only when they are the same number, on every route
// data takes: -0 is the key 0, and a key next to a member is no member.
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ScratchDir.h"
#include "TestSupport.h"
#include "instance/ModelInstance.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

class EqualKeysTest : public ::testing::Test {
 protected:
  // Writes a data file and returns its path.
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(scratch_ / name, std::ios::binary) << text;
    return (scratch_ / name).string();
  }
  // Runs the text in a new model and returns what it printed; an error is
  // reported as the output.
  std::string run(const std::string& text) {
    model_ = std::make_unique<ModelInstance>();
    return qarn_test::captureStdout([&] {
      try {
        model_->eval(text);
      } catch (const Exception& e) {
        std::cout << e.what();
      }
    });
  }
  void expectFailure(const std::string& text, ErrorKind kind, const std::string& message) {
    SCOPED_TRACE(text);
    model_ = std::make_unique<ModelInstance>();
    qarn_test::expectLocatedError([&] { model_->eval(text); }, kind, message);
  }
  // Whether some entry key of the symbol, or a member of its index set,
  // holds a -0.
  bool holdsMinusZero(const std::string& name) {
    SymbolPtr found = model_->symbols().find(name);
    bool minusZero = false;
    auto check = [&](const Tuple& key) {
      for (const ElemPtr& part : key.elems()) minusZero = minusZero || isNegativeZero(*part);
    };
    for (const EntryPtr& entry : found->entries()) check(entry->key());
    forEachMember(*found->indexSet(), nullptr, [&](const TuplePtr& member) { check(*member); });
    return minusZero;
  }

  qarn_test::ScratchDir scratch_{"qarn_keys"};
  std::unique_ptr<ModelInstance> model_;
};

TEST_F(EqualKeysTest, MinusZeroIsTheKeyZeroOnEveryRoute) {
  const std::string csv = file("k.csv", "k,p\n-0,6\n1,7\n");
  const std::string text = file("k.txt", "-0 8\n1 9\n");
  const struct {
    const char* route;
    std::string text;
    const char* printed;
    const char* symbol = "p";
  } cases[] = {
      {"entry", "param p := -0: 7; print p[0]; print p[-0];", "7\n7\n"},
      // Like a key given twice: both entries stay, the first one holds.
      {"two entries", "param p := 0: 1, -0: 2; print p[0]; print p[-0];", "1\n1\n"},
      {"computed key", "param p := 0: 9; k = 0; print p[-1*k];", "9\n"},
      {"entry over a range", "param p[0..2] := -0: 4 default 5; print p[0];", "4\n"},
      {"member of a range", "param p[0..2] := 0: 1, 1: 2, 2: 3; k = 0; print p[-1*k];", "1\n"},
      {"set literal", "set I := {-0, 1}; param p[I] := 0: 3, 1: 4; print p[-0]; print p[0];",
       "3\n3\n"},
      {"set literal with a hash index",
       "set I := {-0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}; param p[I] := 0: 3;"
       "print card(I); print p[-0];",
       "14\n3\n"},
      {"set entries", "set S[{-0, 1}] := 0: {5}; print S[-0];", "List: |1|{5}\n", "S"},
      {"data section", "param : K : p :=\n-0 4\n1 5\n;\nprint p[0];", "4\n"},
      {"data section of two columns", "param : K : p :=\n1 -0 4\n;\nprint p[1, 0];", "4\n"},
      {"read_csv", "param : K : p := read_csv(\"" + csv + "\", header=0); print p[0];", "6\n"},
      {"read statement", "param p := read \"" + text + "\" as \"<1n> 2n\"; print p[0];", "8\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    EXPECT_EQ(run(c.text), c.printed);
    EXPECT_FALSE(holdsMinusZero(c.symbol));
  }
}

// A key is a member only when it is that very number: a key next to a
// member is refused at every magnitude, on every route and for sets' entries,
// and the error names it in digits that read back as the key itself.
TEST_F(EqualKeysTest, AKeyNextToAMemberIsNoMember) {
  const struct {
    const char* member;
    const char* key;
  } magnitudes[] = {
      {"0.3", "0.30000000000000004"},
      {"1.0000000000000002", "1"},
      {"1e10", "10000000000.000002"},
      {"1e15", "1000000000000000.1"},
  };
  for (const auto& m : magnitudes) {
    const std::string member = m.member;
    const std::string key = m.key;
    const std::string data = file("near.txt", key + " 2\n");
    const struct {
      std::string text;
      bool pair;  // keys of two components, the second 5
    } routes[] = {
        {"param p[I] := " + key + ": 2, 7: 3 default 1;", false},
        {"param p[I] := 1 * " + key + ": 2 default 1;", false},
        {"param p[I] := read \"" + data + "\" as \"<1n> 2n\" default 1;", false},
        {"param p[I * {5}] := " + key + ", 5: 2 default 1;", true},
        {"param p[I * {5}] := | 5 | |" + key + "| 2 | default 1;", true},
        {"set M := {<" + member + ", 5>, <7, 6>}; param p[M] := " + key + ", 5: 2 default 1;", true},
    };
    for (const auto& [route, pair] : routes) {
      const std::string shown = pair ? "[" + key + ", 5]" : key;
      expectFailure("set I := {" + member + ", 7};" + route, ErrorKind::NameError,
                    "invalid element " + shown + " for symbol");
    }
    expectFailure("set I := {" + member + ", 7}; set S[I] := " + key + ": {9};",
                  ErrorKind::NameError, "Invalid element " + key + " for symbol");
    expectFailure("set I := {" + member + ", 7}; param p[I] := " + member + ": 2; print p[" +
                      key + "];",
                  ErrorKind::IndexError, "unknown index " + key + " for symbol \"p\"");
    // The member itself is found, and the near key is not.
    EXPECT_EQ(run("set I := {" + member + ", 7}; param p[I] := " + member + ": 2 default 1;" +
                  "print p[" + member + "]; print " + key + " in I;"),
              "2\nfalse\n");
  }
}

}  // namespace
}  // namespace core
