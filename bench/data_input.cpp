// Data input at scale: the read statement over a file of 10^6 lines (plain
// and gzip), alone and as a parameter declaration, and a read_csv declaration
// over 10^6 rows. Each case runs in its own process, so its peak memory is its own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "values/List.h"
#include "values/Symbol.h"

namespace {

namespace fs = std::filesystem;
constexpr int64_t kLines = 1000000;

void writeFile(const fs::path& file, const std::function<std::string(int64_t)>& line) {
  std::ofstream out(file, std::ios::binary);
  for (int64_t i = 0; i < kLines; ++i) out << line(i);
}

// Runs one case three times, each in a child process, and prints the best
// time with that run's peak memory. The case times itself (the statement,
// not setting up or releasing the model).
void measure(const char* what, uint64_t bytes, const std::function<size_t(double&)>& run) {
  struct Figures {
    bool sent = false;
    double seconds = 0;
    double peakMiB = 0;
    size_t items = 0;
    char error[512] = {};
  } best;
  best.seconds = -1;
  for (int round = 0; round < 3; ++round) {
    const Figures figures = qarn_bench::figuresFromChild<Figures>([&] {
      Figures own;
      own.sent = true;
      try {
        own.items = run(own.seconds);
      } catch (const std::exception& e) {
        std::snprintf(own.error, sizeof own.error, "%s", e.what());
      }
      own.peakMiB = qarn_bench::peakMemoryMiB();
      return own;
    });
    if (!figures.sent) return;
    if (figures.error[0]) {
      std::printf("%-34s failed: %s\n", what, figures.error);
      return;
    }
    if (best.seconds < 0 || figures.seconds < best.seconds) best = figures;
  }
  std::printf("%-34s %7.3f s  %6.1f MB/s  peak %7.1f MiB  (%zu items)\n", what, best.seconds,
              static_cast<double>(bytes) / best.seconds / 1e6, best.peakMiB, best.items);
}

// The read statement alone, on a code tree: read "<file>" as "<1s> 2n".
size_t readAlone(const std::string& file, double& seconds) {
  core::ModelInstance model;
  core::BaseParser* parser = &model.parser();
  parser->setCurrentStmt(std::make_shared<core::Stmt>("bench.qrn", "read", 1));
  core::NodePtr expression = core::CodeNode::create(parser, core::i_read_new, 2);
  expression->addChild(core::CodeNode::createString(parser, file));
  expression->addChild(core::CodeNode::createString(parser, "<1s> 2n"));
  core::NodePtr read = core::CodeNode::create(parser, core::i_read, 1);
  read->addChild(expression);
  qarn_bench::Stopwatch clock;
  const size_t items = read->eval()->asList()->size();
  seconds = clock.seconds();
  return items;
}

size_t runText(const std::string& text, const char* symbol, double& seconds) {
  core::ModelInstance model;
  qarn_bench::Stopwatch clock;
  model.eval(text);
  seconds = clock.seconds();
  const core::SymbolPtr loaded = model.symbols().find(symbol);
  return loaded ? static_cast<size_t>(loaded->entryCount()) : 0;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("qarn_bench_data_input_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path text = dir / "data.txt";
  const fs::path csv = dir / "data.csv";
  writeFile(text, [](int64_t i) { return "k" + std::to_string(i) + " " + std::to_string(i % 1000) + ".5\n"; });
  writeFile(csv, [](int64_t i) { return "k" + std::to_string(i) + "," + std::to_string(i % 1000) + ".5\n"; });
  const std::string gzipCommand = "gzip -c '" + text.string() + "' > '" + text.string() + ".gz'";
  if (std::system(gzipCommand.c_str()) != 0) std::printf("gzip failed\n");
  const uint64_t textBytes = fs::file_size(text);
  const uint64_t csvBytes = fs::file_size(csv);
  std::printf("read file: %lld lines, %.1f MB; CSV file: %.1f MB (MB/s of the uncompressed text)\n",
              static_cast<long long>(kLines), textBytes / 1e6, csvBytes / 1e6);

  measure("read <1s> 2n, plain (code tree)", textBytes, [&](double& seconds) { return readAlone(text.string(), seconds); });
  measure("read <1s> 2n, gzip (code tree)", textBytes, [&](double& seconds) { return readAlone(text.string() + ".gz", seconds); });
  measure("param p := read, plain", textBytes, [&](double& seconds) {
    return runText("param p := read \"" + text.string() + "\" as \"<1s> 2n\";", "p", seconds);
  });
  measure("param p := read, gzip", textBytes, [&](double& seconds) {
    return runText("param p := read \"" + text.string() + ".gz\" as \"<1s> 2n\";", "p", seconds);
  });
  measure("param : I : a := read_csv", csvBytes, [&](double& seconds) {
    return runText("param : I : a := read_csv(\"" + csv.string() + "\");", "a", seconds);
  });
  fs::remove_all(dir);
  return 0;
}
