// palvion: a test stand-in for the default solver on the MPS route. It reads
// the free MPS file it is given, hands it to cbc (default) or to glpsol
// (option backend=glpsol) and writes the default solver's text solution
// beside the model: <model without extension>.sol.
//
//   palvion model.mps -e [backend=cbc|glpsol] [other options, ignored]
//
// OBJSENSE lines are dropped (cbc ignores them, glpsol refuses them) and the
// sense is passed on the command line instead; a file with an SOS section
// goes to cbc only. Exit status 0 when the backend ran and its answer was
// understood, also for infeasible models.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct MpsModel {
  bool maximize = false;
  std::string objectiveRow;
  std::vector<std::string> rows;     // constraint rows in file order
  std::vector<std::string> columns;  // in order of first appearance in COLUMNS
  std::vector<std::string> boundOnlyColumns;
  bool hasSos = false;
  std::vector<std::string> lines;    // the file without its OBJSENSE lines
  size_t columnsEnd = 0;             // index in `lines` where COLUMNS ends
};

struct Solution {
  std::string status;  // OPTIMAL, INFEASIBLE, ...
  double objective = 0;
  std::vector<double> rowActivity, rowDual, columnValue;
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "palvion: " << message << '\n';
  std::exit(1);
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

bool isSectionLine(const std::string& line) { return !line.empty() && line[0] != ' ' && line[0] != '\t'; }

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

MpsModel readMps(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot open " + path);
  MpsModel model;
  std::set<std::string> known;
  std::string section;
  bool senseNext = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> w = words(line);
    if (w.empty() || line[0] == '*') continue;
    if (isSectionLine(line)) {
      if (section == "COLUMNS") model.columnsEnd = model.lines.size();
      section = upper(w[0]);
      if (section == "OBJSENSE") {
        if (w.size() > 1) model.maximize = upper(w[1]).rfind("MAX", 0) == 0;
        senseNext = w.size() == 1;
        continue;
      }
      if (section == "SOS") model.hasSos = true;
      model.lines.push_back(line);
      continue;
    }
    if (senseNext) {
      model.maximize = upper(w[0]).rfind("MAX", 0) == 0;
      senseNext = false;
      continue;
    }
    model.lines.push_back(line);
    if (section == "ROWS" && w.size() >= 2) {
      if (upper(w[0]) == "N") {
        if (model.objectiveRow.empty()) model.objectiveRow = w[1];
      } else {
        model.rows.push_back(w[1]);
      }
    } else if (section == "COLUMNS" && !(w.size() >= 2 && w[1].find("MARKER") != std::string::npos)) {
      if (known.insert(w[0]).second) model.columns.push_back(w[0]);
    } else if (section == "BOUNDS" && w.size() >= 3) {
      if (known.insert(w[2]).second) model.boundOnlyColumns.push_back(w[2]);
    }
  }
  return model;
}

// The model as the backends read it: no OBJSENSE, and every column that only
// has bounds entered in COLUMNS with objective coefficient 0.
void writeBackendMps(const MpsModel& model, const std::string& path) {
  std::ofstream out(path);
  for (size_t i = 0; i < model.lines.size(); ++i) {
    if (i == model.columnsEnd && !model.objectiveRow.empty())
      for (const std::string& column : model.boundOnlyColumns)
        out << "    " << column << "  " << model.objectiveRow << "  0\n";
    out << model.lines[i] << '\n';
  }
  if (!out) fail("cannot write " + path);
}

