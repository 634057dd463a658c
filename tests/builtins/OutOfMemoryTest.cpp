// Running out of memory is the MemoryError it is, naming what was being
// built, whichever wrapper it passes: never a read error, never a replaced
// error, never a bare std::bad_alloc.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "BuiltinsFixture.h"
#include "builtins/CSVReader.h"
#include "builtins/DataFunctions.h"
#include "values/AddressSanitizer.h"
#include "values/Elem.h"
#include "values/List.h"
#include "values/StringPool.h"
#include "values/WorkLimits.h"

namespace core {
namespace {

// The bytes of address space the process holds now.
rlim_t addressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

class OutOfMemoryDeathTest : public BuiltinsTest {
 protected:
  void SetUp() override {
    if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer reserves address space beyond any limit";
  }

  // Runs `action` in a child process whose address space ends 32 MiB past
  // what it holds now; the child passes when the action fails with
  // MemoryError `message`.
  void expectOutOfMemory(const std::function<void()>& action, const std::string& message) {
    EXPECT_EXIT(runWithLittleMemory(action, "MemoryError: " + message), testing::ExitedWithCode(0),
                "");
  }
  // The same for statement text, whose error must also say where it happened.
  void expectOutOfMemory(const std::string& text, const std::string& message) {
    SCOPED_TRACE(text);
    EXPECT_EXIT(runWithLittleMemory([&] { run(text); }, "located MemoryError: " + message),
                testing::ExitedWithCode(0), "");
  }

 private:
  // What the action met instead goes to standard error.
  [[noreturn]] static void runWithLittleMemory(const std::function<void()>& action,
                                               const std::string& expected) {
    const rlim_t limit = addressSpaceInUse() + (rlim_t{32} << 20);
    const rlimit space{limit, limit};
    setrlimit(RLIMIT_AS, &space);
    std::string met = "no error";
    try {
      action();
    } catch (const Exception& e) {
      met = std::string(errorKindName(e.kind())) + ": " + e.message();
      if (dynamic_cast<const ParserException*>(&e)) met = "located " + met;
    } catch (const std::exception& e) {
      met = std::string("std::exception: ") + e.what();
    }
    std::fprintf(stderr, "[%s]\n", met.c_str());
    std::_Exit(met == expected || met == "located " + expected ? 0 : 1);
  }
};

TEST_F(OutOfMemoryDeathTest, TablesTooLargeForMemoryNameWhatWasBuilt) {
  expectOutOfMemory("param p := Ones(100000, 100);",
                    "out of memory building a 100000x100 matrix");
  // This one fails while the entries are made, not on reserving room for them.
  expectOutOfMemory("param p := Zeros(1000000);",
                    "out of memory building a vector of 1000000 elements");
}

TEST_F(OutOfMemoryDeathTest, SetsObjectivesAndConstraintsNameWhatWasBuilt) {
  expectOutOfMemory("print card({1..10^7} union {2..10^7+1});",
                    "out of memory building the union of sets of 10000000 and 10000000 members");
  expectOutOfMemory("print card(union {i in 1..3} {i*10^7..(i+1)*10^7});",
                    "out of memory building the union of sets over an index set of 3 members");
  run("var x{1..1000};");
  expectOutOfMemory("minimize cost: sum{i in 1..1000, j in 1..1000} x[i]*x[j];",
                    "out of memory building objective cost");
  expectOutOfMemory("subto c{i in 1..1000, j in 1..1000}: x[i] + x[j] <= 1;",
                    "out of memory building constraint c");
  expectOutOfMemory("set B := {i in 1..10^7: i*2};", "out of memory building set B");
}

TEST_F(OutOfMemoryDeathTest, ParametersFromACsvTableNameTheTable) {
  std::string rows;
  for (int i = 0; i < 500000; ++i) rows += std::to_string(i) + ",1\n";
  CSVReader table;
  table.setFileName(write("big.csv", rows)).readFile();
  auto names = std::make_shared<List>();
  names->append(List::kElem, makeElem(std::string_view(poolString("v"))));
  expectOutOfMemory([&] { fillParamsFromCsv("I", names, 1, &model(), table); },
                    "out of memory building parameters from the 500000 rows of " +
                        path("big.csv"));
}

TEST_F(OutOfMemoryDeathTest, ReadingPastMemoryIsNoReadError) {
  // Without a cap on line bytes a line of /dev/zero grows until memory ends.
  setWorkLimits({.lineBytes = 0});
  expectOutOfMemory("param p := read \"/dev/zero\";", "out of memory while reading /dev/zero");
  expectOutOfMemory("param : a b := read_csv(\"/dev/zero\");",
                    "out of memory while reading /dev/zero");
  setWorkLimits({});
}

TEST_F(OutOfMemoryDeathTest, ParsingPastMemoryNamesTheSource) {
  // The rows of a data section are all parsed before the statement runs.
  std::string text = "param : I : a b c d :=\n";
  for (int i = 0; i < 300000; ++i) text += std::to_string(i) + " w x y z\n";
  text += ";";
  expectOutOfMemory([&] { run(text); }, "out of memory while parsing <stdin>");
}

// A file is read into a text of its size: one larger than the memory left.
TEST_F(OutOfMemoryDeathTest, ModelFilesPastMemoryNameTheFile) {
  std::string lines;
  const std::string comment = "# " + std::string(97, '-') + "\n";
  while (lines.size() < (size_t{40} << 20)) lines += comment;
  const std::string file = write("large.qrn", lines);
  lines.clear();
  lines.shrink_to_fit();
  expectOutOfMemory([&] { model().loadSource(file); }, "out of memory while reading " + file);
}

// Past what a vector can ever hold: nothing is allocated, so this holds
// under the sanitizers too.
using OutOfMemoryTest = BuiltinsTest;

TEST_F(OutOfMemoryTest, TensorsNoContainerCanHoldNameTheirShape) {
  for (const char* generator : {"ones", "zeros", "identity", "normal", "random"}) {
    SCOPED_TRACE(generator);
    const std::string call = std::string(generator) + "(2000000000, 2000000000)";
    qarn_test::expectError([&] { run("param t_" + std::string(generator) + " = " + call + ";"); },
                           ErrorKind::MemoryError,
                           "out of memory building a 2000000000x2000000000 tensor");
  }
}

}  // namespace
}  // namespace core
