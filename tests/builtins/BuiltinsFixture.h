// Shared fixture of the builtins tests: a model instance to run model text
// in, a private directory for data files, and the path of tests/data.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "TestSupport.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/Symbol.h"

namespace core {

class BuiltinsTest : public ::testing::Test {
 protected:
  ModelInstance& model() { return model_; }
  BaseParser& parser() { return model_.parser(); }

  // Writes a file into the private directory and returns its path.
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return path(name);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // `text` as one gzip member.
  static std::string gzipped(const std::string& text) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
  }
  static std::string fixture(const std::string& name) {
    return std::string(QARN_TEST_DATA) + "/" + name;
  }

  // Runs model text as a user's text is run.
  void run(const std::string& text) { model_.eval(text); }
  std::string output(const std::string& text) {
    return qarn_test::captureStdout([&] { run(text); });
  }

  qarn_test::ScratchDir scratch_{"qarn_builtins"};
  // The symbol's entries in bracketed form, "(none)" without the symbol.
  std::string entries(const char* name) {
    SymbolPtr symbol = model_.symbols().find(name);
    if (!symbol) return "(none)";
    std::string out;
    for (const EntryPtr& entry : symbol->entries()) out += (out.empty() ? "" : " ") + entry->toString(1);
    return out;
  }
  // The symbol's shape as "2x3", "none" when it has none.
  std::string shape(const char* name) {
    const auto& held = model_.symbols().find(name)->shape();
    if (!held) return "none";
    std::string out;
    for (int64_t size : *held) out += (out.empty() ? "" : "x") + std::to_string(size);
    return out;
  }

  std::filesystem::path dir_ = scratch_.path();

 private:
  ModelInstance model_;
};

}  // namespace core
