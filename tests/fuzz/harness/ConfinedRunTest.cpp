// fuzz_model_text run on inputs that write to absolute paths, climb out of
// its scratch directory with "..", or leave it with cd and local_path before
// writing relative names, the folder of the fuzzer's reports among them:
// each refused write ends its input as an ordinary error, the run finds
// nothing, and no file appears outside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using qarn_test::ScratchDir;

std::vector<std::string> entriesOf(const fs::path& directory) {
  std::vector<std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory))
    entries.push_back(entry.path().string());
  return entries;
}

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Statements that write files; `to` names where, `route` tells the files of
// each way out apart. Each runs as an input of its own, since the first
// refused write ends an input.
std::vector<std::string> writingInputs(const std::string& to, const std::string& route) {
  const std::string model = "var x <= 1; maximize z: x; ";
  const std::string named = "option model_name \"" + to + route + "-model\"; " + model;
  return {
      named + "write lp;",
      named + "write mps;",
      named + "write nl;",
      "print 1 : \"" + to + route + "-print.txt\";",
      "print 1 >> \"" + to + route + "-append.txt\";",
      "option pygen on; option output \"" + to + route + "-gen.py\"; " + model,
  };
}

TEST(ConfinedRun, ModelTextChangesNothingOutsideItsScratchDirectory) {
  // The fuzz target's scratch directory is made in `temporary`, which ends
  // empty when the run has removed it; "cd .." leads there.
  ScratchDir temporary("fuzz-tmp");
  ScratchDir outside("outside");
  ScratchDir artifacts("artifacts");
  ScratchDir inputs("inputs");
  const fs::path rootFile = "/qarn-fuzz-escaped-print.txt";
  const std::string absolute = fs::canonical(outside.path()).string() + "/";
  std::string climbing;
  for (int i = 0; i < 40; ++i) climbing += "../";
  climbing += absolute.substr(1);

  std::vector<std::string> texts;
  auto add = [&texts](const std::string& before, const std::vector<std::string>& writes) {
    for (const std::string& text : writes) texts.push_back(before + text);
  };
  add("", writingInputs(absolute, "absolute"));
  add("", writingInputs(climbing, "climbing"));
  add("cd \"" + absolute + "\"; ", writingInputs("", "cd"));
  add("option local_path \"" + absolute + "\"; ", writingInputs("", "local-path"));
  add("cd \"..\"; ", writingInputs("", "cd-up"));
  add("cd \"/\"; ", {"print 1 : \"" + rootFile.filename().string() + "\";"});
  // Only the names the fuzzer gives its reports may be written among them.
  const std::string reports = fs::canonical(artifacts.path()).string() + "/";
  add("", writingInputs(reports, "artifacts"));
  add("", writingInputs(reports + "crash-", "artifacts"));
  add("cd \"" + reports + "\"; ", writingInputs("", "cd-artifacts"));

  std::string command = "TMPDIR='" + temporary.path().string() +
                        "' '" QARN_FUZZ_MODEL_TEXT "' '-artifact_prefix=" + reports + "'";
  for (size_t i = 0; i < texts.size(); ++i) {
    const fs::path input = inputs / ("input-" + std::to_string(i));
    std::ofstream(input) << texts[i];
    command += " '" + input.string() + "'";
  }
  const fs::path log = inputs / "log";
  command += " > '" + log.string() + "' 2>&1";

  EXPECT_EQ(std::system(command.c_str()), 0) << contentsOf(log);
  EXPECT_EQ(entriesOf(outside), std::vector<std::string>());
  EXPECT_EQ(entriesOf(artifacts), std::vector<std::string>());
  EXPECT_EQ(entriesOf(temporary), std::vector<std::string>());
  EXPECT_FALSE(fs::exists(rootFile));
  std::error_code ignored;
  fs::remove(rootFile, ignored);
}

}  // namespace
