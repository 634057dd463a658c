// Shared helpers of the model instance tests: a fresh directory per test,
// file helpers, a working-directory guard and models built through the
// flat model store.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "ScratchDir.h"
#include "TestSupport.h"
#include "WorkingDirectory.h"
#include "algebra/FlatModel.h"
#include "algebra/Term.h"
#include "instance/ModelInstance.h"
#include "interp/Bound.h"
#include "values/Exception.h"

namespace qarn_test {

namespace fs = std::filesystem;

// The stand-in solver that records how it was run and answers as told.
inline const std::string kSolverProbe = std::string(QARN_STANDIN_DIR) + "/solverprobe";

// A directory of its own for each test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string writeFile(const std::string& name, const std::string& text) const {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return path(name);
  }
  static std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Every file a model writes as LP, MPS and NL, by name, written into a
  // folder of its own.
  std::map<std::string, std::string> writtenFiles(core::ModelInstance& model) {
    const std::string folder = path("written" + std::to_string(++writes_));
    fs::create_directories(folder);
    for (const char* format : {"lp", "mps", "nl"}) model.write(folder, format);
    std::map<std::string, std::string> files;
    for (const auto& file : fs::directory_iterator(folder))
      files[file.path().filename().string()] = readFile(file.path().string());
    return files;
  }

  ScratchDir scratch_{"qarn_instance"};
  fs::path dir_ = scratch_.path();
  int writes_ = 0;
};

// What `action` writes to standard output; when it throws, the capture
// ends and the error passes on.
inline std::string captureOutput(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  try {
    action();
  } catch (...) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  return testing::internal::GetCapturedStdout();
}

inline core::VarPtr addVar(core::FlatModel& model, const std::string& name, double lower,
                           double upper, int32_t varClass = core::kContinuous) {
  auto bound = [](double value) {
    if (value >= core::kInfinity) return core::Bound::plusInfinity();
    if (value <= -core::kInfinity) return core::Bound::minusInfinity();
    return core::Bound::finite(value);
  };
  return model.addVariable(name, varClass, bound(lower), bound(upper), 0, 0);
}

// sum coef * var
inline core::TermPtr linear(std::initializer_list<std::pair<double, core::VarPtr>> summands) {
  auto term = std::make_shared<core::Term>();
  for (const auto& [coef, var] : summands) term->addProduct(var, coef);
  return term;
}

}  // namespace qarn_test
