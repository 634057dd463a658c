// The LP writer: objectives, constraints in three sections (ordinary rows,
// user cuts, lazy constraints), bounds, integer columns, SOS sets. Names come
// from one name table per write.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "algebra/FlatModel.h"
#include "algebra/ModelWriters.h"
#include "algebra/Term.h"
#include "writers/DroppedParts.h"
#include "writers/IntegerBounds.h"
#include "writers/LpText.h"
#include "writers/OutputBuffer.h"
#include "writers/Prefetch.h"
#include "writers/SolverNames.h"

namespace core {

namespace {

constexpr int kLpDigits = 15;
constexpr std::string_view kDefaultObjective = "_QARN_default_zero_obj";
// Readers refuse a file without rows: a model without any gets this one,
// "+0 column >= 0", which holds everywhere.
constexpr std::string_view kDefaultRow = "_QARN_default_zero_row";

// A row with an empty body is left out unless 0 violates it: then it states
// the model infeasible, with a "+0" term for a body.
bool isWritten(const Cons& cons) { return !cons.hasEmptyBody() || cons.excludesZero(); }

std::string lpSafe(std::string name) {
  lpSafeChars(name);
  return name;
}

// The first column of the Bounds section: the "+0" term of an empty body.
std::string firstColumn(const RecordOrder& order, const SolverNameTable& names) {
  for (const Var* var : order.variables)
    if (!var->definition()) return std::string(names.variables[static_cast<size_t>(var->index())]);
  return {};
}

enum class Section { Rows, UserCuts, Lazy };

class LpWriter {
 public:
  LpWriter(FlatModel& model, AtomicFile& file, int32_t width)
      : model_(model),
        order_(model),
        out_(file),
        names_(solverNameTable(order_, width)),
        filler_(firstColumn(order_, names_)),
        text_(out_, names_, order_.variables, filler_) {}

  void write(const std::string& comment) {
    findEmptyColumn();
    out_.put(comment);
    out_.put("\\Problem name: ");
    out_.put(model_.name());
    out_.put('\n');
    writeObjectives();
    writeConstraints();
    writeBounds();
    writeGeneral();
    writeSos();
    out_.put("End\n");
    out_.flush();
  }

 private:
  // Warns of every empty integer column and keeps the first one's name.
  void findEmptyColumn() {
    for (const Var* var : order_.variables) {
      if (var->definition()) continue;
      if (!writtenBounds(*var).empty) continue;
      warnEmptyColumn(*var);
      if (emptyColumn_.empty()) emptyColumn_ = text_.varName(*var);
    }
  }

  // Readers take one objective section only.
  void writeObjectives() {
    const Obj* obj = writtenObjective(FileFormat::Lp, model_);
    if (!obj) {
      out_.put("Minimize\n ");
      out_.put(kDefaultObjective);
      out_.put(":\n ");
      text_.writeZeroBody();
      return;
    }
    out_.put(obj->sense() == Obj::kMaximize ? "Maximize\n" : "Minimize\n");
    out_.put(' ');
    out_.put(lpSafe(obj->name()));
    out_.put(":\n ");
    text_.writeObjectiveBody(*obj);
  }

  void writeConstraints() {
    bool userCuts = false;
    bool lazy = false;
    bool anyRow = false;
    out_.put("\nSubject to\n");
    const auto& rows = order_.constraints;
    for (size_t k = 0; k < rows.size(); ++k) {
      const Cons* cons = rows[k];
      prefetchRowsAhead(rowAt(rows, k + 1), rowAt(rows, k + 2), rowAt(rows, k + 3));
      if (!isWritten(*cons)) continue;
      userCuts = userCuts || (cons->flags() & Cons::kUserCut);
      lazy = lazy || (cons->flags() & Cons::kLazy);
      if (cons->flags() & (Cons::kUserCut | Cons::kLazy)) continue;
      anyRow = writeRow(*cons, Section::Rows) || anyRow;
    }
    if (!emptyColumn_.empty()) {
      writeZeroTermRow(kEmptyRangeRow, emptyColumn_, 1);
      anyRow = true;
    }
    if (!anyRow && !filler_.empty()) writeZeroTermRow(kDefaultRow, filler_, 0);
    if (userCuts) writeSection("\nUser Cuts\n", Cons::kUserCut, Section::UserCuts);
    if (lazy) writeSection("\nLazy Constraints\n", Cons::kLazy, Section::Lazy);
  }

  static const Cons* rowAt(const ConstraintOrder& rows, size_t k) {
    return k < rows.size() ? rows[k] : nullptr;
  }

  void writeSection(std::string_view title, uint32_t flag, Section section) {
    out_.put(title);
    for (const Cons* cons : order_.constraints)
      if ((cons->flags() & flag) && isWritten(*cons)) writeRow(*cons, section);
  }

