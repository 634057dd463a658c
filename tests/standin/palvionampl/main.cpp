// palvionampl: a stand-in for an AMPL-style solver, for tests only.
//
//   palvionampl MODEL[.nl] [-AMPL] [key=value ...]
//
// Reads MODEL.nl strictly (a malformed file is refused naming its line),
// then, by the options:
//   outcome=solve  (default) a linear or mixed-integer model goes to cbc as
//                  free MPS; MODEL.sol gets the primals in column order, the
//                  duals of an LP and "objno 0 <code>"; crossed column
//                  bounds are reported infeasible without cbc
//   outcome=fail   exits 1 without a .sol
//   outcome=iis    writes a .sol without values that marks every row in an
//                  "iis" suffix block ("objno 0 200")
//   outcome=infeasible
//                  writes a .sol without values ("objno 0 220"), as an NL
//                  solver reports an infeasible model
//   outcome=nosol  exits 0 without a .sol
//   outcomes=FILE  the outcome is the first line of FILE, which keeps the
//                  lines after it: each run of a sequence of solves takes the
//                  next one (solve once FILE is empty)
//   check=1        only validates the file
//   wait=SECONDS   waits that long before it reads MODEL.nl (a slow start)
//   wait_for=PATH  waits until PATH exists before it reads MODEL.nl
//   eval=FILE      each line of FILE is a point (one value per column); for
//                  each point prints "C<i> <body value>" for every row, then
//                  "O<i> <value>" for every objective
// Other words (wantsol=1, print=1, anything) are accepted and ignored.
// PALVIONAMPL_ARGV_FILE, when set, names a file that receives the arguments
// (argv[0] included), one a line, before anything else happens.
// Exit codes: 0 done, 1 outcome=fail, 2 bad arguments or unreadable files,
// 3 malformed NL file, 4 a nonlinear model to solve, 5 cbc failed or the
// .sol could not be written.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CbcRun.h"
#include "MpsExport.h"
#include "NlParser.h"
#include "SolFile.h"

using namespace palvion;

