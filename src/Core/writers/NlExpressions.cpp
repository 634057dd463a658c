// Prefix expressions of NL files: terms, monomials, and the bodies of
// nonlinear rows and objectives.
#include "writers/NlExpressions.h"

#include <cmath>

#include <fmt/format.h>

#include "algebra/Cons.h"
#include "algebra/Mono.h"
#include "algebra/Obj.h"
#include "algebra/Term.h"
#include "algebra/Var.h"
#include "values/Exception.h"

namespace core {

namespace {

// The operator of a one-operand function monomial; null for the other types.
const char* functionOperator(int32_t type) {
  // A null answer is not an error yet: expandMono then tries the types whose coefficient is itself
  // an operand, and fails only when none of those fits either.
  switch (type) {
    case kExp: return "o44\n";
    case kSqrt: return "o39\n";
    case kLog10: return "o42\n";
    case kLn: return "o43\n";
    case kSin: return "o41\n";
    case kCos: return "o46\n";
    case kTan: return "o38\n";
    case kAsin: return "o51\n";
    case kAcos: return "o53\n";
    case kAtan: return "o49\n";
    case kSinh: return "o40\n";
    case kCosh: return "o45\n";
    case kTanh: return "o37\n";
    case kAsinh: return "o50\n";
    case kAcosh: return "o52\n";
    case kAtanh: return "o47\n";
    case kAbs: return "o15\n";
    default: return nullptr;
  }
}

// The tolerance absorbs a few rounding steps: 1.0000000000000004 is off by about 4.4e-16 and
// counts as 1, so expandMono writes no factor for it. The coefficients in writeBody are compared
// exactly instead.
bool nearOne(double c) { return std::fabs(c - 1) < 1e-15; }
bool nearMinusOne(double c) { return std::fabs(c + 1) < 1e-15; }

}  // namespace

// --- entry points -------------------------------------------------------------

void NlExpressionWriter::writeConstraintBody(const Cons& cons) {
  // The owner text serves only the message of fail, so it is set before any expansion can fail.
  owner_ = "constraint '" + cons.name() + "'";
  writeBody(cons, 0);
}

void NlExpressionWriter::writeObjectiveBody(const Obj& obj) {
  owner_ = "objective '" + obj.name() + "'";
  writeBody(obj, obj.constant());
}

void NlExpressionWriter::writeTerm(const Term& term, const std::string& owner) {
  owner_ = owner;
  stack_.push_back({Task::kTerm, &term});
  run();
}

// The parts of a body are its quadratic entries (one part), its nonlinear
// term, each row entry of an auxiliary variable and a non-zero constant.
template <typename Record>
void NlExpressionWriter::writeBody(const Record& record, double constant) {
  const auto& quadratics = record.quadratics();
  // Prefix text has no closing mark, so this count must equal the number of operands queued below.
  // Three quadratic entries and a constant of 5 give 2 parts: the text starts with "o0", and the
  // quadratic entries follow as a nested "o54" sum with its own count of 3.
  int64_t parts = (quadratics.empty() ? 0 : 1) + (record.nonlinear() ? 1 : 0) + (constant != 0 ? 1 : 0);
  for (const auto& e : record.row())
    if (e.var->isAuxiliary()) ++parts;
  if (parts == 0) {
    out_.put("n0\n");
    return;
  }
  // "o54" is followed by its operand count, "o0" takes exactly two operands, and a single part
  // needs no operator. These lines go straight to the output, ahead of the tasks that are still to
  // be queued.
  if (parts >= 3) {
    out_.put("o54\n");
    out_.integer(parts);
    out_.put('\n');
  } else if (parts == 2) {
    out_.put("o0\n");
  }

  // A coefficient of exactly 1 writes nothing, exactly -1 a negation, any
  // other a product.
  auto coefficientPrefix = [this](double coef) {
    if (coef == 1) return;
    if (coef == -1) {
      sequence_.push_back({Task::kText, "o16\n"});
      return;
    }
    // Only the operator and its first operand are queued here; the caller must queue the second
    // one right after. For 3 x^2 with x in column 0 the whole text is o2, n3, o5, v0, n2.
    sequence_.push_back({Task::kText, "o2\n"});
    sequence_.push_back({Task::kNumber, nullptr, coef});
  };

  sequence_.clear();
  const size_t q = quadratics.size();
  if (q >= 3) {
    sequence_.push_back({Task::kText, "o54\n"});
    sequence_.push_back({Task::kCount, nullptr, static_cast<double>(q)});
  } else if (q == 2) {
    sequence_.push_back({Task::kText, "o0\n"});
  }
  for (const QuadEntry& entry : quadratics) {
    coefficientPrefix(entry.coef);
    if (entry.first == entry.second) {
      sequence_.push_back({Task::kText, "o5\n"});
      sequence_.push_back({Task::kVar, entry.first.get()});
      sequence_.push_back({Task::kNumber, nullptr, 2});
    } else {
      sequence_.push_back({Task::kText, "o2\n"});
      sequence_.push_back({Task::kVar, entry.first.get()});
      sequence_.push_back({Task::kVar, entry.second.get()});
    }
  }
  if (record.nonlinear()) sequence_.push_back({Task::kTerm, record.nonlinear().get()});
  for (const auto& e : record.row()) {
    // Ordinary columns are skipped because their linear coefficients go into the J and G segments;
    // writing them here too would count them twice. Leaving them out of the count of parts above
    // keeps the two in step.
    if (!e.var->isAuxiliary()) continue;
    coefficientPrefix(e.coef);
    sequence_.push_back({Task::kVar, e.var});
  }
  if (constant != 0) sequence_.push_back({Task::kNumber, nullptr, constant});
  pushSequence();
  run();
}

// --- the task loop --------------------------------------------------------------

void NlExpressionWriter::pushSequence() {
  // The stack is taken from its end, so the sequence is pushed backwards to be written forwards.
  for (auto it = sequence_.rbegin(); it != sequence_.rend(); ++it) stack_.push_back(*it);
  sequence_.clear();
}

void NlExpressionWriter::run() {
  while (!stack_.empty()) {
    // The task is copied and popped before it is done, because the expansions push onto the same
    // vector, which may move its storage, and their tasks must come before whatever still waits
    // below.
    const Task task = stack_.back();
    stack_.pop_back();
    switch (task.kind) {
      case Task::kText:
        out_.put(static_cast<const char*>(task.item));
        break;
      case Task::kNumber:
        out_.put('n');
        out_.nlNumber(task.number);
        out_.put('\n');
        break;
      case Task::kCount:
        // The count travels in the task's double field, which holds whole numbers exactly up to
        // 2^53.
        out_.integer(static_cast<int64_t>(task.number));
        out_.put('\n');
        break;
      case Task::kTerm:
        expandTerm(*static_cast<const Term*>(task.item));
        break;
      case Task::kMono:
        expandMono(*static_cast<const Mono*>(task.item));
        break;
      case Task::kFactors:
        expandFactors(*static_cast<const Mono*>(task.item));
        break;
      case Task::kVar:
        expandVar(*static_cast<const Var*>(task.item));
        break;
      case Task::kLeave:
        // This is reached only after the whole definition has been written. The same auxiliary
        // variable may therefore occur again later, say in two monomials of one sum, without being
        // taken for a cycle.
        open_.erase(static_cast<const Var*>(task.item));
        break;
    }
  }
}

// The constant (when not 0) and the monomials, summed.
void NlExpressionWriter::expandTerm(const Term& term) {
  const auto& monos = term.monos();
  const size_t parts = monos.size() + (term.constant() != 0 ? 1 : 0);
  if (parts == 0) {
    out_.put("n0\n");
    return;
  }
  if (parts >= 3) {
    out_.put("o54\n");
    out_.integer(static_cast<int64_t>(parts));
    out_.put('\n');
  } else if (parts == 2) {
    out_.put("o0\n");
  }
  // The constant is written at once while the monomials wait on the stack, so it is the first
  // operand of the sum.
  if (term.constant() != 0) {
    out_.put('n');
    out_.nlNumber(term.constant());
    out_.put('\n');
  }
  for (auto it = monos.rbegin(); it != monos.rend(); ++it) stack_.push_back({Task::kMono, it->get()});
}

void NlExpressionWriter::expandMono(const Mono& mono) {
  const double c = mono.coef();
  const int32_t type = mono.type();
  if (type == kProduct) {
    if (nearMinusOne(c)) {
      out_.put("o16\n");
    } else if (!nearOne(c)) {
      out_.put("o2\nn");
      out_.nlNumber(c);
      out_.put('\n');
    }
    stack_.push_back({Task::kFactors, &mono});
    return;
  }
  if (const char* op = functionOperator(type)) {
    // Here -1 gets no negation but an ordinary product: -sin(x) with x in column 0 becomes o2,
    // n-1, o41, v0.
    if (!nearOne(c)) {
      out_.put("o2\nn");
      out_.nlNumber(c);
      out_.put('\n');
    }
    out_.put(op);
    stack_.push_back({Task::kFactors, &mono});
    return;
  }
  switch (type) {
    case kAtan2:  // the coefficient is the second argument
    case kPower:  // the coefficient is the exponent
      out_.put(type == kAtan2 ? "o48\n" : "o5\n");
      // Pushed before the factors, the number is written after them, as the second operand: x^3
      // with x in column 0 becomes o5, v0, n3.
      stack_.push_back({Task::kNumber, nullptr, c});
      stack_.push_back({Task::kFactors, &mono});
      return;
    case kReciprocal:  // the coefficient over the factors
      // The numerator comes first, so it can be written directly: 2/x with x in column 0 becomes
      // o3, n2, v0.
      out_.put("o3\nn");
      out_.nlNumber(c);
      out_.put('\n');
      stack_.push_back({Task::kFactors, &mono});
      return;
    default:
      fail(fmt::format("a monomial of type {} has no NL operator", type));
  }
}

// Runs of equal factors become powers; every run but the last is the first
// operand of a product with the rest: x*y*z -> x*(y*z), x*x*y -> x^2*y.
void NlExpressionWriter::expandFactors(const Mono& mono) {
  const auto& factors = mono.factors();
  sequence_.clear();
  for (size_t i = 0; i < factors.size();) {
    size_t end = i + 1;
    while (end < factors.size() && factors[end] == factors[i]) ++end;
    // Only neighbouring factors are compared, so x*y*x stays a nested product without a power. For
    // x*x*y in columns 0 and 1 the tasks give o2, o5, v0, n2, v1; the last run gets no "o2", since
    // nothing is left to multiply it with.
    if (end < factors.size()) sequence_.push_back({Task::kText, "o2\n"});
    if (end - i >= 2) {
      sequence_.push_back({Task::kText, "o5\n"});
      sequence_.push_back({Task::kVar, factors[i].get()});
      sequence_.push_back({Task::kNumber, nullptr, static_cast<double>(end - i)});
    } else {
      sequence_.push_back({Task::kVar, factors[i].get()});
    }
    i = end;
  }
  pushSequence();
}

// A column writes its number; an auxiliary variable its definition.
void NlExpressionWriter::expandVar(const Var& var) {
  if (!var.isAuxiliary()) {
    const int32_t column = var.nlPosition();
    if (column < 0 || column >= columnCount_)
      fail(fmt::format("variable '{}' is not a column of the model", var.name()));
    out_.put('v');
    out_.integer(column);
    out_.put('\n');
    return;
  }
  if (!var.definition())
    fail(fmt::format("auxiliary variable '{}' has no definition", var.name()));
  // The insert fails only while this variable's definition is still being written further down the
  // stack, which means the definition has reached itself. Without this check the loop would go on
  // expanding it forever.
  if (!open_.insert(&var).second)
    fail(fmt::format("the definition of auxiliary variable '{}' leads back to itself", var.name()));
  // The leave task goes below the definition, so the variable stays open until everything the
  // definition expands to is done.
  stack_.push_back({Task::kLeave, &var});
  stack_.push_back({Task::kTerm, var.definition().get()});
}

void NlExpressionWriter::fail(const std::string& reason) {
  // Dropping the pending work lets the next call start with an empty stack and no variable left
  // open. Text already put into the output buffer stays there.
  stack_.clear();
  sequence_.clear();
  open_.clear();
  raise(ErrorKind::IOWriteError, "cannot write {} as NL: {}", owner_, reason);
}

}  // namespace core
