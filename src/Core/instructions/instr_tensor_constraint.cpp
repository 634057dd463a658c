// Constraints over whole tensors: a relation with a tensor expression becomes
// one constraint of the tensor model, a range over a term matrix one range
// row per cell.
#include <vector>

#include "algebra/Cons.h"
#include "algebra/FlatModel.h"
#include "algebra/NDExpr.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "frontend/BaseParser.h"
#include "instance/ModelInstance.h"
#include "instructions/ConstraintSupport.h"
#include "instructions/InstrSupport.h"
#include "interp/CodeNode.h"
#include "values/Entry.h"
#include "values/InterruptScope.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {

namespace {

// Maps the relation codes 4, 2 and 1 to the sense text handed to TensorModel::addConstraint; other
// codes yield an empty string. buildTensorConstraint passes code 5 to rejectUnequal before it asks
// for a text.
const char* senseText(int32_t code) {
  switch (code) {
    case 4: return "==";
    case 2: return "<=";
    case 1: return ">=";
    default: return "";
  }
}

// The constant the right side of a tensor relation gives.
double tensorRightSide(const NodePtr& node, const NodePtr& right) {
  // Kind and pointer are both tested, so the lines below can dereference the term. A plain number
  // is refused as well: the constant has to arrive as a term.
  if (right->kind() != ValueKind::Term || !right->asTerm())
    node->raise(ErrorKind::TypeError, "the right side of a tensor constraint must be a constant, not '{}'",
                right->kindName(true));
  if (right->asTerm()->monoCount() > 0)
    node->raise(ErrorKind::ValueError, "the right side of a tensor constraint must not hold variables");
  return right->asTerm()->constant();
}

// The per-cell constants of an outer side of a range over `cells` cells.
class RangeSide {
 public:
  // A number or a term without variables gives one constant for all cells; a term matrix is kept
  // and read cell by cell in at().
  RangeSide(const NodePtr& node, const NodePtr& side, const char* which, size_t cells) {
    switch (side->kind()) {
      case ValueKind::Number:
        constant_ = side->asNumber();
        return;
      case ValueKind::Term:
        if (side->asTerm()->monoCount() > 0) variablesError(node, which);
        constant_ = side->asTerm()->constant();
        return;
      case ValueKind::NmTerm:
        // Only a raw pointer is kept, so the node of this side must go on holding its matrix while
        // the RangeSide is in use.
        matrix_ = side->asNmTerm().get();
        // Extra cells are accepted but not used as bounds. For 6 rows, 4 cells raise the error,
        // while 8 pass and cells 0 to 5 are read; the variable check below still covers all 8.
        if (static_cast<size_t>(matrix_->cellCount()) < cells)
          node->raise(ErrorKind::ShapeError,
                      "the {} side of a range has {} cells, fewer than the {} it bounds", which,
                      matrix_->cellCount(), cells);
        for (const TermPtr& cell : matrix_->cells())
          if (cell->monoCount() > 0) variablesError(node, which);
        return;
      default:
        node->raise(ErrorKind::TypeError, "the {} side of a range must be a constant, not '{}'",
                    which, side->kindName(true));
    }
  }

  double at(size_t cell) const {
    return matrix_ ? matrix_->cells()[cell]->constant() : constant_;
  }

 private:
  [[noreturn]] static void variablesError(const NodePtr& node, const char* which) {
    node->raise(ErrorKind::ValueError, "the {} side of a range must not hold variables", which);
  }

  double constant_ = 0;
  const TermMatrix* matrix_ = nullptr;
};

}  // namespace

// Creates the constraint record under the parser's base name and current index tuple. The record
// is also entered in the symbol of that name if there is one; without a symbol it is still created
// and returned.
ConsPtr registerConstraintEntry(BaseParser& parser) {
  ModelInstance& instance = *parser.instance();
  const std::string name = parser.baseName();
  SymbolPtr symbol = instance.symbols().find(name);
  TuplePtr key = parser.valuesTuple();
  ConsPtr record = instance.constraints().create(name, key);
  if (symbol) symbol->addEntry(makeEntry(key, record));
  return record;
}

void buildTensorConstraint(const NodePtr& node, const NodePtr& left, int32_t code,
                           const NodePtr& right) {
  if (left->kind() != ValueKind::NdExpr)
    node->raise(ErrorKind::TypeError,
                "a tensor constraint needs its tensor expression on the left side");
  if (code == 5) rejectUnequal(node);
  // Read before the registration below, so an unfit right side raises without leaving an entry
  // behind.
  const double c = tensorRightSide(node, right);

  BaseParser& parser = *node->parser();
  registerConstraintEntry(parser);
  const std::string name = parser.currentName();
  auto rhs = std::make_shared<TermMatrix>(std::vector<int64_t>{1, 1});
  rhs->cells()[0]->addConstant(c);
  parser.model()->TensorModel::addConstraint(name, left->asNdExpr(), senseText(code), nullptr, rhs);
  parser.advance();
}

const NodePtr& buildRangeTensorConstraint(const NodePtr& node, const TermMatrixPtr& rows,
                                          const NodePtr& lower, const NodePtr& upper,
                                          int32_t bits) {
  const size_t cells = rows->cells().size();
  // Both sides are checked for the whole matrix before the first row is added, so an unfit side
  // does not leave half of the rows in the model.
  const RangeSide low(node, lower, "lower", cells);
  const RangeSide high(node, upper, "upper", cells);

  BaseParser& parser = *node->parser();
  FlatModel& model = *parser.model();
  for (size_t i = 0; i < cells; ++i) {
    checkStatementInterrupt();
    const TermPtr& cell = rows->cells()[i];
    const double a = cell->constant();
    // The cell's constant moves into the bounds: 2 <= x + 5 <= 9 is passed on as x between -3 and
    // 4. This changes the cell itself, so the matrix in rows loses its constants.
    cell->setConstant(0);
    bool violated = false;
    locateErrors(node, [&] {
      violated = model.addConstraint(parser.instance(), parser.currentName(), 3,
                                     static_cast<uint32_t>(bits), cell, low.at(i) - a,
                                     high.at(i) - a);
    });
    // A violated row only prints a diagnostic; the loop goes on with the remaining cells.
    if (violated) node->printDiagnostic("");
    parser.advance();
  }
  node->setVoid();
  return node;
}

}  // namespace core
