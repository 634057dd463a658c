// The per-write name tables of the MPS and LP writers. Names are given in
// the records' name order; a record whose name is already taken gets "@@" and
// its index appended until the name is free, so no two rows and no two
// columns of a file share a name.
#include <string_view>
#include <unordered_set>

#include "algebra/FlatModel.h"
#include "values/Exception.h"
#include "writers/SolverNames.h"

namespace core {

namespace {

class UniqueNames {
 public:
  explicit UniqueNames(size_t expected) { taken_.reserve(expected); }

  void reserve(std::string_view name) { taken_.emplace(name); }

  // Makes `name` free (appending "@@index" as often as needed) and takes it.
  void claim(std::string& name, int32_t index) {
    while (!taken_.emplace(name).second) {
      name += "@@";
      name += std::to_string(index);
    }
  }

 private:
  std::unordered_set<std::string> taken_;
};

}  // namespace

std::vector<std::pair<std::string, VarPtr>> mpsColumnNames(const FlatModel& model) {
  std::vector<std::pair<std::string, VarPtr>> columns;
  columns.reserve(model.variables().size());
  UniqueNames taken(model.variables().size());
  for (const auto& [name, var] : model.variables()) {
    std::string text;
    mpsName(text, name);
    taken.claim(text, var->index());
    columns.emplace_back(std::move(text), var);
  }
  return columns;
}

std::vector<std::string> mpsRowNames(const FlatModel& model) {
  const size_t count = model.constraints().size();
  std::vector<std::string> rows(count);
  UniqueNames taken(count + 1);
  taken.reserve("OBJROW");
  for (const auto& [name, cons] : model.constraints()) {
    if (cons->row().empty()) continue;
    std::string& text = rows[tablePosition(cons->index(), count)];
    mpsName(text, name);
    taken.claim(text, cons->index());
  }
  return rows;
}

namespace {

template <typename Map>
std::vector<std::string> solverNames(const Map& records, int32_t width) {
  std::vector<std::string> names(records.size());
  UniqueNames taken(records.size());
  for (const auto& [name, record] : records) {
    std::string& text = names[tablePosition(record->index(), records.size())];
    solverName(text, width, name, record->index());
    if (text.empty())
      raise(ErrorKind::IOWriteError, "mps writer error when generate name, related name: {}",
            name);
    lpSafeChars(text);
    taken.claim(text, record->index());
  }
  return names;
}

}  // namespace

SolverNameTable solverNameTable(const FlatModel& model, int32_t width) {
  return {solverNames(model.variables(), width), solverNames(model.constraints(), width)};
}

}  // namespace core
