// The cap on line bytes: every reader of data and model input (the read
// statement, CSV tables, model files and their data sections) stops as soon
// as a line passes it, with an IOReadError naming the file, the line and the cap.
#include <string>

#include "BuiltinsFixture.h"
#include "builtins/CSVReader.h"
#include "builtins/InputFile.h"
#include "values/WorkLimits.h"

namespace core {
namespace {

constexpr int64_t kCap = 1 << 20;

class LineCapTest : public BuiltinsTest {
 protected:
  LineCapTest() { setWorkLimits({.lineBytes = kCap}); }
  ~LineCapTest() override { setWorkLimits({}); }

  static std::string tooLong(const std::string& file, int64_t line) {
    return "line longer than 1048576 bytes in file: " + file + " line " + std::to_string(line);
  }
};

TEST_F(LineCapTest, LinesUpToTheCapAreReadWhole) {
  // The cap counts the bytes of the line, not its newline.
  const std::string full(kCap, 'x');
  write("edge.txt", full + "\n" + full + "x\n");
  InputFile file(path("edge.txt"), "");
  std::string line;
  ASSERT_TRUE(file.readLine(line));
  EXPECT_EQ(line, full + "\n");
  qarn_test::expectError([&] { file.readLine(line); }, ErrorKind::IOReadError,
                         tooLong(path("edge.txt"), 2));

  // No cap: the same line comes back whole.
  setWorkLimits({.lineBytes = 0});
  InputFile uncapped(path("edge.txt"), "");
  ASSERT_TRUE(uncapped.readLine(line));
  ASSERT_TRUE(uncapped.readLine(line));
  EXPECT_EQ(line.size(), static_cast<size_t>(kCap) + 2);
}

TEST_F(LineCapTest, ReadStatementStopsAtTheCap) {
  const std::string nuls = write("nul.dat", std::string(2 * kCap, '\0'));
  const std::string late = write("late.dat", "1\n2\n" + std::string(2 * kCap, '7'));
  const std::string packed =
      write("packed.dat.gz", gzipped("1 2\n" + std::string(kCap, ' ') + "3\n"));
  const struct {
    std::string file;
    int64_t line;
  } cases[] = {{"/dev/zero", 1}, {nuls, 1}, {late, 3}, {packed, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    qarn_test::expectError([&] { run("param p := read \"" + c.file + "\";"); },
                           ErrorKind::IOReadError, tooLong(c.file, c.line));
    EXPECT_EQ(entries("p"), "(none)");
  }
}

TEST_F(LineCapTest, CsvTablesStopAtTheCap) {
  const std::string late = write("late.csv", "1,2\n3,4\n" + std::string(2 * kCap, '5'));
  for (const auto& [file, line] : {std::pair<std::string, int64_t>{"/dev/zero", 1}, {late, 3}}) {
    SCOPED_TRACE(file);
    CSVReader table;
    table.setFileName(file);
    qarn_test::expectError([&] { table.readFile(); }, ErrorKind::IOReadError, tooLong(file, line));
    EXPECT_TRUE(table.rows.empty());
  }
  // Through read_csv the cap is the cause shown behind the declaration's error.
  const std::string shown = qarn_test::captureStderr([&] {
    qarn_test::expectLocatedError([&] { run("param : a b := read_csv(\"/dev/zero\");"); },
                                  ErrorKind::IOReadError,
                                  "call read_csv function error, maybe the data format is error");
  });
  EXPECT_EQ(shown, "IOReadError: " + tooLong("/dev/zero", 1) + "\n");
}

TEST_F(LineCapTest, ModelFilesAndTheirDataSectionsStopAtTheCap) {
  const std::string plain =
      write("model.qrn", "print 1;\n# " + std::string(2 * kCap, '-') + "\nprint 2;\n");
  const std::string data =
      write("data.qrn", "param : I : a :=\n1 2\n" + std::string(kCap, ' ') + "3 4\n;\n");
  for (const auto& [file, line] : {std::pair<std::string, int64_t>{plain, 2}, {data, 3}}) {
    SCOPED_TRACE(file);
    qarn_test::expectError([&] { model().read(file); }, ErrorKind::IOReadError,
                           tooLong(file, line));
    qarn_test::expectError([&] { run("include \"" + file + "\";"); }, ErrorKind::IOReadError,
                           tooLong(file, line));
  }
  EXPECT_EQ(entries("a"), "(none)");
}

}  // namespace
}  // namespace core
