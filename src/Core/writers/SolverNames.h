// Names that records carry in solver files: the MPS row and column names and
// the names of the LP file and its side files, each made unique per write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Forward.h"
#include "writers/NameTable.h"

namespace core {

// out := the first min(count, name.size()) characters of the name.
void copyNameChars(std::string& out, std::string_view name, size_t count);

// The MPS spelling of a model name: the first "__" removed, commas to '_',
// one trailing '_' removed, blanks and control characters (white space
// among them) to '_'. IOWriteError "mps writer error when generate name,
// related name: <name>" when nothing is left.
void mpsName(std::string& out, std::string_view name);

// The LP spelling of a model name within `width`: with index >= 0 the name
// followed by "@@" and the index (cut so the whole is width - 1 characters
// when the name is not shorter than the width); with index -1 the instance
// markers '#' and '$' rewritten into a bracketed list. An empty name is
// reported on standard error and leaves `out` empty.
void solverName(std::string& out, int32_t width, std::string_view name, int32_t index);
void solverName(std::string& out, int32_t width, const Var& var, int32_t index);
void solverName(std::string& out, int32_t width, const Cons& cons, int32_t index);

// Turns every character other than a letter, a digit or one of
// !#$%&().;?@_{}~ into '_': the characters every LP reader takes in a name.
void lpSafeChars(std::string& name);

// Every variable the MPS writer writes as a column, in name order, with the
// exact name it gets in the file (collision suffixes included). The MPS
// writer and the reader of the default solver's text solution both use this
// list, so a solution always maps back onto the variables that were written.
// The model must be numbered 0..n-1, as it is after a write.
std::vector<std::pair<std::string, VarPtr>> mpsColumnNames(const FlatModel& model);

// The MPS row name of every constraint that has linear coefficients, indexed
// by the constraint's index (empty for the others). "OBJROW" is reserved for
// the objective, and kEmptyRangeRow for the row that states an empty integer
// column. The model must be numbered 0..n-1.
std::vector<std::string> mpsRowNames(const FlatModel& model);

// The same names as tables by index, from the records in name order: every
// variable is a column; only constraints with linear coefficients are rows.
NameTable mpsColumnTable(const VariableOrder& variables);
NameTable mpsRowTable(const ConstraintOrder& constraints);
// The steps of those tables, for a writer that names records as it meets
// them in name order: an empty row table ("OBJROW" taken), and the MPS name
// of one record entered under the collision rule (`scratch` is working space).
NameTable emptyMpsRowTable(size_t count);
void assignMpsName(NameTable& table, std::string& scratch, std::string_view name, int32_t index);

// The names of the LP file and the side files for one write, by the records'
// indices: solverName with the index, LP-safe characters, unique among
// variables and among constraints. IOWriteError for an empty name.
struct SolverNameTable {
  NameTable variables;
  NameTable constraints;
};
SolverNameTable solverNameTable(const RecordOrder& order, int32_t width);
SolverNameTable solverNameTable(const FlatModel& model, int32_t width);

// The record's index as a position in a table of `size` entries; LogicError
// when the model was not numbered 0..size-1 before writing.
[[noreturn]] void raiseUnnumbered(int32_t index, size_t size);
inline size_t tablePosition(int32_t index, size_t size) {
  if (index < 0 || static_cast<size_t>(index) >= size) raiseUnnumbered(index, size);
  return static_cast<size_t>(index);
}

}  // namespace core
