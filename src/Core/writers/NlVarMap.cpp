// The NL variable map file: which variable each NL column stands for.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "algebra/FlatModel.h"
#include "values/AtomicFile.h"
#include "writers/NlWriter.h"
#include "writers/OutputBuffer.h"

namespace core {

int32_t writeNlVarMap(const FlatModel& model) {
  AtomicFile file(kNlVarMapFile);
  if (!file.isOpen()) {
    std::fflush(stdout);
    std::fprintf(stderr, "Failed to open the file: %s: %s\n", kNlVarMapFile,
                 file.openFailure().c_str());
    return 1;
  }
  std::vector<const Var*> columns;
  for (const auto& [name, var] : model.variables())
    if (!var->isAuxiliary()) columns.push_back(var.get());
  std::stable_sort(columns.begin(), columns.end(),
                   [](const Var* a, const Var* b) { return a->nlPosition() < b->nlPosition(); });

  OutputBuffer out;
  for (const Var* var : columns) {
    out.put(var->name());
    out.put(' ');
    out.integer(var->nlPosition());
    out.put('\n');
  }
  out.writeTo(file);
  file.commit();
  return 0;
}

}  // namespace core
