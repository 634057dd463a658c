// The Pyomo generator: the per-statement driver, the script around the
// generated lines and the names of statements.
#include "writers/PyomoGen.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "frontend/BaseParser.h"
#include "interp/CodeNode.h"
#include "values/AtomicFile.h"
#include "values/Exception.h"
#include "writers/PyomoSupport.h"
#include "writers/PyomoText.h"

namespace core {

namespace {

// One comment line in place of a statement's text; the reason never breaks it.
std::string notTranslatedLine(const std::string& name, std::string reason) {
  std::replace_if(
      reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return "# statement " + (name.empty() ? std::string("?") : name) + " not translated: " + reason;
}

// The script's function behind every row: Pyomo refuses a row that
// resolves to a constant, which a sum over an empty set gives.
constexpr const char* kAddRowFunction =
    "def add_row(rows, row, *index):\n"
    "    # A row without variables is left out when it holds, as the model leaves\n"
    "    # it out; one that is violated stops the script.\n"
    "    if isinstance(row, tuple) and not pyo.is_potentially_variable(row[1]):\n"
    "        row = pyo.value(row[0]) <= pyo.value(row[1]) <= pyo.value(row[2])\n"
    "    if row is True:\n"
    "        return\n"
    "    if row is False:\n"
    "        where = \"[\" + \",\".join(str(i) for i in index) + \"]\" if index else \"\"\n"
    "        raise SystemExit(\"row \" + rows.name + where + \" holds no variable and is "
    "violated\")\n"
    "    rows.add(row)\n\n";

// The script's function behind ranges whose ends are not numbers written out.
constexpr const char* kModelRangeFunction =
    "def model_range(first, last, step, keep_step):\n"
    "    # first, first + step, ... up to last. Without keep_step the step is\n"
    "    # turned toward last; with it, a step that points away gives nothing.\n"
    "    first, last, step = int(pyo.value(first)), int(pyo.value(last)), int(pyo.value(step))\n"
    "    if not keep_step:\n"
    "        step = 1 if first == last else abs(step) if last > first else -abs(step)\n"
    "    return range(first, last + (1 if step > 0 else -1), step)\n\n";

bool usesFunction(const std::vector<std::string>& lines, std::string_view name) {
  const std::string call = std::string(name) + "(";
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(call) != std::string::npos; });
}

}  // namespace

std::string PyomoGen::generateCode(const NodePtr& /*node*/) { return {}; }

void PyomoGen::generate(const NodePtr& code) noexcept {
  try {
    const size_t before = lines_.size();
    localNames_.clear();
    statementName_.clear();
    statementScriptName_.clear();
    try {
      // The first translator that recognises the statement ends the chain.
      if (genSet(code).empty() && genParam(code).empty() && genVar(code).empty() &&
          genObjective(code).empty() && genConstraints(code).empty()) {
        followAssignments(code);
      }
    } catch (const std::exception& e) {
      // Translators append only whole statements, so nothing partial is left.
      lines_.resize(before);
      lines_.push_back(notTranslatedLine(statementName_, e.what()));
    }
    if (lines_.size() > before) pyomoReplaceAll(lines_.back(), "\t", "    ");
  } catch (...) {
    // Out of memory while writing the comment: the statement still runs.
  }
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

std::string PyomoGen::trailer() const {
  std::string text =
      "inst = model.create_instance()\n"
      "opt = SolverFactory(\"cbc\")\n"
      "result = opt.solve(inst)\n"
      "result.write()\n";
  for (const std::string& name : varNames_) text += "inst." + name + ".pprint()\n";
  return text;
}

void PyomoGen::write(std::ostream& out) const {
  out << header();
  if (usesFunction(lines_, kAddRow)) out << kAddRowFunction;
  if (usesFunction(lines_, kModelRange)) out << kModelRangeFunction;
  for (const std::string& line : lines_) {
    out << line << '\n';
    out.flush();
  }
  out << trailer();
  out.flush();
}

void PyomoGen::writeFile(const std::string& path) const {
  AtomicFile file(path);
  if (!file.isOpen())
    raise(ErrorKind::IOWriteError, "failed to open {}: {}", path, file.openFailure());
  std::ostringstream script;
  write(script);
  file.write(script.view());
  file.commit();
}

std::string PyomoGen::declaredName(const NodePtr& code) {
  statementName_ = std::string(code->child(0)->asName());
  const auto found = componentNames_.find(statementName_);
  statementScriptName_ =
      found != componentNames_.end() ? found->second : freeScriptName(statementName_);
  return statementScriptName_;
}

std::string PyomoGen::freeScriptName(const std::string& name) const {
  std::string free = name;
  while (isTakenOnModel(free) || usedScriptNames_.count(free) > 0) free += "_";
  return free;
}

std::string PyomoGen::scriptName(const std::string& name) const {
  const auto found = componentNames_.find(name);
  return found != componentNames_.end() ? found->second : std::string();
}

// Unnamed constraint statements run as _QARN_ANON_CONS_<n>, n counting every
// unnamed name scope; the script uses the name the statement is about to get.
std::string PyomoGen::nextAnonymousName() {
  anonymousConstraints_ = std::max(anonymousConstraints_ + 1, context_->anonymousCount() + 1);
  statementName_ = "_QARN_ANON_CONS_" + std::to_string(anonymousConstraints_);
  statementScriptName_ = freeScriptName(statementName_);
  return statementScriptName_;
}

void PyomoGen::addLocalName(const std::string& name) {
  if (std::find(localNames_.begin(), localNames_.end(), name) == localNames_.end())
    localNames_.push_back(name);
}

}  // namespace core