namespace {

constexpr int kDone = 0, kCannedFailure = 1, kUsage = 2, kMalformed = 3, kNonlinear = 4, kSolverFailed = 5;

void recordArguments(int argc, char** argv) {
  const char* path = std::getenv("PALVIONAMPL_ARGV_FILE");
  if (!path || !*path) return;
  std::ofstream out(path, std::ios::trunc);
  for (int i = 0; i < argc; ++i) out << argv[i] << '\n';
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// The outcome of this run: the outcome= option, or the next line of the
// outcomes= file, which is taken out of it.
std::string outcomeOf(const std::map<std::string, std::string>& options) {
  const auto sequence = options.find("outcomes");
  if (sequence == options.end()) {
    const auto outcome = options.find("outcome");
    return outcome == options.end() ? "solve" : outcome->second;
  }
  std::string lines;
  readFile(sequence->second, lines);
  const size_t end = lines.find('\n');
  const std::string first = lines.substr(0, end);
  std::ofstream(sequence->second, std::ios::binary | std::ios::trunc)
      << (end == std::string::npos ? std::string() : lines.substr(end + 1));
  return first.empty() ? "solve" : first;
}

// The rows' bodies (expression plus linear part) and the objectives at each point.
int evaluatePoints(const NlModel& model, const std::string& pointsFile) {
  std::ifstream in(pointsFile);
  if (!in) {
    std::fprintf(stderr, "palvionampl: cannot read %s\n", pointsFile.c_str());
    return kUsage;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<double> x;
    for (double v; fields >> v;) x.push_back(v);
    if (x.empty()) continue;
    if (x.size() != static_cast<size_t>(model.vars)) {
      std::fprintf(stderr, "palvionampl: a point needs %d values\n", model.vars);
      return kUsage;
    }
    auto value = [&](const NlExpr& body, const std::vector<NlEntry>& linear) {
      double sum = body.evaluate(x);
      for (const NlEntry& e : linear) sum += e.value * x[static_cast<size_t>(e.index)];
      return sum;
    };
    for (int32_t i = 0; i < model.cons; ++i)
      std::printf("C%d %.17g\n", i, value(model.rowBodies[static_cast<size_t>(i)], model.jacobian[static_cast<size_t>(i)]));
    for (int32_t i = 0; i < model.objs; ++i)
      std::printf("O%d %.17g\n", i, value(model.objBodies[static_cast<size_t>(i)], model.gradients[static_cast<size_t>(i)]));
  }
  return kDone;
}

// A column whose lower bound lies above its upper one: solvers report such a
// model infeasible, while cbc's MPS reader refuses the bounds.
bool hasCrossedBounds(const NlModel& model) {
  return std::any_of(model.columnBounds.begin(), model.columnBounds.end(),
                     [](const NlBound& b) { return b.code == 0 && b.lower > b.upper; });
}

int solve(const NlModel& model, const std::string& solPath) {
  if (!model.isLinear()) {
    std::fprintf(stderr, "palvionampl: only linear and mixed-integer models are solved\n");
    return kNonlinear;
  }
  Solution solution;
  solution.rows = model.cons;
  solution.columns = model.vars;
  CbcResult result;
  result.code = 0;
  result.status = "Optimal";
  if (hasCrossedBounds(model)) {
    result.code = 200;
    result.status = "Infeasible";
    result.primals.assign(static_cast<size_t>(model.vars), 0.0);
    result.duals.assign(static_cast<size_t>(model.cons), 0.0);
  } else if (model.vars > 0) {
    const bool maximize = model.objs > 0 && model.objSense[0] == 1;
    try {
      result = solveWithCbc(toFreeMps(model), model.cons, model.vars, maximize);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "palvionampl: %s\n", e.what());
      return kSolverFailed;
    }
  }
  double objective = model.objs > 0 ? model.objBodies[0].evaluate(result.primals) : 0;
  if (model.objs > 0)
    for (const NlEntry& e : model.gradients[0]) objective += e.value * result.primals[static_cast<size_t>(e.index)];
  char message[160];
  std::snprintf(message, sizeof message, "palvionampl: %s; objective %.17g", result.status.c_str(), objective);
  solution.message = message;
  solution.code = result.code;
  solution.primals = result.primals;
  if (!needsBranching(model)) solution.duals = result.duals;
  if (!writeSol(solPath, solution)) {
    std::fprintf(stderr, "palvionampl: cannot write %s\n", solPath.c_str());
    return kSolverFailed;
  }
  std::printf("%s\n", message);
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  recordArguments(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: palvionampl MODEL[.nl] [-AMPL] [key=value ...]\n");
    return kUsage;
  }
  std::map<std::string, std::string> options;
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    const size_t eq = word.find('=');
    if (eq != std::string::npos) options[word.substr(0, eq)] = word.substr(eq + 1);
  }
  const std::string outcome = outcomeOf(options);
  if (outcome != "solve" && outcome != "fail" && outcome != "iis" && outcome != "infeasible" &&
      outcome != "nosol") {
    std::fprintf(stderr, "palvionampl: unknown outcome '%s'\n", outcome.c_str());
    return kUsage;
  }

  if (options.count("wait"))
    std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(options["wait"].c_str())));
  if (options.count("wait_for"))
    while (!std::filesystem::exists(options["wait_for"]))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));

  std::string path = argv[1];
  std::string stem = path;
  if (path.size() > 3 && path.compare(path.size() - 3, 3, ".nl") == 0) stem = path.substr(0, path.size() - 3);
  else path += ".nl";
  std::string text;
  if (!readFile(path, text)) {
    std::fprintf(stderr, "palvionampl: cannot read %s\n", path.c_str());
    return kUsage;
  }
  NlModel model;
  try {
    model = parseNl(text);
  } catch (const NlError& e) {
    std::fprintf(stderr, "palvionampl: %s:%lld: %s\n", path.c_str(), static_cast<long long>(e.line()), e.what());
    return kMalformed;
  }

  if (options.count("check") && options["check"] != "0") {
    std::printf("palvionampl: %s is a valid NL file (%d variables, %d constraints, %d objectives)\n", path.c_str(),
                model.vars, model.cons, model.objs);
    return kDone;
  }
  if (options.count("eval")) return evaluatePoints(model, options["eval"]);
  const std::string solPath = stem + ".sol";
  if (outcome == "fail") {
    std::fprintf(stderr, "palvionampl: failing as asked (outcome=fail)\n");
    return kCannedFailure;
  }
  if (outcome == "nosol") return kDone;
  if (outcome == "iis" || outcome == "infeasible") {
    Solution solution;
    solution.rows = model.cons;
    solution.columns = model.vars;
    if (outcome == "iis") {
      solution.message = "palvionampl: infeasible; every row is in the IIS";
      solution.code = 200;
      solution.hasIis = true;
      for (int32_t i = 0; i < model.cons; ++i) solution.iisRows.push_back(i);
    } else {
      solution.message = "palvionampl: infeasible";
      solution.code = 220;
    }
    if (!writeSol(solPath, solution)) return kSolverFailed;
    return kDone;
  }
  return solve(model, solPath);
}
