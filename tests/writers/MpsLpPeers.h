// Shared by the MPS and LP writer tests: writing a model to a file or a
// string, golden-file comparison, and the one function that hands a written
// file to a real solver (cbc, glpsol, or HiGHS where QARN_PEER_HIGHS names
// its folder) and reads back its answer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "WriterTestSupport.h"
#include "algebra/FlatModel.h"
#include "writers/SolverNames.h"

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

// GlpsolFixedMps is glpsol's reader of fixed-format MPS files (--mps).
enum class Peer { Cbc, Glpsol, GlpsolFixedMps, Highs };

inline const char* peerName(Peer peer) {
  switch (peer) {
    case Peer::Cbc:
      return "cbc";
    case Peer::Glpsol:
      return "glpsol";
    case Peer::GlpsolFixedMps:
      return "glpsol --mps";
    case Peer::Highs:
      return "HiGHS";
  }
  return "?";
}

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

// HiGHS's solution file: "Model status" over the status word, then under
// "# Primal solution values" the objective and "# Columns n" over n lines
// "name value".
inline void readHighsSolution(const std::string& text, PeerAnswer& answer) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line) && line != "Model status") {
  }
  std::getline(in, line);
  answer.optimal = line == "Optimal";
  answer.infeasible = line.find("nfeasible") != std::string::npos;
  while (std::getline(in, line) && line != "# Primal solution values") {
  }
  int columns = 0;
  while (std::getline(in, line) && !line.empty()) {
    const auto w = words(line);
    if (w.size() == 2 && w[0] == "Objective") answer.objective = std::strtod(w[1].c_str(), nullptr);
    if (w.size() == 3 && w[1] == "Columns") {
      columns = std::atoi(w[2].c_str());
      break;
    }
  }
  for (int j = 0; j < columns && std::getline(in, line); ++j) {
    const auto w = words(line);
    if (w.size() == 2) answer.values[w[0]] = std::strtod(w[1].c_str(), nullptr);
  }
}

// The HiGHS program where QARN_PEER_HIGHS names its folder (scripts/peers.sh
// exports it), else empty.
inline std::string highsProgram() {
  const char* folder = std::getenv("QARN_PEER_HIGHS");
  return folder && *folder ? std::string(folder) + "/highs" : std::string();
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

// readersOf and HiGHS, which reads every LP and MPS file without SOS sets,
// where QARN_PEER_HIGHS names its folder; elsewhere says that HiGHS is left out.
inline std::vector<Peer> everyReaderOf(const std::string& path) {
  std::vector<Peer> readers = readersOf(path);
  if (!highsProgram().empty())
    readers.push_back(Peer::Highs);
  else
    std::cout << "QARN_PEER_HIGHS is not set: HiGHS does not read " << path << '\n';
  return readers;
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
  if (peer == Peer::Highs) {
    // HiGHS writes its log into the working folder: the file's own. It
    // exits with 1 after a warning, so its answer is read from the solution
    // file alone.
    const std::string solution = path + ".highs.txt";
    std::remove(solution.c_str());
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    run("cd '" + folder + "' && '" + highsProgram() + "' --solution_file '" + solution + "' '" +
            path + "'",
        output);
    answer.report = output + readFile(solution);
    readHighsSolution(readFile(solution), answer);
    return answer;
  }
  const std::string report = path + ".glpk.txt";
  std::remove(report.c_str());
  const char* reader = lp ? "--lp '" : peer == Peer::GlpsolFixedMps ? "--mps '" : "--freemps '";
  const int status = run(std::string("glpsol ") + reader + path + "' -o '" + report + "'", output);
  answer.report = output + readFile(report);
  if (status == 0) readGlpsolReport(output, readFile(report), answer);
  return answer;
}

// The name each variable got in the file just written in `format` ("mps"
// or "lp"), by model name.
inline std::map<std::string, std::string> namesInFile(core::FlatModel& model,
                                                      const std::string& format) {
  std::map<std::string, std::string> names;
  if (format == "mps") {
    for (const auto& [name, var] : core::mpsColumnNames(model)) names[var->name()] = name;
    return names;
  }
  const core::SolverNameTable table = core::solverNameTable(model, model.nameWidth(core::kWriteLp));
  for (const auto& [name, var] : model.variables())
    names[name] = std::string(table.variables[static_cast<size_t>(var->index())]);
  return names;
}

// Every reader of the file (readersOf unless given) finds it infeasible.
inline void expectInfeasible(const std::string& path, const std::vector<Peer>& readers) {
  for (Peer peer : readers) {
    const PeerAnswer answer = solveWith(peer, path);
    EXPECT_TRUE(answer.infeasible) << peerName(peer) << "\n" << answer.report;
    EXPECT_FALSE(answer.optimal);
  }
}
inline void expectInfeasible(const std::string& path) { expectInfeasible(path, readersOf(path)); }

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
  // Its names and numbers fit the fixed fields, integer markers included,
  // so glpsol's fixed-format reader takes it as its free-format one does.
  for (Peer peer : {Peer::Glpsol, Peer::GlpsolFixedMps}) {
    const PeerAnswer glpk = solveWith(peer, path);
    ASSERT_TRUE(glpk.optimal) << peerName(peer) << "\n" << glpk.report;
    EXPECT_DOUBLE_EQ(glpk.objective, -2);
    EXPECT_DOUBLE_EQ(glpk.values.at("y"), 1);
  }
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
