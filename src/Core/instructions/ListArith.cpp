// Arithmetic on nested numeric lists.
#include "instructions/ListArith.h"

#include <stdexcept>
#include <variant>

#include "instance/Console.h"
#include "instructions/InstrSupport.h"
#include "interp/TermMatrixOps.h"
#include "values/Elem.h"
#include "values/Exception.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/WorkLimits.h"

namespace core {

namespace {

// Does number arithmetic on nested lists: item by item over two lists of one shape, between a list
// and a scalar on either side, and as a product of two-dimensional lists. The list operations run
// inside unlessTerms, and a null result tells the caller that terms are involved and no numeric
// answer was made. The item-by-item walks keep a stack of open levels instead of recursing, while
// the product first copies both operands into flat arrays.
bool isTermElem(const Elem& e) {
  return e.kind() == ElemKind::Term || e.kind() == ElemKind::TermMatrix;
}

double numberOf(const Elem& e) {
  if (!e.isNumber())
    raise(ErrorKind::TypeError, "arithmetic on lists needs numbers, not '{}'",
          elementKindName(static_cast<int32_t>(e.kind())));
  return e.asNumber();
}

const Elem& elemItem(const ListItem& item) {
  const auto* elem = std::get_if<ElemPtr>(&item);
  if (!elem || !*elem) raise(ErrorKind::TypeError, "arithmetic on lists needs numbers, not a list");
  return **elem;
}

const List& listItem(const ListItem& item) {
  const auto* list = std::get_if<ListPtr>(&item);
  if (!list || !*list)
    raise(ErrorKind::TypeError, "arithmetic on nested lists needs lists of equal depth");
  return **list;
}

void requireNumericKind(const List& list) {
  if (list.listKind != List::kElem && list.listKind != List::kList && !list.empty())
    raise(ErrorKind::TypeError, "arithmetic on lists needs lists of numbers");
}

// op(a, b) of two numbers as a new element; null when either is a term.
template <class Op>
ElemPtr combineNumbers(const Elem& a, const Elem& b, Op op) {
  if (a.isNumber() && b.isNumber()) [[likely]]
    return makeElem(op(a.asNumber(), b.asNumber()));
  // Terms are looked for before numberOf runs, so a term paired with a string gives null, while a
  // number paired with a string raises TypeError.
  if (isTermElem(a) || isTermElem(b)) return nullptr;
  return makeElem(op(numberOf(a), numberOf(b)));
}

// The list `operation` makes of `a` and `b` (null for one operand). When it
// fails over lists that hold terms, the answer is null all the same: such
// lists stand for term matrices, whose operation gives its own errors.
template <class Operation>
ListPtr unlessTerms(const List& a, const List* b, Operation operation) {
  try {
    return operation();
  } catch (const Exception& error) {
    const auto kind = static_cast<ErrorKind>(error.kind());
    // Only shape and type errors can be put down to terms; an error of another kind goes on to the
    // caller even when the lists hold terms.
    if (kind != ErrorKind::ShapeError && kind != ErrorKind::TypeError) throw;
    if (a.holdsTerms() || (b && b->holdsTerms())) return nullptr;
    throw;
  }
}

}  // namespace

ElemPtr elemAdd(const Elem& a, const Elem& b) {
  return combineNumbers(a, b, [](double x, double y) { return x + y; });
}
ElemPtr elemSub(const Elem& a, const Elem& b) {
  return combineNumbers(a, b, [](double x, double y) { return x - y; });
}
ElemPtr elemMul(const Elem& a, const Elem& b) {
  return combineNumbers(a, b, [](double x, double y) { return x * y; });
}

ElemPtr elemDiv(const Elem& a, const Elem& b) {
  return combineNumbers(a, b, [](double dividend, double divisor) {
    // The message does not stop the operation: the quotient is still computed and returned. A
    // divisor of -0.0 counts as zero here too.
    if (divisor == 0.0) writeToStderr("Error: Division by zero");
    return ieeeQuotient(dividend, divisor);
  });
}

namespace {

// A new result list for operands of `kind`, of room for `size` items.
ListPtr resultList(int32_t kind, size_t size) {
  auto result = std::make_shared<List>();
  result->reserve(size);
  result->listKind = kind;
  return result;
}

}  // namespace

namespace {

ListPtr combineLists(const List& a, const List& b, ElemCombiner op) {
  // One level per nesting depth being combined: the operands, their result
  // and the next position.
  struct Level {
    const List* a;
    const List* b;
    // Not owned: the outermost result is held by `top`, a nested one by the parent list it was
    // appended to.
    List* result;
    size_t next = 0;
  };
  auto open = [](const List& left, const List& right) {
    requireNumericKind(left);
    requireNumericKind(right);
    // Lengths are compared level by level: [[1, 2], [3]] and [[1, 2], [3, 4]] agree at the top
    // with 2 items each and fail at the second row, 1 against 2.
    if (left.size() != right.size())
      raise(ErrorKind::ShapeError, "Element-wise operation need both parts have the same shape.");
    return resultList(left.listKind, left.size());
  };
  ListPtr top = open(a, b);
  std::vector<Level> levels{{&a, &b, top.get()}};
  while (!levels.empty()) {
    // This reference may dangle once push_back grows the stack, so the position is advanced before
    // descending and the level is not touched afterwards.
    Level& level = levels.back();
    if (level.next == level.a->size()) {
      level.result->listKind = level.a->listKind;
      levels.pop_back();
      continue;
    }
    countWorkSteps();
    const size_t i = level.next++;
    const ListItem& left = (*level.a)[i];
    const ListItem& right = (*level.b)[i];
    // The left item picks the branch and the right one must follow: listItem raises for a number
    // facing a list, elemItem for a list facing a number.
    if (std::holds_alternative<ListPtr>(left)) {
      const List& nestedA = listItem(left);
      const List& nestedB = listItem(right);
      ListPtr nested = open(nestedA, nestedB);
      List* filled = nested.get();
      level.result->append(List::kList, std::move(nested));
      levels.push_back({&nestedA, &nestedB, filled});
    } else {
      ElemPtr combined = op(elemItem(left), elemItem(right));
      // One term ends the whole walk, and the partly filled result is released with `top`.
      if (!combined) return nullptr;
      level.result->append(List::kElem, std::move(combined));
    }
  }
  return top;
}

}  // namespace

ListPtr elementwiseListOp(const List& a, const List& b, ElemCombiner op) {
  return unlessTerms(a, &b, [&] { return combineLists(a, b, op); });
}

namespace {

// The stack walk of combineLists with a single operand, pairing the scalar with the numbers at
// every depth.
ListPtr mapList(const List& list, ElemCombiner op, const Elem& scalar, bool scalarFirst) {
  struct Level {
    const List* list;
    List* result;
    size_t next = 0;
  };
  auto open = [](const List& operand) {
    requireNumericKind(operand);
    return resultList(operand.listKind, operand.size());
  };
  ListPtr top = open(list);
  std::vector<Level> levels{{&list, top.get()}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.list->size()) {
      level.result->listKind = level.list->listKind;
      levels.pop_back();
      continue;
    }
    countWorkSteps();
    const ListItem& item = (*level.list)[level.next++];
    if (std::holds_alternative<ListPtr>(item)) {
      const List& nestedList = listItem(item);
      ListPtr nested = open(nestedList);
      List* filled = nested.get();
      level.result->append(List::kList, std::move(nested));
      levels.push_back({&nestedList, filled});
    } else {
      // The order matters for elemSub and elemDiv: with list [2, 4], scalar 8 and elemDiv,
      // scalarFirst gives [4, 2], otherwise [0.25, 0.5].
      ElemPtr combined = scalarFirst ? op(scalar, elemItem(item)) : op(elemItem(item), scalar);
      if (!combined) return nullptr;
      level.result->append(List::kElem, std::move(combined));
    }
  }
  return top;
}

}  // namespace

