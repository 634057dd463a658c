// Feasibility of a flat model's rows at fixed values of some variables,
// decided by enumerating every integer value of the other variables within
// their bounds. Rows are linear; an indicator row applies only while its
// variable takes the active value. Each row is checked as soon as its last
// free variable (in creation order) has a value, so the auxiliaries of the
// logical constructions, which their rows determine, cost little.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "algebra/Cons.h"
#include "algebra/FlatModel.h"
#include "algebra/Var.h"

namespace qarn_test {

class RowEnumerator {
 public:
  // `fixedNames` are the variables whose values each query gives.
  RowEnumerator(const core::FlatModel& model, const std::vector<std::string>& fixedNames) {
    for (const std::string& name : fixedNames) {
      const core::Var* var = model.variables().find(name);
      if (!var) {
        ADD_FAILURE() << "no variable " << name;
        continue;
      }
      slotOf(var);
    }
    fixedCount_ = slots_.size();
    std::vector<const core::Var*> free;
    for (const auto& [name, var] : model.variables())
      if (slot_.find(var.get()) == slot_.end()) free.push_back(var.get());
    std::sort(free.begin(), free.end(),
              [](const core::Var* a, const core::Var* b) { return a->index() < b->index(); });
    for (const core::Var* var : free) {
      if (var->lower() <= -core::kInfinity || var->upper() >= core::kInfinity)
        ADD_FAILURE() << "free variable " << var->name() << " is unbounded";
      slotOf(var);
    }
    rowsByLastSlot_.resize(slots_.size() + 1);
    for (const auto& [name, cons] : model.constraints()) addRow(*cons);
  }

  // Whether some integer values of the free variables satisfy every row,
  // the fixed variables taking `values` (in the order of `fixedNames`).
  bool feasible(const std::vector<double>& values) const {
    std::vector<double> point(slots_.size(), 0);
    std::copy(values.begin(), values.end(), point.begin());
    for (const Row& row : rowsByLastSlot_[0])
      if (!holds(row, point)) return false;
    return search(fixedCount_, point);
  }

  // The names of the variables the enumeration assigns, in creation order.
  std::vector<std::string> freeNames() const {
    std::vector<std::string> names;
    for (size_t s = fixedCount_; s < slots_.size(); ++s) names.push_back(slots_[s]->name());
    return names;
  }

 private:
  struct Row {
    std::string name;
    std::vector<std::pair<size_t, double>> entries;
    double lower;
    double upper;
    long indicatorSlot = -1;
    bool activeValue = true;
  };

  size_t slotOf(const core::Var* var) {
    auto [it, added] = slot_.emplace(var, slots_.size());
    if (added) slots_.push_back(var);
    return it->second;
  }

  void addRow(const core::Cons& cons) {
    if (!cons.quadratics().empty() || cons.nonlinear())
      ADD_FAILURE() << "row " << cons.name() << " is not linear";
    Row row{cons.name(), {}, cons.lower(), cons.upper()};
    size_t last = 0;
    auto note = [&](size_t slot) {
      if (slot >= fixedCount_) last = std::max(last, slot + 1 - fixedCount_);
    };
    for (const auto& e : cons.row()) {
      const size_t slot = slot_.at(e.var);
      row.entries.emplace_back(slot, e.coef);
      note(slot);
    }
    if (const core::VarPtr& indicator = cons.indicatorVar()) {
      row.indicatorSlot = static_cast<long>(slot_.at(indicator.get()));
      row.activeValue = cons.indicatorValue();
      note(static_cast<size_t>(row.indicatorSlot));
    }
    rowsByLastSlot_[last].push_back(std::move(row));
  }

  static bool holds(const Row& row, const std::vector<double>& point) {
    if (row.indicatorSlot >= 0 &&
        point[static_cast<size_t>(row.indicatorSlot)] != (row.activeValue ? 1 : 0))
      return true;
    double sum = 0;
    for (const auto& [slot, coef] : row.entries) sum += coef * point[slot];
    return sum >= row.lower - 1e-9 && sum <= row.upper + 1e-9;
  }

  bool search(size_t slot, std::vector<double>& point) const {
    if (slot == slots_.size()) return true;
    const core::Var& var = *slots_[slot];
    for (double v = std::ceil(var.lower()); v <= std::floor(var.upper()); ++v) {
      point[slot] = v;
      const std::vector<Row>& rows = rowsByLastSlot_[slot + 1 - fixedCount_];
      if (std::all_of(rows.begin(), rows.end(), [&](const Row& r) { return holds(r, point); }) &&
          search(slot + 1, point))
        return true;
    }
    return false;
  }

  std::unordered_map<const core::Var*, size_t> slot_;
  std::vector<const core::Var*> slots_;
  size_t fixedCount_ = 0;
  // Rows by the position, among the free variables counted from 1, of their
  // last free variable; 0 for rows over fixed variables only.
  std::vector<std::vector<Row>> rowsByLastSlot_;
};

}  // namespace qarn_test

namespace qarn_test {

// A variable enumerated from `low` to `high` (integers).
struct Domain {
  std::string name;
  int low;
  int high;
};

// For every point of the product of the domains, the rows admit a
// completion of the other variables exactly when `intended` holds for the
// point's values (in the order of the domains). Reports the first mismatches.
inline void expectExact(const core::FlatModel& model, const std::vector<Domain>& domains,
                        const std::function<bool(const std::vector<int>&)>& intended) {
  std::vector<std::string> names;
  for (const Domain& d : domains) names.push_back(d.name);
  const RowEnumerator rows(model, names);
  std::vector<int> point;
  for (const Domain& d : domains) point.push_back(d.low);
  int mismatches = 0;
  while (true) {
    const std::vector<double> values(point.begin(), point.end());
    const bool feasible = rows.feasible(values);
    if (feasible != intended(point) && ++mismatches <= 5) {
      std::string text;
      for (size_t i = 0; i < point.size(); ++i)
        text += " " + domains[i].name + "=" + std::to_string(point[i]);
      ADD_FAILURE() << (feasible ? "feasible but not intended:" : "intended but infeasible:")
                    << text;
    }
    size_t i = 0;
    for (; i < point.size(); ++i) {
      if (++point[i] <= domains[i].high) break;
      point[i] = domains[i].low;
    }
    if (i == point.size()) break;
  }
}

}  // namespace qarn_test
