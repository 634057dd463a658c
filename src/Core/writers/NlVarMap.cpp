// The NL variable map file: which variable each NL column stands for.
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "algebra/FlatModel.h"
#include "values/AtomicFile.h"
#include "values/OrderedOutput.h"
#include "writers/NlWriter.h"
#include "writers/OutputBuffer.h"

namespace core {

// The positions must have been stored by the NL writer's numbering beforehand. A file that cannot
// be opened is reported on stderr and answered with 1, not raised.
int32_t writeNlVarMap(const FlatModel& model) {
  AtomicFile file(kNlVarMapFile);
  if (!file.isOpen()) {
    writeToStderr(
        fmt::format("Failed to open the file: {}: {}\n", kNlVarMapFile, file.openFailure()));
    return 1;
  }
  std::vector<const Var*> columns;
  // Auxiliary variables have no column of their own, so they get no line.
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
  // The text is complete in memory before the file receives any of it, and the commit comes last.
  out.writeTo(file);
  file.commit();
  return 0;
}

}  // namespace core
