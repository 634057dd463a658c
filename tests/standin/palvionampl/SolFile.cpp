// Writing the .sol file.
#include "SolFile.h"

#include <cstdio>

namespace palvion {

bool writeSol(const std::string& path, const Solution& s) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "%s\n\nOptions\n3\n1\n1\n0\n", s.message.c_str());
  // An empty vector writes a count of 0 and no values below: 3 rows and 2 columns without values
  // give 3, 0, 2, 0.
  std::fprintf(file, "%d\n%zu\n%d\n%zu\n", s.rows, s.duals.size(), s.columns, s.primals.size());
  for (double v : s.duals) std::fprintf(file, "%.17g\n", v);
  for (double v : s.primals) std::fprintf(file, "%.17g\n", v);
  std::fprintf(file, "objno 0 %d\n", s.code);
  if (s.hasIis) {
    std::fprintf(file, "suffix 1 %zu 4 0 0\niis\n", s.iisRows.size());
    for (int32_t row : s.iisRows) std::fprintf(file, "%d 1\n", row);
  }
  // Read before fclose, which ends the stream.
  const bool written = !std::ferror(file);
  // fclose stands first so that the file is closed even after a failed write; its final flush can
  // fail too.
  return std::fclose(file) == 0 && written;
}

}  // namespace palvion
