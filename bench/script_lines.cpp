// Long scripts: the same text run as a -f script, piped to the loop and read
// through the loop's `model` command, in fresh processes of the command line
// (wall time measured from outside, the fastest of three runs). Each way
// should take time linear in the lines; a script within twice the time of
// `model`.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "cli/CommandLine.h"

namespace {

using qarn_bench::ChildResult;

constexpr int kRuns = 3;

struct Files {
  std::string directory;
  std::string path(const std::string& name) const { return directory + "/" + name; }
};

void writeFile(const std::string& path, const std::function<void(std::ofstream&)>& body) {
  std::ofstream out(path);
  body(out);
}

// The fastest of kRuns runs of the command line with `arguments`.
ChildResult fastestRun(const std::vector<std::string>& arguments, const std::string& input = "") {
  std::vector<std::string> command = {qarn_bench::selfPath(), "cli"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ChildResult best;
  for (int run = 0; run < kRuns; ++run) {
    const ChildResult result = qarn_bench::runChild(command, true, input);
    if (!result.ok) return result;
    if (run == 0 || result.seconds < best.seconds) best = result;
  }
  return best;
}

void printRun(const char* way, const ChildResult& run, double reference, int64_t lines) {
  std::printf(" | %s %6.3f s (%4.2fx, %5.2f us/line)%s", way, run.seconds, run.seconds / reference,
              1e6 * run.seconds / static_cast<double>(lines), run.ok ? "" : " FAILED");
}

// The text `body` writes, run through `model`, as a -f script and piped; each
// run then prints `check`.
void compareWays(const Files& files, const char* label, int64_t lines,
                 const std::function<void(std::ofstream&)>& body, const std::string& check) {
  const std::string text = files.path("text.qrn");
  writeFile(text, body);
  const std::string script = files.path("text.run");
  writeFile(script, [&](std::ofstream& out) { out << std::ifstream(text).rdbuf() << check; });
  const std::string viaModel = files.path("model.run");
  writeFile(viaModel, [&](std::ofstream& out) { out << "model " << text << ";\n" << check; });

  std::printf("%s %8lld lines:", label, static_cast<long long>(lines));
  std::fflush(stdout);
  const ChildResult model = fastestRun({"-f", viaModel});
  std::printf(" model %6.3f s%s", model.seconds, model.ok ? "" : " FAILED");
  printRun("-f", fastestRun({"-f", script}), model.seconds, lines);
  printRun("piped", fastestRun({}, script), model.seconds, lines);
  std::printf("\n");
  std::fflush(stdout);
}

// "param : I : p :=" and `rows` rows.
void compareDataSection(const Files& files, int64_t rows) {
  compareWays(
      files, "data section", rows,
      [&](std::ofstream& out) {
        out << "param : I : p :=\n";
        for (int64_t i = 1; i <= rows; ++i) out << i << ' ' << (i % 97) << ".5\n";
        out << ";\n";
      },
      "print card(I);\n");
}

// One short statement a line: every line is a statement of its own.
void compareStatements(const Files& files, int64_t lines) {
  compareWays(
      files, "statements  ", lines,
      [&](std::ofstream& out) {
        out << "param a = 0;\n";
        for (int64_t i = 1; i < lines; ++i) out << "a = a + 1;\n";
      },
      "print a;\n");
}

// `lines` distinct comment lines (the history keeps each) and one statement.
void timeCommentLines(const Files& files, int64_t lines) {
  const std::string script = files.path("comments.run");
  writeFile(script, [&](std::ofstream& out) {
    for (int64_t i = 0; i < lines; ++i) out << "# comment line " << i << '\n';
    out << "print 1;\n";
  });
  const ChildResult viaFile = fastestRun({"-f", script});
  const ChildResult piped = fastestRun({}, script);
  std::printf(
      "comment lines %8lld: -f %6.3f s (%5.2f us/line)%s | piped %6.3f s (%5.2f us/line)%s\n",
      static_cast<long long>(lines), viaFile.seconds,
      1e6 * viaFile.seconds / static_cast<double>(lines), viaFile.ok ? "" : " FAILED",
      piped.seconds, 1e6 * piped.seconds / static_cast<double>(lines), piped.ok ? "" : " FAILED");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "cli") return core::runCommandLine(argc - 1, argv + 1);
  char pattern[] = "/tmp/qarn_bench_XXXXXX";
  const char* directory = mkdtemp(pattern);
  if (!directory) return 1;
  // No history file of the user's is read into the runs.
  setenv("HOME", directory, 1);
  const Files files{directory};
  for (const int64_t rows : {125000, 250000, 500000, 1000000}) compareDataSection(files, rows);
  for (const int64_t lines : {250000, 1000000}) compareStatements(files, lines);
  for (const int64_t lines : {50000, 100000, 200000, 400000}) timeCommentLines(files, lines);
  for (const char* name : {"text.qrn", "text.run", "model.run", "comments.run"})
    std::remove(files.path(name).c_str());
  rmdir(directory);
  return 0;
}
