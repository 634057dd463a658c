// Writing an NL model as free MPS.
#include "MpsExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace palvion {

namespace {

// cbc takes 1e30 and beyond as infinite.
std::string number(double v) {
  if (v >= 1e30) v = 1e30;
  if (v <= -1e30) v = -1e30;
  // The format "%.17g" prints enough digits for a double to be read back unchanged, and even its
  // longest output, sign and exponent included, fits in the 32 characters.
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string row(int32_t i) { return "R" + std::to_string(i); }
std::string column(int32_t j) { return "C" + std::to_string(j); }

// Bodies are evaluated at an empty point, so each must be constant; one that holds a variable
// makes evaluate throw std::out_of_range. RHS and RANGES lines gather in their own strings because
// the row loop yields them before the COLUMNS section, which must come first in the output.
void appendRows(std::string& out, const NlModel& model, std::string& rhs, std::string& ranges) {
  out += "ROWS\n N OBJ\n";
  for (int32_t i = 0; i < model.cons; ++i) {
    const NlBound& b = model.rowBounds[static_cast<size_t>(i)];
    // A constant body moves the row's bounds.
    const double shift = model.rowBodies[static_cast<size_t>(i)].evaluate({});
    const std::string name = row(i);
    auto addRhs = [&](double v) {
      // MPS takes a missing right-hand side as 0, so a zero one is left out.
      if (v - shift != 0) rhs += " RHS " + name + " " + number(v - shift) + "\n";
    };
    switch (b.code) {
      case 0:
        out += " G " + name + "\n";
        addRhs(b.lower);
        // On a G row a range r means [rhs, rhs + r], and the shift cancels out of the width.
        // Bounds 2 and 5 with a constant body of 1 give RHS 1 and range 3, so the linear part lies
        // in [1, 4].
        ranges += " RNG " + name + " " + number(b.upper - b.lower) + "\n";
        break;
      case 1:
        out += " L " + name + "\n";
        addRhs(b.upper);
        break;
      case 2:
        out += " G " + name + "\n";
        addRhs(b.lower);
        break;
      case 4:
        out += " E " + name + "\n";
        addRhs(b.lower);
        break;
      default:  // free
        // A free row becomes an L row with an infinite right-hand side, so it still exists for the
        // entries that COLUMNS may give it.
        out += " L " + name + "\n";
        rhs += " RHS " + name + " 1e30\n";
        break;
    }
  }
}

void appendColumns(std::string& out, const NlModel& model) {
  // MPS lists entries by column while the model stores them by row, so they are regrouped here
  // first.
  std::vector<std::vector<std::pair<std::string, double>>> columns(static_cast<size_t>(model.vars));
  if (model.objs > 0)
    for (const NlEntry& e : model.gradients[0]) columns[static_cast<size_t>(e.index)].emplace_back("OBJ", e.value);
  for (int32_t i = 0; i < model.cons; ++i)
    for (const NlEntry& e : model.jacobian[static_cast<size_t>(i)])
      columns[static_cast<size_t>(e.index)].emplace_back(row(i), e.value);

  out += "COLUMNS\n";
  bool integers = false;
  for (int32_t j = 0; j < model.vars; ++j) {
    const bool discrete = model.isDiscrete(j);
    // A marker is written only where the kind changes, so a run of discrete columns shares one
    // INTORG and INTEND pair.
    if (discrete != integers) {
      out += discrete ? " MARKER 'MARKER' 'INTORG'\n" : " MARKER 'MARKER' 'INTEND'\n";
      integers = discrete;
    }
    const auto& entries = columns[static_cast<size_t>(j)];
    // A column without entries is still declared through a zero objective coefficient, since
    // BOUNDS refers to every column.
    if (entries.empty()) out += " " + column(j) + " OBJ 0\n";
    for (const auto& [name, coef] : entries) out += " " + column(j) + " " + name + " " + number(coef) + "\n";
  }
  if (integers) out += " MARKER 'MARKER' 'INTEND'\n";
}

void appendBounds(std::string& out, const NlModel& model) {
  out += "BOUNDS\n";
  for (int32_t j = 0; j < model.vars; ++j) {
    const NlBound& b = model.columnBounds[static_cast<size_t>(j)];
    const std::string name = " BND " + column(j);
    // Each case states both sides of the bound, so the MPS default lower bound of 0 does not slip
    // in.
    switch (b.code) {
      case 0: out += " LO" + name + " " + number(b.lower) + "\n UP" + name + " " + number(b.upper) + "\n"; break;
      case 1: out += " MI" + name + "\n UP" + name + " " + number(b.upper) + "\n"; break;
      case 2: out += " LO" + name + " " + number(b.lower) + "\n PL" + name + "\n"; break;
      case 4: out += " FX" + name + " " + number(b.lower) + "\n"; break;
      default: out += " FR" + name + "\n"; break;
    }
  }
}

// One set per sosno value: type 1 for a positive number, 2 for a negative one.
void appendSos(std::string& out, const NlModel& model) {
  const NlSuffix* sosno = model.columnSuffix("sosno");
  const NlSuffix* ref = model.columnSuffix("ref");
  if (!sosno || !ref) return;
  std::map<int32_t, double> weights;
  for (const NlEntry& e : ref->values) weights[e.index] = e.value;
  std::map<int64_t, std::vector<std::pair<double, int32_t>>> sets;
  for (const NlEntry& e : sosno->values)
    sets[static_cast<int64_t>(e.value)].emplace_back(weights[e.index], e.index);
  out += "SOS\n";
  for (auto& [setNumber, members] : sets) {
    // Members are ordered by their ref weight, and by column where weights are equal.
    std::sort(members.begin(), members.end());
    const bool type1 = setNumber > 0;
    // The prefixes s and t keep sets 3 and -3 apart, as s3 and t3.
    out += std::string(type1 ? " S1 SOS s" : " S2 SOS t") + std::to_string(type1 ? setNumber : -setNumber) + " 1\n";
    for (const auto& [weight, j] : members) out += "    " + column(j) + " " + number(weight) + "\n";
  }
}

}  // namespace

bool needsBranching(const NlModel& model) {
  for (int32_t j = 0; j < model.vars; ++j)
    if (model.isDiscrete(j)) return true;
  return model.columnSuffix("sosno") != nullptr;
}

std::string toFreeMps(const NlModel& model) {
  std::string out = "NAME nl FREE\n";
  std::string rhs, ranges;
  // The order of these calls is the section order of the format; appendRows must also run before
  // rhs and ranges are used.
  appendRows(out, model, rhs, ranges);
  appendColumns(out, model);
  out += "RHS\n" + rhs;
  if (!ranges.empty()) out += "RANGES\n" + ranges;
  appendBounds(out, model);
  appendSos(out, model);
  out += "ENDATA\n";
  return out;
}

}  // namespace palvion
