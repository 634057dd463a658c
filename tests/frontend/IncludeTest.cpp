// Model files and include: include lines cut by the model instance, the
// include statement, gzip files, cycles, and error locations after an include.
#include <filesystem>
#include <fstream>
#include <string>

#include "FrontendFixture.h"
#include "ScratchDir.h"
#include "WorkingDirectory.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// `text` as a gzip member with one stored (uncompressed) deflate block.
std::string gzipStored(const std::string& text) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : text) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  const auto size = static_cast<uint16_t>(text.size());
  std::string out = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3, 1};
  out += static_cast<char>(size & 0xFF);
  out += static_cast<char>(size >> 8);
  out += static_cast<char>(~size & 0xFF);
  out += static_cast<char>((~size >> 8) & 0xFF);
  out += text;
  for (uint32_t word : {crc, static_cast<uint32_t>(text.size())})
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((word >> shift) & 0xFF);
  return out;
}

class IncludeTest : public FrontendTest {
 protected:
  IncludeTest() { fs::create_directories(dir_ / "sub"); }

  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  std::string output(const std::string& text) {
    return qarn_test::captureStdout([&] { run(text); });
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  qarn_test::ScratchDir scratch_{"qarn_include"};
  fs::path dir_ = scratch_.path();
};

TEST_F(IncludeTest, IncludeLinesSpliceFilesInPlace) {
  write("sub/inner.qrn", "print 2;\n");
  write("main.qrn", "print 1;\ninclude \"sub/inner.qrn\"\nprint 3;\n");
  EXPECT_EQ(output("include \"" + path("main.qrn") + "\"; print 4;"), "1\n2\n3\n4\n");
  // Three sources came from the files: before, inside and after the include line.
  ASSERT_EQ(model().sources().kept().size(), 4u);
  EXPECT_EQ(model().sources().kept()[3]->name(), path("main.qrn"));
  EXPECT_EQ(model().sources().kept()[3]->firstLine(), 3);
}

// Two files of one name: one in the working directory, one beside the file
// that names it. An include line, at the start of its line, reads the one
// beside its file; the include statement, indented, the one in the working
// directory.
TEST_F(IncludeTest, IncludeStatementNamesFilesFromTheWorkingDirectory) {
  qarn_test::WorkingDirectoryGuard inScratch(dir_);
  write("leaf.qrn", "print \"working directory\";\n");
  write("sub/leaf.qrn", "print \"beside the file\";\n");
  write("sub/statement.qrn", "  include \"leaf.qrn\";\n");
  write("sub/line.qrn", "include \"leaf.qrn\"\n");
  EXPECT_EQ(output("include \"" + path("sub/statement.qrn") + "\";"), "working directory\n");
  EXPECT_EQ(output("include \"" + path("sub/line.qrn") + "\";"), "beside the file\n");
  // The relative names of the include statements here are taken from the
  // working directory too. An include in an untaken branch still runs, as it is parsed.
  write("top.qrn", "if 1 == 2 then include \"sub/statement.qrn\"; print 7;\n");
  EXPECT_EQ(output("include \"top.qrn\";"), "working directory\n7\n");
}

TEST_F(IncludeTest, GzipFilesAndTheModelExtension) {
  write("packed.qrn.gz", gzipStored("print 8;\n"));
  write("plain.qrn", "print 9;\n");
  EXPECT_EQ(output("include \"" + path("packed.qrn.gz") + "\"; include \"" + path("plain") + "\";"),
            "8\n9\n");
}

TEST_F(IncludeTest, FilesOnlyNeverCommands) {
  qarn_test::expectError([&] { run("include \"#echo print 1;\";"); }, ErrorKind::IOReadError,
                         "No such file or directory: #echo print 1;");
  qarn_test::expectError([&] { run("include \"" + path("missing.qrn") + "\";"); },
                         ErrorKind::IOReadError,
                         "No such file or directory: " + path("missing.qrn"));
  qarn_test::expectError([&] { run("include \"" + path("sub") + "\";"); }, ErrorKind::IOReadError,
                         "Is a directory: " + path("sub"));
}

TEST_F(IncludeTest, IncludeCyclesAreErrors) {
  write("self.qrn", "print 1;\ninclude \"self.qrn\"\n");
  qarn_test::expectError([&] { run("include \"" + path("self.qrn") + "\";"); },
                         ErrorKind::RecursionError,
                         "include cycle: " + path("self.qrn") + " includes itself");
  write("loop.qrn", " include \"" + path("loop.qrn") + "\";\n");
  std::string error;
  // The source before the cyclic include line is still waiting and runs first.
  EXPECT_EQ(
      qarn_test::captureStdout([&] { error = errorOf("include \"" + path("loop.qrn") + "\";"); }),
      "1\n");
  // An include statement that reaches the file it stands in, still running,
  // closes a cycle too.
  EXPECT_NE(error.find("RecursionError: include cycle: " + path("loop.qrn") + " includes itself"),
            std::string::npos)
      << error;

  // A chain of distinct files still ends at a depth.
  for (int i = 0; i < 120; ++i)
    write("chain" + std::to_string(i) + ".qrn",
          "include \"chain" + std::to_string(i + 1) + ".qrn\"\n");
  error = errorOf("include \"" + path("chain0.qrn") + "\";");
  EXPECT_NE(error.find("RecursionError: includes nested too deeply"), std::string::npos) << error;
}

TEST_F(IncludeTest, ErrorsAfterAnIncludeNameTheirOwnSource) {
  write("ok.qrn", "print 1;\n");
  std::string report;
  qarn_test::captureStdout(
      [&] { report = errorOf("include \"" + path("ok.qrn") + "\";\nprint 2 )"); });
  EXPECT_EQ(report,
            "*** File \"<stdin>\", line 2, column 9\n"
            "***   print 2 )\n"
            "              ^\n"
            "SyntaxError: unexpected `)`");

  qarn_test::captureStdout([&] {
    report = errorOf("include \"" + path("ok.qrn") + "\";\nparam q := 1; param q := 2;");
  });
  EXPECT_EQ(report,
            "*** File \"<stdin>\", line 2, column 21\n"
            "***   param q := 1; param q := 2;\n"
            "                          ^\n"
            "NameError: name `q` already in use");

  // In a file, lines go on counting after an include line.
  write("bad.qrn", "print 1;\ninclude \"ok.qrn\"\nprint 3;\nprint ( ;\n");
  qarn_test::captureStdout([&] { report = errorOf("include \"" + path("bad.qrn") + "\";"); });
  EXPECT_EQ(report, "*** File \"" + path("bad.qrn") +
                        "\", line 4, column 9\n"
                        "***   print ( ;\n"
                        "              ^\n"
                        "SyntaxError: unexpected `;`");

  // A line longer than the reader's buffer still counts as one line.
  write("long.qrn", "print " + std::string(3000, ' ') + "1;\ninclude \"ok.qrn\"\nprint ( ;\n");
  qarn_test::captureStdout([&] { report = errorOf("include \"" + path("long.qrn") + "\";"); });
  EXPECT_EQ(report.substr(0, report.find('\n')),
            "*** File \"" + path("long.qrn") + "\", line 3, column 9");
}

// A file that cannot be read is placed like any statement's error: at the
// include statement, the include line of a model file or the command.
TEST_F(IncludeTest, MissingFilesArePlacedAtTheIncludingStatement) {
  qarn_test::WorkingDirectoryGuard inScratch(dir_);
  std::string report;
  qarn_test::captureStdout([&] { report = errorOf("print 1;\n  include \"gone.qrn\";"); });
  EXPECT_EQ(report,
            "*** File \"<stdin>\", line 2, column 3\n"
            "***     include \"gone.qrn\";\n"
            "        ^^^^^^^^^^^^^^^^^^^\n"
            "IOReadError: No such file or directory: gone.qrn");
  write("sub/top.qrn", "print 1;\ninclude \"gone.qrn\"\nprint 2;\n");
  qarn_test::captureStdout([&] { report = errorOf("include \"sub/top.qrn\";"); });
  EXPECT_EQ(report,
            "*** File \"sub/top.qrn\", line 2, column 1\n"
            "***   include \"gone.qrn\"\n"
            "      ^^^^^^^^^^^^^^^^^^\n"
            "IOReadError: No such file or directory: sub/gone.qrn");
  EXPECT_EQ(errorOf("\"include\" \"gone.qrn\";"),
            "*** File \"<stdin>\", line 1, column 1\n"
            "***   \"include\" \"gone.qrn\";\n"
            "      ^^^^^^^^^^^^^^^^^^^^^\n"
            "IOReadError: No such file or directory: gone.qrn");
}

TEST_F(IncludeTest, EmptyFileWithNothingWaiting) {
  write("empty.qrn", "");
  qarn_test::expectError([&] { run("include \"" + path("empty.qrn") + "\";"); }, ErrorKind::Warning,
                         "empty statements");
}

}  // namespace
}  // namespace core
