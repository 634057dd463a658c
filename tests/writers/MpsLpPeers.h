// Shared by the MPS and LP writer tests: writing a model to a file or a
// string, golden-file comparison, and the one function that hands a written
// file to a real solver (cbc or glpsol) and reads back its answer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "WriterTestSupport.h"
#include "algebra/FlatModel.h"

namespace mpslp_test {

// The scratch directory's path with a trailing slash, ready for a file name.
inline std::string withSlash(const qarn_test::ScratchDir& dir) { return dir.path().string() + "/"; }

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Writes the model through the store's write switch into `path`; answers the text.
inline std::string writeModel(core::FlatModel& model, int32_t code, const std::string& path,
                              const std::string& comment = "") {
  core::AtomicFile file(path);
  if (!file.isOpen()) {
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  model.write(file, code, comment);
  file.commit();
  return readFile(path);
}

using qarn_test::writtenText;

// Compares with tests/golden/<folder>/<file>; with QARN_UPDATE_GOLDEN set
// the file is (re)written instead.
inline void expectGolden(const std::string& folder, const std::string& file,
                         const std::string& actual) {
  const std::string here = __FILE__;
  const std::string dir = here.substr(0, here.rfind('/')) + "/../golden/" + folder;
  const std::string path = dir + "/" + file;
  if (std::getenv("QARN_UPDATE_GOLDEN")) {
    std::system(("mkdir -p '" + dir + "'").c_str());
    writeFile(path, actual);
    return;
  }
  EXPECT_EQ(actual, readFile(path)) << "golden file " << path;
}

enum class Peer { Cbc, Glpsol };

struct PeerAnswer {
  bool optimal = false;
  bool infeasible = false;
  double objective = 0;
  std::map<std::string, double> values;  // by the names of the file
  std::string report;                    // the solver's log and solution text
};

// Runs a command; answers its exit status and what it printed.
inline int run(const std::string& command, std::string& output) {
  output.clear();
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
  return pclose(pipe);
}

inline std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

inline bool isNumber(const std::string& word) {
  char* end = nullptr;
  std::strtod(word.c_str(), &end);
  return !word.empty() && *end == '\0';
}

// cbc's solution file: "Optimal - objective value V" (or "Infeasible - ..."),
// then "index name value reduced-cost".
inline void readCbcSolution(const std::string& text, PeerAnswer& answer) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  answer.optimal = line.rfind("Optimal", 0) == 0;
  answer.infeasible = line.find("nfeasible") != std::string::npos;
  const size_t at = line.find("objective value");
  if (at != std::string::npos) answer.objective = std::strtod(line.c_str() + at + 15, nullptr);
  while (std::getline(in, line)) {
    const auto w = words(line);
    if (w.size() >= 3 && isNumber(w[0])) answer.values[w[1]] = std::strtod(w[2].c_str(), nullptr);
  }
}

// glpsol's printed report: the status, the objective and the column table,
// where a long name stands alone and its figures follow on the next line.
// An infeasible model shows in the status ("INTEGER EMPTY", "INFEASIBLE")
// or, when the presolver finds it, only in the log.
inline void readGlpsolReport(const std::string& log, const std::string& text, PeerAnswer& answer) {
  answer.infeasible = log.find("HAS NO PRIMAL FEASIBLE SOLUTION") != std::string::npos ||
                      log.find("HAS NO INTEGER FEASIBLE SOLUTION") != std::string::npos;
  std::istringstream in(text);
  std::string line;
  bool columns = false;
  std::string pending;
  while (std::getline(in, line)) {
    if (line.rfind("Status:", 0) == 0) {
      answer.optimal = line.find("OPTIMAL") != std::string::npos;
      answer.infeasible = answer.infeasible || line.find("EMPTY") != std::string::npos ||
                          line.find("INFEASIBLE") != std::string::npos;
    }
    if (line.rfind("Objective:", 0) == 0) {
      const size_t at = line.find(" = ");
      if (at != std::string::npos) answer.objective = std::strtod(line.c_str() + at + 3, nullptr);
    }
    if (line.find("Column name") != std::string::npos) {
      columns = true;
      std::getline(in, line);  // the dashes
      continue;
    }
    if (!columns) continue;
    const auto w = words(line);
    if (w.empty()) break;
    size_t first = 0;
    std::string name = pending;
    if (pending.empty()) {
      if (w.size() < 2 || !isNumber(w[0])) continue;
      name = w[1];
      first = 2;
      if (w.size() == 2) {
        pending = name;
        continue;
      }
    }
    pending.clear();
    for (size_t i = first; i < w.size(); ++i)
      if (isNumber(w[i])) {
        answer.values[name] = std::strtod(w[i].c_str(), nullptr);
        break;
      }
  }
}

inline bool isLpFile(const std::string& path) {
  return path.size() > 3 && path.substr(path.size() - 3) == ".lp";
}

inline bool hasLine(const std::string& text, const std::string& line) {
  return text.rfind(line + "\n", 0) == 0 || text.find("\n" + line + "\n") != std::string::npos;
}

// The readers that take a written file as it stands: cbc always, glpsol
// unless the file holds SOS sets or is an MPS file with an OBJSENSE section
// (a maximised objective), both of which it refuses.
inline std::vector<Peer> readersOf(const std::string& path) {
  const std::string text = readFile(path);
  if (hasLine(text, "SOS") || (!isLpFile(path) && hasLine(text, "OBJSENSE"))) return {Peer::Cbc};
  return {Peer::Cbc, Peer::Glpsol};
}

// Solves a written MPS or LP file (told apart by its extension) as it
// stands: the answer holds the status, the objective and the values.
// Debian's cbc ignores OBJSENSE, so it is told to maximise by -max when an
// MPS file says MAX; the sense of an LP file is read from the file.
inline PeerAnswer solveWith(Peer peer, const std::string& path) {
  PeerAnswer answer;
  const bool lp = isLpFile(path);
  std::string output;
  if (peer == Peer::Cbc) {
    const bool maximise = !lp && readFile(path).find("OBJSENSE\n    MAX\n") != std::string::npos;
    const std::string solution = path + ".cbc.txt";
    std::remove(solution.c_str());
    const int status =
        run("cbc '" + path + "'" + (maximise ? " -max" : "") + " -solve -solu '" + solution + "'",
            output);
    answer.report = output + readFile(solution);
    if (status == 0) readCbcSolution(readFile(solution), answer);
    return answer;
  }
  const std::string report = path + ".glpk.txt";
  std::remove(report.c_str());
  const int status =
      run(std::string("glpsol ") + (lp ? "--lp '" : "--freemps '") + path + "' -o '" + report + "'",
          output);
  answer.report = output + readFile(report);
  if (status == 0) readGlpsolReport(output, readFile(report), answer);
  return answer;
}

// Every reader of the file (readersOf) finds it infeasible.
inline void expectInfeasible(const std::string& path) {
  for (Peer peer : readersOf(path)) {
    const PeerAnswer answer = solveWith(peer, path);
    EXPECT_TRUE(answer.infeasible) << (peer == Peer::Cbc ? "cbc" : "glpsol") << "\n"
                                   << answer.report;
    EXPECT_FALSE(answer.optimal);
  }
}

// The MPS file of the mixed-integer model (minimize o: 3 + 2*x + y over
// x integer in [0, 5], y binary, x + y in [1, 4]) in both solvers.
inline void expectMixedIntegerMpsOptimum(const std::string& path) {
  const PeerAnswer cbc = solveWith(Peer::Cbc, path);
  ASSERT_TRUE(cbc.optimal) << cbc.report;
  EXPECT_DOUBLE_EQ(cbc.objective, 4);
  EXPECT_DOUBLE_EQ(cbc.values.at("x"), 0);
  EXPECT_DOUBLE_EQ(cbc.values.at("y"), 1);
  // glpsol takes the right-hand side of the objective row as the constant
  // itself, where cbc takes its negation: the same point, 1 - 3 instead of 1 + 3.
  const PeerAnswer glpk = solveWith(Peer::Glpsol, path);
  ASSERT_TRUE(glpk.optimal) << glpk.report;
  EXPECT_DOUBLE_EQ(glpk.objective, -2);
  EXPECT_DOUBLE_EQ(glpk.values.at("y"), 1);
}

// The LP file of minimize o: 2*x + y - 3 subject to x + y >= 1 over
// x in [0, 10] and a free y, in both solvers.
inline void expectObjectiveConstantLpAnswers(const std::string& path) {
  // cbc finds the optimum point but reports the value without the constant.
  const PeerAnswer cbc = solveWith(Peer::Cbc, path);
  ASSERT_TRUE(cbc.optimal) << cbc.report;
  EXPECT_DOUBLE_EQ(cbc.objective, 1);
  EXPECT_DOUBLE_EQ(cbc.values.at("x@@0"), 0);
  EXPECT_DOUBLE_EQ(cbc.values.at("y@@1"), 1);
  // glpsol refuses any objective constant.
  const PeerAnswer glpk = solveWith(Peer::Glpsol, path);
  EXPECT_FALSE(glpk.optimal);
  EXPECT_NE(glpk.report.find("CPLEX LP file processing error"), std::string::npos) << glpk.report;
}

}  // namespace mpslp_test
