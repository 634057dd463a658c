// The flat text listing of the tensor side of a model: named coefficient
// matrices, tensor variables, the tensor objective and the tensor
// constraints, written as expressions over the tensor variables.
#include <string>
#include <string_view>

#include "algebra/FlatModel.h"
#include "algebra/ModelWriters.h"
#include "algebra/NDCon.h"
#include "algebra/NDExpr.h"
#include "algebra/NDMono.h"
#include "algebra/NDObj.h"
#include "algebra/NDVar.h"
#include "algebra/TermMatrix.h"
#include "values/Ascii.h"
#include "values/AtomicFile.h"

namespace core {

namespace {

// Builds the listing as one string from nested text calls. The tensor model's text joins
// parameters, variable declarations, objective and constraints. Each expression joins the texts of
// its monomials, and each monomial joins its operands and then applies its coefficient and
// operation. An auxiliary variable has no declaration: its operand text is its definition in
// parentheses, so the calls recurse, and a definition must not lead back to itself.
constexpr std::string_view kFlatHeader =
    "###################\n# Flat QARN output \n###################\n\n";

// The function name of an operation code; null for codes without one.
const char* operationName(int32_t op) {
  // Codes 18, 29 and 30 have no name here because NDMono::text() writes them as notation rather
  // than as a function call.
  switch (op) {
    case 1: return "SQRT";
    case 2: return "I";
    case 3: return "LOG";
    case 4: return "EXP";
    case 5: return "LN";
    case 6: return "SIN";
    case 7: return "COS";
    case 8: return "TAN";
    case 9: return "ASIN";
    case 10: return "ACOS";
    case 11: return "ATAN";
    case 12: return "SINH";
    case 13: return "COSH";
    case 14: return "TANH";
    case 15: return "ASINH";
    case 16: return "ACOSH";
    case 17: return "ATANH";
    case 19: return "SGN";
    case 20:
    case 21: return "f";
    case 22: return "MIN";
    case 23: return "MAX";
    case 24: return "LOG2";
    case 27: return "NORM2";
    case 28: return "NORM1";
    case 31: return "Det";
    case 32: return "Tr";
    default: return nullptr;
  }
}

constexpr int32_t kAbsolute = 18;
constexpr int32_t kSquare = 29;
constexpr int32_t kInverse = 30;

bool enclosed(const std::string& text) {
  return text.size() >= 2 && text.front() == '(' && text.back() == ')';
}

// "(name)": one name in parentheses, nothing else.
bool isParenthesizedName(const std::string& text) {
  if (!enclosed(text) || text.size() < 3) return false;
  // Testing the inside rejects text such as "(a)*(b)", whose outer characters are parentheses that
  // do not belong together.
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    if (!isAsciiAlnum(text[i]) && text[i] != '_') return false;
  }
  return true;
}

// The text needs at least two characters, or the unsigned length wraps around. Callers establish
// this through enclosed().
std::string withoutEnds(const std::string& text) { return text.substr(1, text.size() - 2); }

}  // namespace

std::string TensorModel::parametersText() const {
  std::string text;
  for (const auto& [name, matrix] : parameters_) {
    text += "PARAM ";
    text += name;
    text += '=';
    // A parameter without a matrix still gets its line, as "PARAM name=;".
    if (matrix) text += matrix->toString();
    text += ";\n";
  }
  return text;
}

std::string TensorModel::toText() const {
  std::string text = parametersText() + "\n";
  for (const auto& [name, var] : variables_) {
    // An empty declaration marks an auxiliary variable, which gets no line at all, not even the
    // semicolon.
    std::string decl = var->declText();
    if (!decl.empty()) text += decl + ";\n";
  }
  text += objective_ ? objective_->text() : "minimize\n0";
  text += ";\ns.t.\n";
  for (const auto& [name, constraint] : constraints_) text += "\t" + constraint->text() + ";\n";
  return text;
}

