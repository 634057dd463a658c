// The Pyomo generator: the per-statement driver, the script around the
// generated lines and the names of statements.
#include "writers/PyomoGen.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "algebra/FlatModel.h"
#include "algebra/Obj.h"
#include "frontend/BaseParser.h"
#include "frontend/Stmt.h"
#include "interp/CodeNode.h"
#include "values/AtomicFile.h"
#include "values/ErrorKind.h"
#include "values/Exception.h"
#include "writers/PyomoFunctions.h"
#include "writers/PyomoSupport.h"
#include "writers/PyomoText.h"

namespace core {

namespace {

// A reason on one line: it stands in a comment and in a listing.
std::string oneLine(std::string text) {
  // A line break left in the reason would end the Python comment, and the rest would be read as
  // code. Each character is replaced singly, so "\r\n" becomes two spaces.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

// One comment line in place of a statement's text.
std::string notTranslatedLine(const std::string& name, const std::string& reason) {
  // The name is empty when the translation failed before declaredName or nextAnonymousName had set
  // it.
  return "# statement " + (name.empty() ? std::string("?") : name) +
         " not translated: " + oneLine(reason);
}

// "name (line n): reason", one listing line for an untranslated statement.
std::string listingLine(const PyomoGen::Untranslated& statement) {
  return (statement.name.empty() ? std::string("?") : statement.name) + " (line " +
         std::to_string(statement.line) + "): " + oneLine(statement.reason);
}

template <typename T>
void eraseRange(std::vector<T>& items, size_t first, size_t count) {
  // A range that reaches past the end is skipped whole, not cut short: first 4 and count 3 in a
  // list of 6 erase nothing.
  if (count == 0 || first + count > items.size()) return;
  const auto begin = items.begin() + static_cast<std::ptrdiff_t>(first);
  items.erase(begin, begin + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

// Gives no text for any node; statements are translated by generate, which collects its text in
// lines_.
std::string PyomoGen::generateCode(const NodePtr& /*node*/) { return {}; }

// Translates one statement before it runs and returns an Edit recording what that added, so that
// withdraw can take it back. A standard exception from a translator becomes a "not translated"
// comment and an entry in the listing. Whatever still escapes is swallowed, and the Edit then
// comes back with translated unset.
PyomoGen::Edit PyomoGen::generate(const NodePtr& code) noexcept {
  openEdit();
  statementRoot_ = code;
  // Names gathered for the statement before must not reach this one.
  statementNames_.reset();
  localRenames_.clear();
  try {
    localNames_.clear();
    statementName_.clear();
    statementScriptName_.clear();
    try {
      // The first translator that recognises the statement ends the chain.
      if (genSet(code).empty() && genParam(code).empty() && genVar(code).empty() &&
          genObjective(code).empty() && genConstraints(code).empty()) {
        // Reached only when all five translators returned empty text. An exception from either
        // call lands in the handler below, like one from a translator.
        refuseModelStatementsWithoutText(code);
        followAssignments(code);
      }
    } catch (const std::exception& e) {
      // Nothing the translation did is kept but the comment line.
      closeEdit();
      // withdraw needs the counts that closeEdit has just filled in. The openEdit after it starts
      // a fresh record, so the Edit returned covers the comment line alone and no old value is
      // restored twice. statementName_ is left as it was and still names the statement below.
      withdraw(edit_);
      openEdit();
      untranslated_.push_back({statementName_, statementLine(), e.what()});
      lines_.push_back(notTranslatedLine(statementName_, e.what()));
    }
    // The size check keeps this off the line of an earlier statement, and off an empty list, when
    // this statement added nothing.
    if (lines_.size() > edit_.firstLine) pyomoReplaceAll(lines_.back(), "\t", "    ");
    edit_.name = statementName_;
    edit_.line = statementLine();
    // The counts before the statement runs; withdrawFailed compares them with those after a
    // failure.
    edit_.modelBefore = modelCounts();
    // Set last, so a true value means the name, line and counts above are all filled in.
    edit_.translated = true;
  } catch (...) {
    // Out of memory while writing the comment: the statement still runs.
  }
  statementRoot_.reset();
  // Outside the try, so that the counts also cover lines added before an exception.
  closeEdit();
  return std::move(edit_);
}

// Notes the list sizes as starting positions. With 12 lines present firstLine is 12; if the
// statement adds two, closeEdit counts 2 and withdraw erases positions 12 and 13.
void PyomoGen::openEdit() {
  edit_ = Edit{};
  edit_.firstLine = lines_.size();
  edit_.firstVarName = varNames_.size();
  edit_.firstUntranslated = untranslated_.size();
}

// The subtractions are unsigned: none of the three lists may have become shorter than its mark
// since openEdit.
void PyomoGen::closeEdit() {
  edit_.lineCount = lines_.size() - edit_.firstLine;
  edit_.varNameCount = varNames_.size() - edit_.firstVarName;
  edit_.untranslatedCount = untranslated_.size() - edit_.firstUntranslated;
}

// Takes back what an Edit recorded. Its ranges are positions, so erasing an older edit shifts the
// entries of newer ones; several edits have to be withdrawn newest first.
void PyomoGen::withdraw(const Edit& edit) noexcept {
  try {
    eraseRange(lines_, edit.firstLine, edit.lineCount);
    eraseRange(varNames_, edit.firstVarName, edit.varNameCount);
    eraseRange(untranslated_, edit.firstUntranslated, edit.untranslatedCount);
    if (!edit.component.empty()) {
      const auto found = componentNames_.find(edit.component);
      if (found != componentNames_.end()) {
        // Both records go, so that a later declaration can take the script name again. The set
        // comes first because the name is read through the iterator that the next line
        // invalidates.
        usedScriptNames_.erase(found->second);
        componentNames_.erase(found);
      }
    }
    // Walked backwards so that the earliest value wins: if a name is listed with 1 and then 2, 2
    // is written first and 1 last. An entry without a value means the name is removed.
    for (auto it = edit.previousValues.rbegin(); it != edit.previousValues.rend(); ++it) {
      if (it->second)
        assignedValues_[it->first] = *it->second;
      else
        assignedValues_.erase(it->first);
    }
  } catch (...) {
    // Out of memory restoring a value: the name keeps the statement's text.
  }
}

// To be called from inside a catch block, since it rethrows the current exception to read its
// text; with none active, that rethrow would end the program. It lists the statement only if the
// model's counts changed, because then the model holds something the script lacks.
void PyomoGen::withdrawFailed(const Edit& edit) noexcept {
  withdraw(edit);
  if (!edit.translated || modelCounts() == edit.modelBefore) return;
  try {
    std::string error = "unknown error";
    try {
      throw;
    } catch (const Exception& e) {
      error = std::string(errorKindName(e.kind())) + ": " + e.message();
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
    }
    const std::string reason =
        "failed partway (" + error + "), and the model keeps what it built before the error";
    // Added after the withdrawal, so these two entries belong to no Edit. The entry in
    // untranslated_ also makes write() stop the script before it solves.
    untranslated_.push_back({edit.name, edit.line, reason});
    lines_.push_back(notTranslatedLine(edit.name, reason));
  } catch (...) {
    // Out of memory while listing it: the error goes on as it is.
  }
}

// A snapshot to compare for equality. A changed bound alters none of the sizes, which is why
// boundChanges is counted as well. The values are matched to the fields of ModelCounts by
// position.
ModelCounts PyomoGen::modelCounts() const {
  const FlatModel* model = context_->model();
  if (!model) return {};
  return {model->variables().size(),       model->constraints().size(),
          model->objectives().size(),      model->sosSets().size(),
          model->tensorVariables().size(), model->tensorConstraints().size(),
          model->boundChanges()};
}

int32_t PyomoGen::statementLine() const {
  const StmtPtr& source = context_->currentStmt();
  return source ? source->location().begin.line : 0;
}

std::string PyomoGen::header() const {
  return "# -*- coding: utf-8 -*-\n"
         "'''\n"
         "NOTE: this pyomo code is automatically generated form qarn source code\n"
         "'''\n"
         "from __future__ import division\n"
         "import  pyomo.environ as pyo\n"
         "from pyomo.opt import SolverFactory\n"
         "infinity =  float('inf')\n"
         "model =  pyo.ConcreteModel()\n";
}

// Solving and printing go through inst, the instance made from model, so changes to model must
// stand above this text.
std::string PyomoGen::trailer() const {
  std::string text =
      "inst = model.create_instance()\n"
      "opt = SolverFactory(\"cbc\")\n"
      "result = opt.solve(inst)\n"
      "result.write()\n";
  for (const std::string& name : varNames_) text += "inst." + name + ".pprint()\n";
  return text;
}

// Python runs from top to bottom, which fixes the order: imports and model, the switch, function
// definitions, statements, choice of objective, the stop, then the solve. An incomplete script
// still builds its model and exits just before solving, unless the switch is set to True.
void PyomoGen::write(std::ostream& out) const {
  out << header();
  std::string missing;
  if (!untranslated_.empty()) {
    std::string notice = "# " + std::string(75, '-') +
                         "\n# THIS SCRIPT IS INCOMPLETE: " + std::to_string(untranslated_.size()) +
                         " statement(s) of the model were not translated\n"
                         "# (each is marked \"not translated\" where it stands):\n";
    for (const Untranslated& statement : untranslated_) {
      notice += "#   " + listingLine(statement) + "\n";
      missing += "  " + listingLine(statement) + "\n";
    }
    notice +=
        "# It stops before it solves. Once you have completed it by hand, set\n"
        "# the switch below to True.\n" +
        std::string(kRunIncomplete) + " = False\n# " + std::string(75, '-') + "\n";
    out << notice;
  }
  out << pyomoScriptFunctions(lines_);
  for (const std::string& line : lines_) {
    out << line << '\n';
    out.flush();
  }
  out << objectiveChoice();
  if (!untranslated_.empty()) {
    out << "if not " << kRunIncomplete << ":\n    raise SystemExit("
        << pythonStringLiteral("not solved: this script lacks statements of the model:\n" +
                               missing + "complete it by hand and set " +
                               std::string(kRunIncomplete) + " = True at its top")
        << ")\n";
  }
  out << trailer();
  out.flush();
}

std::string PyomoGen::objectiveChoice() const {
  const FlatModel* model = context_->model();
  const ObjPtr solved = model ? model->solvedObjective() : ObjPtr{};
  if (!solved) return {};
  std::vector<ObjPtr> others;
  for (const auto& [name, objective] : model->objectives()) {
    // An objective without a script name is not a component of the script, so a deactivate() call
    // on it would fail there.
    if (objective != solved && !scriptName(name).empty()) others.push_back(objective);
  }
  if (others.empty()) return {};
  // Sorted by index so that the output does not depend on the order in which the model iterates
  // its objectives.
  std::sort(others.begin(), others.end(),
            [](const ObjPtr& a, const ObjPtr& b) { return a->index() < b->index(); });
  std::string text = "# The model is solved for its objective " + solved->name() +
                     "; the others are deactivated.\n";
  for (const ObjPtr& objective : others)
    text += "model." + scriptName(objective->name()) + ".deactivate()\n";
  return text;
}

void PyomoGen::writeFile(const std::string& path) const {
  AtomicFile file(path);
  if (!file.isOpen())
    raise(ErrorKind::IOWriteError, "failed to open {}: {}", path, file.openFailure());
  // The whole script is first built in memory. If write() throws, commit() is not reached.
  std::ostringstream script;
  write(script);
  file.write(script.view());
  file.commit();
}

// A name that already has a component keeps its script name; otherwise a free one is picked but
// not yet recorded. Setting statementName_ here lets a later failure name the statement.
std::string PyomoGen::declaredName(const NodePtr& code) {
  statementName_ = std::string(code->child(0)->asName());
  const auto found = componentNames_.find(statementName_);
  statementScriptName_ =
      found != componentNames_.end() ? found->second : freeScriptName(statementName_);
  return statementScriptName_;
}

// Reserves nothing: the name counts as used only once it is in usedScriptNames_ or taken on the
// model.
std::string PyomoGen::freeScriptName(const std::string& name) const {
  return freeName(name, [this](std::string_view candidate) {
    return isTakenOnModel(candidate) || usedScriptNames_.count(std::string(candidate)) > 0;
  });
}

// Empty means that the script has no such component; objectiveChoice relies on this.
std::string PyomoGen::scriptName(const std::string& name) const {
  const auto found = componentNames_.find(name);
  return found != componentNames_.end() ? found->second : std::string();
}

// Unnamed constraint statements run as _QARN_ANON_CONS_<n>, n counting every
// unnamed name scope; the script uses the name the statement is about to get.
std::string PyomoGen::nextAnonymousName() {
  // The number rises with each call even if the context's count has not moved. With 2 here and 4
  // in the context the next is 5; with 2 here and 1 there it is 3.
  anonymousConstraints_ = std::max(anonymousConstraints_ + 1, context_->anonymousCount() + 1);
  statementName_ = "_QARN_ANON_CONS_" + std::to_string(anonymousConstraints_);
  statementScriptName_ = freeScriptName(statementName_);
  return statementScriptName_;
}

// Keeps the names in order of first arrival; a repeated one is ignored.
void PyomoGen::addLocalName(const std::string& name) {
  if (std::find(localNames_.begin(), localNames_.end(), name) == localNames_.end())
    localNames_.push_back(name);
}

}  // namespace core