  // Answers whether the row is in the file.
  bool writeRow(const Cons& cons, Section section) {
    const std::string_view name = names_.constraints[static_cast<size_t>(cons.index())];
    // A row in both cut sections is reported once.
    const bool warn = !(section == Section::Lazy && (cons.flags() & Cons::kUserCut));
    if (text_.holdsNoPart(cons)) {
      leaveOut(cons, warn);
      return false;
    }
    if (cons.boundKind() == kRangeBounds) {
      rowStart(name, 'R');
      text_.writeLpRowBody(cons, warn);
      rowEnd(" <= ", cons.upper());
      rowStart(name, 'L');
      text_.writeLpRowBody(cons, false);
      rowEnd(" >= ", cons.lower());
      return true;
    }
    rowStart(name, section == Section::UserCuts ? 'U' : section == Section::Lazy ? 'Z' : '\0');
    if (cons.indicatorVar()) {
      out_.put(text_.varName(*cons.indicatorVar()));
      out_.put(cons.indicatorValue() ? " = 1 -> " : " = 0 -> ");
    }
    text_.writeLpRowBody(cons, warn);
    switch (cons.boundKind()) {
      case kLowerOnly:
        rowEnd(" >= ", cons.lower());
        break;
      case kUpperOnly:
        rowEnd(" <= ", cons.upper());
        break;
      default:
        rowEnd(" = ", cons.upper());
        break;
    }
    return true;
  }

  // A row whose every part is one the file cannot hold is left out whole:
  // written with a body of 0, it would state another relation. Its parts
  // are reported as those of written rows are.
  void leaveOut(const Cons& cons, bool warn) {
    if (!leftOutText_) leftOutText_.emplace(leftOut_, names_, order_.variables, filler_);
    leftOutText_->writeLpRowBody(cons, warn);
    leftOut_.clear();
  }

  // " name:\n  +0 column >= rhs".
  void writeZeroTermRow(std::string_view name, std::string_view column, double rhs) {
    rowStart(name, '\0');
    out_.put(" +0 ");
    out_.put(column);
    rowEnd(" >= ", rhs);
  }

  void rowStart(std::string_view name, char suffix) {
    out_.put(' ');
    out_.put(name);
    if (suffix) out_.put(suffix);
    out_.put(":\n ");
  }

  void rowEnd(std::string_view relation, double value) {
    out_.put(relation);
    out_.general(value, kLpDigits);
    out_.put('\n');
  }

  void writeBounds() {
    out_.put("Bounds\n");
    for (const Var* var : order_.variables) {
      if (var->definition()) continue;
      const std::string_view column = text_.varName(*var);
      const ColumnBounds written = writtenBounds(*var);
      const BoundKind kind = written.kind;
      out_.put(' ');
      if (kind == kEqualBounds) {
        out_.put(column);
        out_.put(" = ");
        out_.general(written.lower, kLpDigits);
        out_.put('\n');
        continue;
      }
      if (kind == kLowerOnly || kind == kRangeBounds)
        out_.general(written.lower, kLpDigits);
      else
        out_.put("-inf");
      out_.put(" <= ");
      out_.put(column);
      out_.put(" <= ");
      if (kind == kUpperOnly || kind == kRangeBounds)
        out_.general(written.upper, kLpDigits);
      else
        out_.put("+inf");
      out_.put('\n');
    }
  }

  void writeGeneral() {
    bool any = false;
    for (const Var* var : order_.variables) {
      if (var->varClass() != kInteger && var->varClass() != kBinary) continue;
      if (!any) out_.put("General\n");
      any = true;
      out_.put(' ');
      out_.put(text_.varName(*var));
      out_.put('\n');
    }
  }

  void writeSos() {
    if (!model_.hasSos()) return;
    out_.put("SOS\n");
    for (const auto& [name, sos] : model_.sosSets()) {
      out_.put(' ');
      out_.put(lpSafe(name));
      out_.put(sos->type() == 1 ? ":S1:: " : ":S2:: ");
      int32_t onLine = 0;
      for (const SosMember& member : sos->members()) {
        out_.put(' ');
        out_.put(text_.varName(*member.var));
        out_.put(':');
        out_.general(member.weight, kLpDigits);
        if (++onLine == 6) {
          out_.put('\n');
          onLine = 0;
        }
      }
      if (onLine != 0 || sos->members().empty()) out_.put('\n');
    }
  }

  FlatModel& model_;
  const RecordOrder order_;
  OutputBuffer out_;
  SolverNameTable names_;
  std::string filler_;  // the column of "+0" terms (empty: the model has none)
  LpText text_;
  std::string_view emptyColumn_;  // the first empty integer column, if any
  // The text of rows left out, made for their warnings and dropped.
  OutputBuffer leftOut_;
  std::optional<LpText> leftOutText_;
};

}  // namespace

void writeLp(FlatModel& model, AtomicFile& file, int32_t code, const std::string& comment) {
  LpWriter(model, file, model.nameWidth(code)).write(comment);
}

}  // namespace core
