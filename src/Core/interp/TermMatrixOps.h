// Arithmetic on term matrices and numeric tensors: conversion of matrix-like
// values into private term matrices, element-wise sums and differences with
// one-cell broadcasting, the matrix product, element-wise products and
// quotients of constants, transposition, and demotion of constant results.
// The in-place helpers change only their first argument and raise plain
// core::Exception (no location).
#pragma once

#include <cstdint>
#include <vector>

#include "Forward.h"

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

// Writes the blocks of a partitioned list into `matrix` from (row, column) on:
// numbers as cell constants, terms as cell terms, nested lists and term-matrix
// elements as blocks of their own shape.
void combinePartitionedMatrix(TermMatrix& matrix, int64_t row, int64_t column, const List& list);

// A term matrix no one else holds, made from a list, ndnumber, symbol with a
// shape, nmterm, number or term operand; empty for any other kind.
TermMatrixPtr toTermMatrix(const NodePtr& operand);

// An nmterm value without variables becomes an ndnumber, or a number when it
// has one cell; any other value is left alone.
void simplifyTensorResult(const NodePtr& node);
// Empty when any cell holds a variable.
NumericMatrixPtr termMatrixToNumericMatrix(const TermMatrix& matrix);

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
