// Helpers of the NL writer tests: writing a model to text, golden files and
// running the stand-in solver palvionampl.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "WriterTestSupport.h"
#include "algebra/FlatModel.h"
#include "algebra/Term.h"

namespace qarn_test {

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The model written through the store's write switch with the NL code.
inline std::string nlText(core::FlatModel& model) {
  return writtenText([&](core::AtomicFile& file) { model.write(file, core::kWriteNl, ""); });
}

inline std::filesystem::path goldenDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "golden";
}

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string quoted(const std::string& word) {
  std::string text = "'";
  for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

// Runs the stand-in with `args`; `env` is put in front of the command ("NAME=value ...").
inline RunResult runStandin(const std::vector<std::string>& args, const std::string& env = {}) {
  ScratchDir capture;
  std::string command = env + " " + quoted(std::string(QARN_STANDIN_DIR) + "/palvionampl");
  for (const std::string& arg : args) command += " " + quoted(arg);
  command += " >" + quoted((capture / "out").string()) + " 2>" + quoted((capture / "err").string());
  const int status = std::system(command.c_str());
  RunResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = readText(capture / "out");
  result.err = readText(capture / "err");
  return result;
}

// Checks that the stand-in accepts `text` as an NL file.
inline void expectValidNl(const std::string& text) {
  ScratchDir dir;
  writeText(dir / "m.nl", text);
  const RunResult run = runStandin({(dir / "m.nl").string(), "check=1"});
  EXPECT_EQ(run.exitCode, 0) << run.err << text;
}

}  // namespace qarn_test