ListPtr scalarListOp(const List& list, ElemCombiner op, double s) {
  return unlessTerms(list, nullptr, [&] { return mapList(list, op, Elem(s), true); });
}

ListPtr listScalarOp(const List& list, ElemCombiner op, double s) {
  return unlessTerms(list, nullptr, [&] { return mapList(list, op, Elem(s), false); });
}

namespace {

// A list whose nesting the shape walk cannot follow (an empty row, or rows
// mixed with numbers) is no matrix.
std::vector<int64_t> shapeOf(const List& list) {
  try {
    // The two standard exceptions caught below become a ShapeError because unlessTerms handles
    // only core::Exception; in that form the failure can still turn into null for lists that hold
    // terms.
    return list.shape();
  } catch (const std::out_of_range&) {
  } catch (const std::bad_variant_access&) {
  }
  raise(ErrorKind::ShapeError, "Error: matrix shape is not matched");
}

// Row i of a two-dimensional list, checked to hold `columns` items.
const List& matrixRow(const List& matrix, size_t i, int64_t columns) {
  const auto* row = std::get_if<ListPtr>(&matrix[i]);
  // The row's own length is measured, so a ragged [[1, 2], [3]] raises instead of being read past
  // its end.
  if (!row || !*row || static_cast<int64_t>((*row)->size()) != columns)
    raise(ErrorKind::ShapeError, "Error: matrix shape is not matched");
  return **row;
}

// The rows x columns numbers of a two-dimensional list into `numbers`, row
// by row; false when one is a term.
bool readNumbers(const List& matrix, int64_t rows, int64_t columns, std::vector<double>& numbers) {
  for (int64_t i = 0; i < rows; ++i) {
    const List& row = matrixRow(matrix, static_cast<size_t>(i), columns);
    for (int64_t j = 0; j < columns; ++j) {
      const Elem& item = elemItem(row[static_cast<size_t>(j)]);
      // Stopping here leaves `numbers` partly filled, so a caller must not use it after false.
      if (!item.isNumber() && isTermElem(item)) return false;
      numbers[static_cast<size_t>(i * columns + j)] = numberOf(item);
    }
  }
  return true;
}

}  // namespace

