// Arithmetic on term matrices and numeric tensors: conversion of matrix-like
// values into private term matrices, element-wise sums and differences with
// one-cell broadcasting, the matrix product, element-wise products and
// quotients of constants, transposition, and demotion of constant results.
// The in-place helpers change only their first argument and raise plain
// core::Exception (no location).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Forward.h"
#include "values/List.h"

namespace core {

// Most cells a tensor made by these helpers may have (ShapeError beyond).
inline constexpr int64_t kMaxTensorCells = int64_t{1} << 27;

// The cell count of `dims`; ShapeError when it overflows or passes kMaxTensorCells.
int64_t checkedCellCount(const std::vector<int64_t>& dims);

// A new empty term (constant 0, no monomials).
TermPtr makeTerm();
// A new term matrix of those dimensions, one fresh empty term per cell.
TermMatrixPtr makeTermMatrix(const std::vector<int64_t>& dims);
// A new zero-filled numeric tensor of those dimensions.
NumericMatrixPtr makeNumericMatrixOfDims(const std::vector<int64_t>& dims);

// Adds one block of a partitioned list into `matrix` with its top-left corner
// at (row, column) and answers the block's (rows, columns). `itemKind` is the
// item's List kind code: a list places its items side by side (layout 0 or 2)
// or one below the other; an element adds a number to a cell's constant, a
// term into a cell, a term matrix (a one-dimensional one as a row) into the
// cells it covers. Blocks add up where they overlap. TypeError for any other
// item, RuntimeError for a block of more than two dimensions, ShapeError for
// a block reaching outside the matrix.
std::pair<int64_t, int64_t> combinePartitionedMatrix(TermMatrix& matrix, int64_t row,
                                                     int64_t column, const ListItem& item,
                                                     int32_t itemKind);

// A term matrix no one else holds, made from a list, ndnumber, symbol with a
// shape, nmterm, number or term operand; empty for any other kind.
TermMatrixPtr toTermMatrix(const NodePtr& operand);

// An nmterm value without variables becomes an ndnumber, or a number when it
// has one cell; any other value is left alone.
void simplifyTensorResult(const NodePtr& node);
// Empty when any cell holds a variable.
NumericMatrixPtr termMatrixToNumericMatrix(const TermMatrix& matrix);
// Whether any cell holds a variable.
bool hasVariable(const TermMatrix& m);

void addTermMatrices(TermMatrix& a, const TermMatrix& b);
void subTermMatrices(TermMatrix& a, const TermMatrix& b);
void multiplyTermMatrices(TermMatrix& a, const TermMatrix& b);
void elementwiseDivide(TermMatrix& a, const TermMatrix& b);
void elementwiseMultiply(TermMatrix& a, const TermMatrix& b);
// Reverses the order of the axes, moving the cells' terms without copying them.
void transposeTermMatrix(TermMatrix& a);

// Same dimensions, transposed flag and data; empty when the tensor has no data.
NumericMatrixPtr copyNumericMatrix(const NumericMatrix& tensor);
// Stores in `node` a deep copy of the operand's nmterm scaled by -1.
void negateTermMatrix(const NodePtr& node, const NodePtr& operand);

}  // namespace core