std::string NDVar::declText() const {
  if (varClass_ == kAuxiliary) return {};
  std::string text = "VAR " + name_ + "(";
  // A shape of 2 and 3 gives "VAR X(2,3)"; without a shape the parentheses stay empty.
  if (shape_) {
    for (size_t i = 0; i < shape_->size(); ++i) {
      if (i > 0) text += ',';
      text += std::to_string((*shape_)[i]);
    }
  }
  return text + ")";
}

std::string NDVar::operandText() const {
  std::string text =
      varClass_ != kAuxiliary ? name_ : "(" + (definition_ ? definition_->text() : "") + ")";
  // Only auxiliary text that wraps a single transposed form loses the added pair: "((X)^T)"
  // becomes "(X)^T", while "(X+Y)" stays as it is.
  if (enclosed(text)) {
    // A transposed or primed inner text keeps only its own parentheses.
    if (text.size() >= 6 && text[1] == '(' && text.compare(text.size() - 4, 3, ")^T") == 0)
      text = withoutEnds(text);
    if (text.size() >= 5 && text[1] == '(' && text.compare(text.size() - 3, 2, ")'") == 0)
      text = withoutEnds(text);
  }
  return text;
}

std::string NDMono::text() const {
  std::string text;
  for (size_t i = 0; i < operands_.size(); ++i) {
    if (i > 0) text += '*';
    text += operands_[i]->operandText();
  }
  std::string coefficientText;
  // A named coefficient is shown by its name, which toText() lists with its entries as a PARAM
  // line; an unnamed one is written out in place.
  if (coefficient_)
    coefficientText = coefficientName_.empty() ? coefficient_->toString() : coefficientName_;
  // The elementwise operation is left out because its case below joins the coefficient with ".*";
  // adding it here would show it twice.
  if (coefficient_ && op_ != kElementwise) {
    // Without operands the coefficient is the whole text, so no '*' is left dangling. Otherwise
    // the side matters, as matrix products do not commute: A and X give "A*X" or "X*A".
    if (text.empty()) text = coefficientText;
    else text = coefficientOnLeft_ ? coefficientText + "*" + text : text + "*" + coefficientText;
  }
  switch (op_) {
    case kPlain: return text;
    case kAbsolute: return "|" + text + "|";
    case kTranspose: return "(" + text + ")^T";
    // The operand "(X)" gives "X^2", while "(X+Y)" keeps its parentheses and gives "(X+Y)^2".
    case kSquare: return (isParenthesizedName(text) ? withoutEnds(text) : text) + "^2";
    case kInverse: return "(" + text + ")^-1";
    case kElementwise: return coefficient_ ? coefficientText + ".*" + text : text;
    default: {
      const char* name = operationName(op_);
      // A code without a name still yields readable text, "f(...)"; building a string from the
      // null pointer would be undefined.
      return std::string(name ? name : "f") + "(" + text + ")";
    }
  }
}

std::string NDExpr::text() const {
  std::string text;
  for (size_t i = 0; i < monomials_.size(); ++i) {
    if (i > 0) text += '+';
    text += monomials_[i]->text();
  }
  return text;
}

std::string NDObj::text() const {
  // Any sense other than 0 is written as maximize.
  std::string text = sense_ == 0 ? "minimize\n" : "maximize\n";
  return text + (expression_ ? "\t" + expression_->text() : "0");
}

std::string NDCon::text() const {
  // Both sides are dereferenced below, so a constraint lacking either one gives empty text.
  if (!expression_ || !rhs_) return {};
  const char* relation = sense_ == kGreaterEqual ? ">="
                         : sense_ == kLessEqual  ? "<="
                         : sense_ == kEqual      ? "=="
                                                 : "";
  return expression_->text() + relation + rhs_->toString();
}

void writeFlatText(AtomicFile& file, FlatModel& model) {
  // The header and the model text are joined first and reach the file in a single write.
  file.write(std::string(kFlatHeader) + model.toText());
}

}  // namespace core
