// Suffix lookups of variable, constraint and objective records: by name and
// by the shared suffix codes.
#include <algorithm>

#include "algebra/Cons.h"
#include "algebra/Obj.h"
#include "algebra/Var.h"
#include "values/Exception.h"

namespace core {

namespace {

// Finds the name in the boolean, number and string tables, in that order.
template <typename Record>
SuffixValue suffixByName(const Record& record, const std::string& name, const char* unknown) {
  // The test asks whether a table knows the name, and the first table that does settles the kind
  // of value. The record's own method then decides whether it supports that code. A name in none
  // of the tables raises UnknownError here, while a known name that does not fit the record raises
  // NotImplementedError from that method.
  if (auto code = boolSuffixByName(name)) return record.boolSuffix(*code);
  if (auto code = numberSuffixByName(name)) return record.numberSuffix(*code);
  if (auto code = stringSuffixByName(name)) return record.stringSuffix(*code);
  raise(ErrorKind::UnknownError, unknown);
}

// Being noreturn lets it end the default branch of a switch in a function that must return a
// value.
[[noreturn]] void unsupported(const char* message) {
  raise(ErrorKind::NotImplementedError, message);
}

}  // namespace

// --- variable ----------------------------------------------------------------

SuffixValue Var::suffix(const std::string& name) const {
  // Passing *this binds the template to this class's own three methods, so a record type needs
  // boolSuffix, numberSuffix and stringSuffix but no common base.
  return suffixByName(*this, name, "unknown suffix for variable");
}

bool Var::boolSuffix(BoolSuffix code) const {
  switch (code) {
    // Binary is a class of its own, so both have to be tested for a binary variable to count as
    // integer.
    case BoolSuffix::IsInt: return class_ == kInteger || class_ == kBinary;
    case BoolSuffix::IsRelax: return false;
    default: unsupported("unsupported boolean suffix for variable");
  }
}

double Var::numberSuffix(NumberSuffix code) const {
  switch (code) {
    case NumberSuffix::Index:
    case NumberSuffix::No: return index_;
    case NumberSuffix::Val:
    case NumberSuffix::Value: return value_;
    case NumberSuffix::Init: return init_;
    case NumberSuffix::Init0: return savedInit();
    case NumberSuffix::Lb: return lower_;
    case NumberSuffix::Ub: return upper_;
    // The saved bounds are kept apart from lower_ and upper_, which Lb and Ub read.
    case NumberSuffix::Lb0: return savedLower();
    case NumberSuffix::Ub0: return savedUpper();
    case NumberSuffix::Lb1: return lower1();
    case NumberSuffix::Ub1: return upper1();
    case NumberSuffix::Lb2: return lower2();
    case NumberSuffix::Ub2: return upper2();
    // The slacks are signed: a value below the lower bound gives a negative number here, one above
    // the upper bound a negative number in the next case.
    case NumberSuffix::LSlack: return value_ - lower_;
    case NumberSuffix::USlack: return upper_ - value_;
    // The distance to the nearer bound: with bounds 2 and 9, value 5 gives min(4, 3) = 3, and
    // value 10 gives min(-1, 8) = -1, so a negative result means a violated bound.
    case NumberSuffix::Slack: return std::min(upper_ - value_, value_ - lower_);
    case NumberSuffix::Iis: return iis();
    default: unsupported("unsupported number suffix for variable");
  }
}

std::string Var::stringSuffix(StringSuffix code) const {
  switch (code) {
    case StringSuffix::AStatus: return used() ? "in" : "unused";
    case StringSuffix::SStatus:
    // Both codes share one answer, which depends only on whether the variable is used.
    case StringSuffix::Status: return used() ? "none" : "unused";
    case StringSuffix::Name: return name();
    default: unsupported("unsupported string suffix for variable");
  }
}

// --- constraint --------------------------------------------------------------

SuffixValue Cons::suffix(const std::string& name) const {
  return suffixByName(*this, name, "unknown suffix for constraint");
}

bool Cons::boolSuffix(BoolSuffix code) const {
  switch (code) {
    case BoolSuffix::IsRelax: return false;
    // Only constraints answer this code; the variable and objective versions raise on it.
    case BoolSuffix::IsPresolve: return presolved_;
    default: unsupported("unsupported boolean suffix for constraint");
  }
}

double Cons::numberSuffix(NumberSuffix code) const {
  switch (code) {
    case NumberSuffix::Index:
    case NumberSuffix::No: return index_;
    case NumberSuffix::Val:
    case NumberSuffix::Value: return bodyValue();
    case NumberSuffix::Dual:
      // The check has to come before dual(), so that a missing dual raises instead of passing for
      // a number. The error is a RuntimeError because the suffix itself is supported.
      if (!hasDual()) raise(ErrorKind::RuntimeError, "dual value is not available");
      return dual();
    case NumberSuffix::Init: return init();
    case NumberSuffix::Lb:
    case NumberSuffix::Lbs:
    case NumberSuffix::Lbs1:
    // All four codes read the one stored bound. Variables do not take the Lbs forms, and
    // constraints do not take Lb0, Lb1 or Lb2.
    case NumberSuffix::Lbs2: return lower_;
    case NumberSuffix::Ub:
    case NumberSuffix::Ubs:
    case NumberSuffix::Ubs1:
    case NumberSuffix::Ubs2: return upper_;
    case NumberSuffix::LSlack: return bodyValue() - lower_;
    case NumberSuffix::USlack: return upper_ - bodyValue();
    // The braces confine body to this case; without them the later labels would jump past its
    // initialization, which C++ rejects.
    case NumberSuffix::Slack: {
      const double body = bodyValue();
      // With bounds 0 and 10, a body of 7 gives min(3, 7) = 3. When both bounds are equal the
      // result is 0 on the bound and negative on either side of it.
      return std::min(upper_ - body, body - lower_);
    }
    case NumberSuffix::Iis: return iis();
    default: unsupported("unsupported number suffix for constraint");
  }
}

std::string Cons::stringSuffix(StringSuffix code) const {
  switch (code) {
    case StringSuffix::AStatus: return "in";
    case StringSuffix::SStatus:
    case StringSuffix::Status: return "none";
    case StringSuffix::Name: return name_;
    default: unsupported("unsupported string suffix for constraint");
  }
}

// --- objective ---------------------------------------------------------------

SuffixValue Obj::suffix(const std::string& name) const {
  return suffixByName(*this, name, "unknown suffix for objective");
}

bool Obj::boolSuffix(BoolSuffix code) const {
  if (code == BoolSuffix::IsRelax) return false;
  unsupported("unsupported boolean suffix for objective");
}

double Obj::numberSuffix(NumberSuffix code) const {
  switch (code) {
    case NumberSuffix::Index:
    case NumberSuffix::No: return index_;
    case NumberSuffix::Val:
    case NumberSuffix::Value: return value();
    case NumberSuffix::ExitCode:
      return exitCode();
    default: unsupported("unsupported number suffix for objective");
  }
}

std::string Obj::stringSuffix(StringSuffix code) const {
  switch (code) {
    case StringSuffix::AStatus: return "in";
    // Unlike variables and constraints, an objective has no case for Status, so that code raises.
    case StringSuffix::SStatus: return "none";
    case StringSuffix::Message:
      // Without a result the text is empty, but a result may also carry an empty message; the
      // Result suffix tells the two apart.
      return solveResult_ ? solveResult_->message : "";
    case StringSuffix::Name: return name_;
    case StringSuffix::Result:
      // Passing the whole result, not its code, picks the overload that can also answer "failed".
      return solveResult_ ? solveResultWord(*solveResult_) : "unsolved";
    // Any sense other than kMaximize reads as minimize.
    case StringSuffix::Sense: return sense_ == kMaximize ? "maximize" : "minimize";
    default: unsupported("unsupported string suffix for objective");
  }
}

}  // namespace core