namespace {

ListPtr multiplyMatrices(const List& a, const List& b) {
  const std::vector<int64_t> sa = shapeOf(a);
  const std::vector<int64_t> sb = shapeOf(b);
  // The tests run left to right: equal ranks of at least 2 make sb[sb.size() - 2] a valid index. A
  // 2x3 list times a 3x4 one passes, as 3 equals 3.
  if (sa.size() < 2 || sa.size() != sb.size() || sa.back() != sb[sb.size() - 2])
    raise(ErrorKind::ShapeError, "Error: matrix shape is not matched");
  // Reached only when the shapes agree, so higher ranks that do not fit raise the ShapeError above
  // rather than this TypeError.
  if (sa.size() >= 3)
    raise(ErrorKind::TypeError,
          "Error: '*' operator only support 2D matrix multiplication in this version.");
  const int64_t rows = sa[0];
  const int64_t inner = sa[1];
  const int64_t columns = sb[1];
  // The size of the product is checked before the dense arrays and the result are allocated.
  checkedCellCount({rows, columns});
  // Read both operands once into dense row-major arrays.
  std::vector<double> left(static_cast<size_t>(rows * inner));
  std::vector<double> right(static_cast<size_t>(inner * columns));
  if (!readNumbers(a, rows, inner, left) || !readNumbers(b, inner, columns, right)) return nullptr;
  auto result = std::make_shared<List>();
  result->reserve(static_cast<size_t>(rows));
  for (int64_t i = 0; i < rows; ++i) {
    checkStatementInterrupt();
    auto row = std::make_shared<List>();
    row->reserve(static_cast<size_t>(columns));
    for (int64_t j = 0; j < columns; ++j) {
      double sum = 0.0;
      // k runs along row i of `left` and down column j of `right`, whose entries lie `columns`
      // apart. For [[1, 2], [3, 4]] times [[5, 6], [7, 8]] the first cell is 1 * 5 + 2 * 7 = 19.
      for (int64_t k = 0; k < inner; ++k)
        sum +=
            left[static_cast<size_t>(i * inner + k)] * right[static_cast<size_t>(k * columns + j)];
      row->append(List::kElem, makeElem(sum));
    }
    row->listKind = List::kElem;
    result->append(List::kList, std::move(row));
  }
  result->listKind = List::kList;
  return result;
}

}  // namespace

ListPtr numericMatMul(const List& a, const List& b) {
  return unlessTerms(a, &b, [&] { return multiplyMatrices(a, b); });
}

}  // namespace core
