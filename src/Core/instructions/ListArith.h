// Element-wise arithmetic on nested lists of numbers and the product of two
// nested numeric lists. Results are new lists; operands never change. A
// term (or a term matrix) where a number should be makes the answer null:
// the lists hold variables, and the caller takes them as terms. So does an
// error (of shape or type) over lists that hold terms: the operation on
// terms gives its own.
#pragma once

#include "Forward.h"

namespace core {

// Combines two number elements into a new number element; null when either
// is a term or a term matrix.
using ElemCombiner = ElemPtr (*)(const Elem& a, const Elem& b);

ElemPtr elemAdd(const Elem& a, const Elem& b);
ElemPtr elemSub(const Elem& a, const Elem& b);
ElemPtr elemMul(const Elem& a, const Elem& b);
// The IEEE quotient; a zero divisor also writes "Error: Division by zero"
// (no line end) to standard error, once per division.
ElemPtr elemDiv(const Elem& a, const Elem& b);

// op(a[i], b[i]) position by position, nested lists recursively; lists of
// different lengths raise ShapeError, items that are neither numbers nor
// terms TypeError.
ListPtr elementwiseListOp(const List& a, const List& b, ElemCombiner op);
// op(s, item) for every number of the (nested) list.
ListPtr scalarListOp(const List& list, ElemCombiner op, double s);
// op(item, s) for every number of the (nested) list.
ListPtr listScalarOp(const List& list, ElemCombiner op, double s);
// The matrix product of two two-dimensional numeric lists.
ListPtr numericMatMul(const List& a, const List& b);

}  // namespace core
