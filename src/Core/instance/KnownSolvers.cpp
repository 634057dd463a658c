// The known-solver table.
#include "instance/KnownSolvers.h"

#include "values/Immortal.h"

namespace core {

// The table is built on the first call and shared by later ones, which get a reference to the same
// rows.
const std::vector<KnownSolver>& knownSolvers() {
  // Values follow the field order of SolverSpec: otherArgs, nlSuffix, nlArgs. All three are
  // strings, so swapped values still compile. The first row gives "palvion" the suffix "ampl",
  // hence "palvionampl" for an NL model.
  static const Immortal<std::vector<KnownSolver>> table(std::vector<KnownSolver>{
      {"palvion", {"-e", "ampl", "wantsol=1"}},
      {"ipopt", {"", "", "wantsol=1"}},
      {"cbc", {"", "", "-AMPL"}},
      {"scip", {"", "", "-AMPL"}},
      {"knitro", {"", "ampl", "wantsol=1"}},
      {"gurobi", {"", "", "wantsol=1"}},
      {"cplex", {"", "", "wantsol=1"}},
      {"bonmin", {"", "", "wantsol=1"}},
      {"gecode", {"", "", "wantsol=1"}},
      {"ilogcp", {"", "", "wantsol=1"}},
      {"jacop", {"", "", "wantsol=1"}},
      {"highs", {"", "", "wantsol=1"}},
      {"couenne", {"", "", "wantsol=1"}},
      {"copt", {"", "ampl", "wantsol=1"}},
      {"baron", {"", "", "wantsol=1"}},
      {"lgo", {"", "", "wantsol=1"}},
      {"lindoglobal", {"", "", "wantsol=1"}},
      {"loqo", {"", "", "wantsol=1"}},
      {"minos", {"", "", "wantsol=1"}},
      {"snopt", {"", "", "wantsol=1"}},
      {"xpress", {"", "", ""}},
      {"admm", {"", "", ""}},
  });
  return *table;
}

// Callers lower the name first, as setOption does: "CBC" finds nothing here.
const SolverSpec* findKnownSolver(std::string_view name) {
  for (const KnownSolver& entry : knownSolvers())
    if (entry.first == name) return &entry.second;
  return nullptr;
}

}  // namespace core
