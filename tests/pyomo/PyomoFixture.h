// Shared by the Pyomo generator tests: a model instance with generation on,
// helpers that give the lines a statement adds and the whole script, and the
// one routine that checks every script a test generated with Python.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "TestSupport.h"
#include "instance/ModelInstance.h"
#include "values/Exception.h"
#include "writers/PyomoGen.h"
#include "writers/PyomoText.h"

namespace pyomo_test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The directory of the test-side stand-in for pyomo.environ and pyomo.opt.
inline fs::path shimDir() { return fs::path(__FILE__).parent_path() / "shim"; }

// Runs a shell command; answers its exit status.
inline int runCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string shellQuoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Where generated scripts run: real Pyomo when QARN_PEER_PYOMO names its
// folder (it drives Debian's cbc), otherwise the stand-in in shim/, which
// solves nothing.
struct PyomoPeer {
  fs::path path;
  bool real;
};
inline PyomoPeer pyomoPeer() {
  const char* peer = std::getenv("QARN_PEER_PYOMO");
  if (peer != nullptr && *peer != '\0') return {peer, true};
  return {shimDir(), false};
}

// Runs model_report.py over the case folders with `peer` importable;
// its messages go to `log`. Answers the exit status.
inline int runModelReport(const PyomoPeer& peer, const std::vector<fs::path>& caseDirs,
                          const fs::path& log) {
  std::cout << "[ pyomo    ] scripts run on "
            << (peer.real ? "real Pyomo from " + peer.path.string()
                          : std::string("the stand-in (QARN_PEER_PYOMO not set): not solved"))
            << std::endl;
  std::string command = "PYTHONPATH=" + shellQuoted(peer.path) + " " + QARN_PYTHON + " -B " +
                        shellQuoted(shimDir().parent_path() / "model_report.py");
  for (const fs::path& dir : caseDirs) command += " " + shellQuoted(dir);
  return runCommand(command + " >" + shellQuoted(log) + " 2>&1");
}

// Every test gets a scratch directory; every script it generates through
// script() is compiled and its names checked (shim/script_check.py) when the
// test ends.
class PyomoTest : public ::testing::Test {
 protected:
  PyomoTest() { resetModel(); }

  void TearDown() override { compileScripts(); }

  // A fresh model instance with generation on and the script going to a file.
  void resetModel() {
    model_ = std::make_unique<core::ModelInstance>();
    model_->setOption("pygen", "on");
    model_->setOption("output", path("script.py"));
  }

  core::ModelInstance& model() { return *model_; }
  const core::PyomoGen& generator() { return model_->parser().pyomoGen(); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs `text`; an error of its statements is ignored (the generator has
  // already seen each statement before it ran). Answers the lines it added.
  std::vector<std::string> newLines(const std::string& text) {
    const size_t before = generator().lines().size();
    try {
      model_->eval(text);
    } catch (const core::Exception&) {
    }
    const std::vector<std::string>& lines = generator().lines();
    return {lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()};
  }

  // The one line `statement` adds after `setup` ran (empty when it adds
  // none or several, which the caller's comparison then shows).
  std::string lineOf(const std::string& setup, const std::string& statement) {
    resetModel();
    if (!setup.empty()) newLines(setup);
    std::vector<std::string> added = newLines(statement);
    recordScript();
    if (added.size() != 1) return "<" + std::to_string(added.size()) + " lines>";
    return added.front();
  }

  // A statement, what runs before it, and the one line it must add.
  struct LineCase {
    const char* setup;
    const char* statement;
    const char* expected;
  };
  // Checks each case's line, with `before` run ahead of its setup.
  void expectLines(const std::string& before, const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
      EXPECT_EQ(lineOf(before + c.setup, c.statement), c.expected) << "statement: " << c.statement;
    }
  }

  // The whole script as the generator writes it now; kept for compiling.
  std::string script() {
    std::ostringstream out;
    generator().write(out);
    scripts_.push_back(out.str());
    return out.str();
  }
  void recordScript() { script(); }

  // Compiles every recorded script in one python run; each must pass, and
  // every component and name it reads must be defined in it.
  void compileScripts() {
    if (scripts_.empty()) return;
    std::string command =
        std::string(QARN_PYTHON) + " -B " + shellQuoted(shimDir() / "script_check.py");
    for (size_t i = 0; i < scripts_.size(); ++i) {
      const fs::path file = dir_ / ("compiled_" + std::to_string(i) + ".py");
      writeFile(file, scripts_[i]);
      command += " " + shellQuoted(file);
    }
    const int status = runCommand(command + " >" + shellQuoted(dir_ / "compile.err") + " 2>&1");
    EXPECT_EQ(status, 0) << "a generated script does not compile or reads an undefined name:\n"
                         << readFile(dir_ / "compile.err");
    scripts_.clear();
  }

  qarn_test::ScratchDir scratch_{"qarn_pyomo"};
  fs::path dir_ = scratch_.path();
  std::unique_ptr<core::ModelInstance> model_;
  std::vector<std::string> scripts_;
};

// Declarations most statement cases build on.
inline constexpr const char* kSetsAndData =
    "set I := {1,2,3}; set J := {\"a\",\"b\"}; set K := {7,8};"
    "set A := {1,2}; set B := {2,3};"
    "param u[I] := 1: 5, 2: 6, 3: 7; param n := <> 3;"
    "param p := <> 1; param q := <> 2; param r := <> 3;";

}  // namespace pyomo_test
