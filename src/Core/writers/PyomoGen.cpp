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

}  // namespace

std::string PyomoGen::generateCode(const NodePtr& /*node*/) { return {}; }

void PyomoGen::generate(const NodePtr& code) noexcept {
  try {
    const size_t before = lines_.size();
    localNames_.clear();
    statementName_.clear();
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
  return pythonName(statementName_, false);
}

// Unnamed constraint statements run as _QARN_ANON_CONS_<n>, n counting every
// unnamed name scope; the script uses the name the statement is about to get.
std::string PyomoGen::nextAnonymousName() {
  anonymousConstraints_ = std::max(anonymousConstraints_ + 1, context_->anonymousCount() + 1);
  statementName_ = "_QARN_ANON_CONS_" + std::to_string(anonymousConstraints_);
  return statementName_;
}

void PyomoGen::addLocalName(const std::string& name) {
  if (std::find(localNames_.begin(), localNames_.end(), name) == localNames_.end())
    localNames_.push_back(name);
}

}  // namespace core
