// Every kind of file QARN writes, written where the file system refuses the
// new text: the earlier file keeps its exact bytes, nothing is left beside
// it, and the error names the file and the reason. Then the same write with
// room enough replaces the file.
#include <set>

#include "FileSizeLimit.h"
#include "InstanceFixture.h"
#include "values/AtomicFile.h"
#include "writers/NlWriter.h"
#include "writers/SideFiles.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// Far below every new text, far above nothing.
constexpr rlim_t kFileSizeLimit = 40;

std::set<std::string> entriesOf(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class FailedWritesTest : public qarn_test::TempDirTest {
 protected:
  // A small model named m in the test's directory.
  std::unique_ptr<ModelInstance> freshModel() const {
    auto model = std::make_unique<ModelInstance>(path("m"));
    qarn_test::captureOutput([&] {
      model->eval(
          "var first_variable_with_a_long_name >= 0; var second_variable_with_a_long_name >= 0;"
          "minimize cost: first_variable_with_a_long_name + 2 * second_variable_with_a_long_name;"
          "subto lower_limit_of_the_sum: first_variable_with_a_long_name + "
          "second_variable_with_a_long_name >= 1;");
    });
    return model;
  }
};

struct WriteCase {
  const char* family;
  const char* file;  // in the test's directory
  std::function<void(ModelInstance&, const std::string& path)> write;
  const char* named = nullptr;  // how errors name the file, when not by its full path
};

void evalQuietly(ModelInstance& model, const std::string& text) {
  qarn_test::captureOutput([&] { model.eval(text); });
}

// A side file of the model's LP names, in a file opened and committed here.
auto sideFile(void (*writeSideFile)(FlatModel&, AtomicFile&, int32_t)) {
  return [writeSideFile](ModelInstance& m, const std::string& path) {
    AtomicFile file(path);
    writeSideFile(m.model(), file, kWriteLp);
    file.commit();
  };
}

const WriteCase kCases[] = {
    {"NL", "m.nl", [](ModelInstance& m, const std::string&) { m.write("", "nl"); }},
    {"MPS", "m.mps", [](ModelInstance& m, const std::string&) { m.write("", "mps"); }},
    {"LP", "m.lp", [](ModelInstance& m, const std::string&) { m.write("", "lp"); }},
    {"flat text", "m.flat", [](ModelInstance& m, const std::string&) { m.write("", "flat"); }},
    {"model text", "m.qrn", [](ModelInstance& m, const std::string&) { m.write("", "qrn"); }},
    {"Pyomo script", "script.py",
     [](ModelInstance& m, const std::string& path) {
       m.setOption("output", path);
       m.setOption("pygen", "on");
       evalQuietly(m, "var a_variable_for_the_script;");
     }},
    {"print to a file", "out.txt",
     [](ModelInstance& m, const std::string&) {
       evalQuietly(m, "print {\"a long first member\", \"a long second member\"} : \"out.txt\";");
     }},
    {"formatted print to a file", "out.txt",
     [](ModelInstance& m, const std::string&) {
       evalQuietly(
           m, "print \"{} and {}\" % \"a long first text\", \"a long second text\" : \"out.txt\";");
     }},
    {"NL variable map", kNlVarMapFile,
     [](ModelInstance& m, const std::string& path) {
       qarn_test::WorkingDirectoryGuard inside(fs::path(path).parent_path());
       writeNlVarMap(m.model());
     },
     kNlVarMapFile},
    {"name map", "m.map", sideFile(writeNameMapDefault)},
    {"start values", "m.start", sideFile(writeStartValuesDefault)},
    {"priorities", "m.priority", sideFile(writePrioritiesDefault)},
};

TEST_F(FailedWritesTest, AFailedWriteKeepsTheEarlierFile) {
  const std::string old = std::string(7640, '#') + "\nthe earlier file\n";
  for (const WriteCase& c : kCases) {
    SCOPED_TRACE(c.family);
    const std::string target = writeFile(c.file, old);
    const std::set<std::string> before = entriesOf(dir_);

    const qarn_test::ChildOutcome outcome =
        qarn_test::runUnderFileSizeLimit(kFileSizeLimit, [&] { c.write(*freshModel(), target); });
    EXPECT_TRUE(outcome.raised) << outcome.message;
    const std::string named = c.named ? c.named : target;
    EXPECT_EQ(outcome.message, "File write error: " + named + ": File too large");
    EXPECT_TRUE(readFile(target) == old) << "the earlier file changed";
    EXPECT_EQ(entriesOf(dir_), before);

    c.write(*freshModel(), target);
    EXPECT_FALSE(readFile(target) == old) << "the file was not replaced";
    EXPECT_EQ(entriesOf(dir_), before);
    fs::remove(target);
  }
}

}  // namespace
}  // namespace core
