// Internal to the flat model store: where a row record and a variable keep
// the heads and lengths of their lists, per matrix, and the list operations
// shared by the constraint and objective matrices.
#pragma once

#include "algebra/Cons.h"
#include "algebra/Nonzero.h"
#include "algebra/Obj.h"
#include "algebra/Var.h"

namespace core {

template <>
struct MatrixLinks<Cons> {
  static Nonzero*& rowHead(Cons& c) { return c.rowHead_; }
  static int32_t& rowLength(Cons& c) { return c.rowLength_; }
  static Nonzero*& columnHead(Var& v) { return v.columnHead_; }
  static int32_t& columnLength(Var& v) { return v.columnLength_; }
};

template <>
struct MatrixLinks<Obj> {
  static NonzeroObj*& rowHead(Obj& o) { return o.rowHead_; }
  static int32_t& rowLength(Obj& o) { return o.rowLength_; }
  static NonzeroObj*& columnHead(Var& v) { return v.objColumnHead_; }
  static int32_t& columnLength(Var& v) { return v.objColumnLength_; }
};

namespace matrix {

template <typename Row>
using Links = MatrixLinks<Row>;

// Takes an entry from the pool and puts it at the head of the row and column.
template <typename Row>
SparseEntry<Row>* add(EntryPool<SparseEntry<Row>>& pool, Row& row, const VarPtr& var,
                      double coef) {
  using L = Links<Row>;
  SparseEntry<Row>* e = pool.take();
  e->coef = coef;
  e->var = var;
  e->colPrev = nullptr;
  e->colNext = L::columnHead(*var);
  L::columnHead(*var) = e;
  ++L::columnLength(*var);
  if (e->colNext) e->colNext->colPrev = e;
  e->row = &row;
  e->rowPrev = nullptr;
  e->rowNext = L::rowHead(row);
  L::rowHead(row) = e;
  ++L::rowLength(row);
  if (e->rowNext) e->rowNext->rowPrev = e;
  return e;
}

// Walks the row when it is shorter than the column, else the column.
template <typename Row>
SparseEntry<Row>* find(const Row& row, const Var& var) {
  using L = Links<Row>;
  Row& r = const_cast<Row&>(row);
  Var& v = const_cast<Var&>(var);
  if (L::rowLength(r) < L::columnLength(v)) {
    for (SparseEntry<Row>* e = L::rowHead(r); e; e = e->rowNext)
      if (e->var.get() == &var) return e;
  } else {
    for (SparseEntry<Row>* e = L::columnHead(v); e; e = e->colNext)
      if (e->row == &row) return e;
  }
  return nullptr;
}

template <typename Row>
void remove(EntryPool<SparseEntry<Row>>& pool, SparseEntry<Row>* e) {
  using L = Links<Row>;
  Var& var = *e->var;
  if (L::columnHead(var) == e) L::columnHead(var) = e->colNext;
  if (e->colPrev) e->colPrev->colNext = e->colNext;
  if (e->colNext) e->colNext->colPrev = e->colPrev;
  --L::columnLength(var);
  Row& row = *e->row;
  if (L::rowHead(row) == e) L::rowHead(row) = e->rowNext;
  if (e->rowPrev) e->rowPrev->rowNext = e->rowNext;
  if (e->rowNext) e->rowNext->rowPrev = e->rowPrev;
  --L::rowLength(row);
  pool.give(e);
}

// Removes every entry of the row.
template <typename Row>
void clearRow(EntryPool<SparseEntry<Row>>& pool, Row& row) {
  while (SparseEntry<Row>* e = Links<Row>::rowHead(row)) remove(pool, e);
}

// Leaves every record that has entries in the pool with empty lists.
template <typename Row>
void detachAll(EntryPool<SparseEntry<Row>>& pool) {
  using L = Links<Row>;
  pool.forEachNode([](SparseEntry<Row>& e) {
    if (e.var) {
      L::columnHead(*e.var) = nullptr;
      L::columnLength(*e.var) = 0;
    }
    if (e.row) {
      L::rowHead(*e.row) = nullptr;
      L::rowLength(*e.row) = 0;
    }
  });
}

}  // namespace matrix
}  // namespace core
