// Running cbc on a temporary MPS file: argv without a shell, its output kept
// in a log, its solution file read by row and column names.
#include "CbcRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Handed to `posix_spawnp` so that cbc inherits this process's environment; POSIX leaves the
// declaration to the program.
extern char** environ;

namespace palvion {

namespace {

// Owns a fresh directory for one solve and deletes it with its contents on scope exit, also when
// an exception unwinds.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/palvionampl.XXXXXX";
    // `mkdtemp` replaces the X's in place, so the string must be writable and `path_` is taken
    // only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
  }
  ~TempDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Matches by case-sensitive prefix. "Integer infeasible" needs its own test because it does not
// begin with "Infeasible"; unmatched text yields 500.
int32_t resultCode(const std::string& status) {
  auto startsWith = [&](const char* word) { return status.rfind(word, 0) == 0; };
  if (startsWith("Optimal")) return 0;
  if (startsWith("Infeasible") || startsWith("Integer infeasible")) return 200;
  if (startsWith("Unbounded")) return 300;
  if (startsWith("Stopped")) return 400;
  return 500;
}

void run(const std::vector<std::string>& args, const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open above: it copies descriptor 1, already the log, onto stderr.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  // The pointers borrow the strings in `args`, which outlive the spawn call.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start cbc");
  int status = 0;
  // A signal death or a non-zero exit counts as failure too.
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("cbc failed; its log is " + log);
}

}  // namespace

CbcResult solveWithCbc(const std::string& mps, int32_t rows, int32_t columns, bool maximize) {
  TempDir dir;
  const std::string model = dir.file("model.mps");
  const std::string solution = dir.file("solution.txt");
  // The temporary stream closes at the end of this statement, so the model is flushed before cbc
  // reads it.
  std::ofstream(model) << mps;
  std::vector<std::string> args{"cbc", "-import", model};
  if (maximize) args.push_back("-max");  // cbc's reader ignores OBJSENSE
  for (const char* arg : {"-solve", "-printingOptions", "all", "-solu"}) args.push_back(arg);
  args.push_back(solution);
  const std::string log = dir.file("cbc.log");
  run(args, log);

  std::ifstream in(solution);
  std::string line;
  // Covers a missing file and an empty one. The log text goes into the exception because `dir`
  // deletes the log on the way out.
  if (!std::getline(in, line)) {
    std::ifstream logText(log);
    std::stringstream text;
    text << logText.rdbuf();
    throw std::runtime_error("cbc wrote no solution:\n" + text.str());
  }
  CbcResult result;
  // "Optimal - objective value 3" becomes "Optimal"; without the separator the whole line is kept.
  result.status = line.substr(0, line.find(" - "));
  result.code = resultCode(result.status);
  // Zeros stand for rows and columns that the solution does not list.
  result.primals.assign(static_cast<size_t>(columns), 0.0);
  result.duals.assign(static_cast<size_t>(rows), 0.0);
  // "[**] index name value dual-or-reduced-cost", rows first.
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string first, name;
    double value = 0, dual = 0;
    fields >> first;
    // The marker shifts the fields by one, so the index is read again.
    if (first == "**") fields >> first;
    if (!(fields >> name >> value >> dual) || name.size() < 2) continue;
    // The position comes from the name, "C12" giving 12, not from line order; the bounds checks
    // below drop indexes outside the arrays.
    const long index = std::strtol(name.c_str() + 1, nullptr, 10);
    if (name[0] == 'R' && index >= 0 && index < rows) result.duals[static_cast<size_t>(index)] = dual;
    if (name[0] == 'C' && index >= 0 && index < columns) result.primals[static_cast<size_t>(index)] = value;
  }
  return result;
}

}  // namespace palvion
