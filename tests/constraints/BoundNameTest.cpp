// A name bound to a variable keeps its value whatever statements use it. The
// table of tests/data/bound_names.txt crosses the ways a name gets its value
// with the statements that use it; each pair runs in a model of its own, and
// the rows and objective of its LP file must be the ones the table lists.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "instance/ModelInstance.h"
#include "values/Exception.h"

namespace {

// --- the table ---------------------------------------------------------------------

struct Binding {
  std::string statements;
  std::string column;  // the LP column of the variable the name denotes
};

struct Use {
  std::string statements;
  std::vector<std::string> rows;  // "name: linear text", `v` for the bound variable
};

struct Table {
  std::vector<Binding> bindings;
  std::vector<Use> uses;
};

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> parts;
  std::istringstream in(line);
  for (std::string part; std::getline(in, part, '|');) parts.push_back(trimmed(part));
  if (!line.empty() && line.back() == '|') parts.emplace_back();
  return parts;
}

Table readTable() {
  Table table;
  std::ifstream in(std::string(QARN_TEST_DATA) + "/bound_names.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> parts = fields(line);
    if (parts[0] == "bind") {
      table.bindings.push_back({parts.at(1), parts.at(2)});
    } else if (parts[0] == "use") {
      Use use{parts.at(1), {}};
      for (size_t i = 2; i < parts.size(); ++i)
        if (!parts[i].empty()) use.rows.push_back(parts[i]);
      table.uses.push_back(use);
    }
  }
  return table;
}

// --- linear rows of an LP file -------------------------------------------------------

// Coefficients by column, and for a row its sense and right-hand side.
struct LinearRow {
  std::map<std::string, double> coefficients;
  std::string sense;
  double rhs = 0;

  bool operator==(const LinearRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LinearRow& row) {
  for (const auto& [column, coefficient] : row.coefficients) out << coefficient << ' ' << column << ' ';
  if (!row.sense.empty()) out << row.sense << ' ' << row.rhs;
  return out;
}

// The name without the writer's "@@<number>" suffix: x@@0 -> x, r_1@@2R -> r_1R.
std::string plainName(const std::string& name) {
  static const std::regex number("@@[0-9]+([RL]?)$");
  return std::regex_replace(name, number, "$1");
}

// "2 v + z <= 5", "+2 x@@0 - z@@1", "-v + z": signs, coefficients and names in
// any spacing; `v` becomes `bound`.
LinearRow parseLinear(const std::string& text, const std::string& bound = "v") {
  LinearRow row;
  std::istringstream in(text);
  double sign = 1;
  double coefficient = 1;
  bool rhsNext = false;
  for (std::string token; in >> token;) {
    if (token == "<=" || token == ">=" || token == "=") {
      row.sense = token;
      rhsNext = true;
      continue;
    }
    if (rhsNext) {
      row.rhs = std::stod(token);
      continue;
    }
    size_t at = 0;
    for (; at < token.size() && (token[at] == '+' || token[at] == '-'); ++at)
      if (token[at] == '-') sign = -sign;
    const std::string rest = token.substr(at);
    if (rest.empty()) continue;
    if (std::isdigit(static_cast<unsigned char>(rest[0])) || rest[0] == '.') {
      coefficient = std::stod(rest);
      continue;
    }
    const std::string column = rest == "v" ? bound : plainName(rest);
    row.coefficients[column] += sign * coefficient;
    if (row.coefficients[column] == 0) row.coefficients.erase(column);
    sign = 1;
    coefficient = 1;
  }
  return row;
}

// The linear rows and objectives of an LP file by plain name; one with a
// quadratic or nonlinear part is left out.
std::map<std::string, LinearRow> linearRows(const std::string& lp) {
  std::map<std::string, LinearRow> rows;
  std::istringstream in(lp);
  std::string name;
  std::string body;
  bool linear = true;
  bool inRows = false;
  auto finish = [&] {
    if (!name.empty() && linear) rows[plainName(name)] = parseLinear(body);
    name.clear();
    body.clear();
    linear = true;
  };
  for (std::string line; std::getline(in, line);) {
    const std::string text = trimmed(line);
    if (text == "Minimize" || text == "Maximize" || text == "Subject to") {
      finish();
      inRows = true;
    } else if (!text.empty() && std::isalpha(static_cast<unsigned char>(line[0]))) {
      finish();
      inRows = false;  // Bounds, General, End, ...
    } else if (inRows && !text.empty() && text.back() == ':') {
      finish();
      name = text.substr(0, text.size() - 1);
    } else if (inRows) {
      if (text.find('[') != std::string::npos || (!text.empty() && text[0] == '\\')) linear = false;
      body += ' ' + text;
    }
  }
  finish();
  return rows;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// --- the test ----------------------------------------------------------------------

constexpr const char* kDeclarations =
    "var x >= 0 <= 4; var z >= -30 <= 30; var y[1..3] >= 0 <= 5;\n";
constexpr const char* kCheck = "\nsubto chk: e + z <= 99;\n";

TEST(BoundNameTest, EveryUseLeavesTheBoundValueAsItWas) {
  const Table table = readTable();
  ASSERT_FALSE(table.bindings.empty());
  ASSERT_FALSE(table.uses.empty());
  qarn_test::ScratchDir scratch("bound-names");
  for (const Binding& binding : table.bindings) {
    for (const Use& use : table.uses) {
      const std::string text = kDeclarations + binding.statements + "\n" + use.statements + kCheck;
      SCOPED_TRACE(text);
      core::ModelInstance instance(scratch.path().string() + "/m");
      try {
        instance.eval(text);
        instance.write("", "lp");
      } catch (const core::Exception& e) {
        ADD_FAILURE() << e.what();
        continue;
      }
      const std::map<std::string, LinearRow> rows =
          linearRows(readFile(scratch.path().string() + "/m.lp"));
      std::vector<std::string> expected = use.rows;
      expected.push_back("chk_1: v + z <= 99");
      for (const std::string& row : expected) {
        const size_t colon = row.find(':');
        const std::string name = row.substr(0, colon);
        const auto found = rows.find(name);
        if (found == rows.end()) {
          ADD_FAILURE() << "no linear row or objective " << name;
          continue;
        }
        EXPECT_EQ(found->second, parseLinear(row.substr(colon + 1), binding.column)) << name;
      }
    }
  }
}

}  // namespace