int run(std::vector<std::string> argv) {
  std::vector<char*> pointers;
  for (std::string& word : argv) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0)
    fail("cannot start " + argv[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::vector<std::string> fileLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("the backend wrote no solution " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// cbc -solu with printingOptions all: a status line, then one line per row
// and one per column: [**] index name value dual.
Solution readCbc(const std::string& path, const MpsModel& model) {
  const std::vector<std::string> lines = fileLines(path);
  Solution solution;
  if (lines.empty()) fail("empty cbc solution");
  const std::vector<std::string> head = words(lines[0]);
  solution.status = head.empty() ? "UNKNOWN" : upper(head[0]);
  if (solution.status != "OPTIMAL") return solution;
  solution.objective = std::stod(head.back());
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> w = words(lines[i]);
    if (!w.empty() && w[0] == "**") w.erase(w.begin());
    if (w.size() < 4) continue;
    if (solution.rowActivity.size() < model.rows.size()) {
      solution.rowActivity.push_back(std::stod(w[2]));
      solution.rowDual.push_back(std::stod(w[3]));
    } else {
      solution.columnValue.push_back(std::stod(w[2]));
    }
  }
  return solution;
}

// glpsol -w: "s bas m n pst dst obj" or "s mip m n st obj", then
// "i k stat prim dual" / "i k val" rows and "j ..." columns.
Solution readGlpsol(const std::string& path) {
  Solution solution;
  bool mip = false;
  for (const std::string& line : fileLines(path)) {
    const std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    if (w[0] == "s") {
      mip = w[1] == "mip";
      const bool optimal = mip ? (w[4] == "o") : (w[4] == "f" && w[5] == "f");
      solution.status = optimal ? "OPTIMAL" : "INFEASIBLE";
      solution.objective = std::stod(w.back());
    } else if (w[0] == "i") {
      solution.rowActivity.push_back(std::stod(mip ? w[2] : w[3]));
      solution.rowDual.push_back(mip ? 0.0 : std::stod(w[4]));
    } else if (w[0] == "j") {
      solution.columnValue.push_back(std::stod(mip ? w[2] : w[3]));
    }
  }
  if (solution.status == "OPTIMAL") return solution;
  Solution unsolved;
  unsolved.status = solution.status.empty() ? "UNKNOWN" : solution.status;
  return unsolved;
}

void writeSolution(const std::string& path, const std::string& backend, const MpsModel& model,
                   const Solution& solution) {
  std::ofstream out(path);
  out << "palvion stand-in (" << backend << ")\n";
  out << "PRIMAL OBJECTIVE : " << solution.objective << '\n';
  out << "DUAL OBJECTIVE   : " << solution.objective << '\n';
  out << "PROBLEM STATUS   : " << solution.status << '\n';
  out.precision(17);
  out << "VARIABLES\n";
  std::vector<std::string> columns = model.columns;
  columns.insert(columns.end(), model.boundOnlyColumns.begin(), model.boundOnlyColumns.end());
  for (size_t i = 0; i < solution.columnValue.size() && i < columns.size(); ++i)
    out << columns[i] << ' ' << solution.columnValue[i] << '\n';
  out << "\nCONSTRAINTS\n";
  for (size_t i = 0; i < solution.rowActivity.size() && i < model.rows.size(); ++i)
    out << model.rows[i] << ' ' << solution.rowActivity[i] << ' ' << solution.rowDual[i] << '\n';
  out << '\n';
  if (!out) fail("cannot write " + path);
}

std::string solutionPath(const std::string& model) {
  const size_t dot = model.rfind('.');
  const size_t slash = model.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return model + ".sol";
  return model.substr(0, dot) + ".sol";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) fail("usage: palvion model.mps [-e] [backend=cbc|glpsol]");
  const std::string modelPath = argv[1];
  std::string backend = "cbc";
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option.rfind("backend=", 0) == 0) backend = option.substr(8);
  }
  if (backend != "cbc" && backend != "glpsol") fail("unknown backend " + backend);

  const MpsModel model = readMps(modelPath);
  if (model.hasSos && backend == "glpsol") fail("glpsol reads no SOS section");
  const std::string backendModel = modelPath + ".palvion.mps";
  const std::string backendSolution = modelPath + ".palvion.txt";
  writeBackendMps(model, backendModel);
  std::remove(backendSolution.c_str());
  Solution solution;
  if (backend == "cbc") {
    std::vector<std::string> command = {"cbc", backendModel};
    if (model.maximize) command.push_back("-max");
    for (const char* word : {"-solve", "-printingOptions", "all", "-solu"}) command.push_back(word);
    command.push_back(backendSolution);
    if (run(command) != 0) fail("cbc failed");
    solution = readCbc(backendSolution, model);
  } else {
    std::vector<std::string> command = {"glpsol", "--freemps", backendModel};
    if (model.maximize) command.push_back("--max");
    command.push_back("-w");
    command.push_back(backendSolution);
    run(command);  // glpsol exits non-zero for an infeasible MIP, with a solution file
    solution = readGlpsol(backendSolution);
  }
  std::remove(backendModel.c_str());
  std::remove(backendSolution.c_str());
  writeSolution(solutionPath(modelPath), backend, model, solution);
  return 0;
}
