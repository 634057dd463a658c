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
  static EntryId& rowHead(Cons& c) { return c.rowHead_; }
  static int32_t& rowLength(Cons& c) { return c.rowLength_; }
  static EntryId& columnHead(Var& v) { return v.columnHead_; }
  static int32_t& columnLength(Var& v) { return v.columnLength_; }
};

template <>
struct MatrixLinks<Obj> {
  static EntryId& rowHead(Obj& o) { return o.rowHead_; }
  static int32_t& rowLength(Obj& o) { return o.rowLength_; }
  static EntryId& columnHead(Var& v) { return v.objColumnHead_; }
  static int32_t& columnLength(Var& v) { return v.objColumnLength_; }
};

namespace matrix {

template <typename Row>
using Links = MatrixLinks<Row>;

// Takes an entry from the pool and puts it at the head of the row and column.
template <typename Row>
SparseEntry<Row>* add(EntryPool<SparseEntry<Row>>& pool, Row& row, Var& var, double coef) {
  using L = Links<Row>;
  EntryId id = 0;
  SparseEntry<Row>* e = pool.take(id);
  e->coef = coef;
  e->var = &var;
  e->colNext = L::columnHead(var);
  L::columnHead(var) = id;
  ++L::columnLength(var);
  e->row = &row;
  e->rowNext = L::rowHead(row);
  L::rowHead(row) = id;
  ++L::rowLength(row);
  return e;
}

// Walks the row when it is shorter than the column, else the column.
template <typename Row>
SparseEntry<Row>* find(const Row& row, const Var& var) {
  using L = Links<Row>;
  using Entry = SparseEntry<Row>;
  Row& r = const_cast<Row&>(row);
  Var& v = const_cast<Var&>(var);
  if (L::rowLength(r) < L::columnLength(v)) {
    for (Entry* e = Entry::at(L::rowHead(r)); e; e = e->nextInRow())
      if (e->var == &var) return e;
  } else {
    for (Entry* e = Entry::at(L::columnHead(v)); e; e = e->nextInColumn())
      if (e->row == &row) return e;
  }
  return nullptr;
}

// The entry of (row, var) while the row is being built: every entry of such
// a row went to the head of its column, and no other row has been given
// entries since, so the entry is the head of the variable's column or absent.
template <typename Row>
SparseEntry<Row>* findInRowBeingBuilt(const Row& row, Var& var) {
  using Entry = SparseEntry<Row>;
  Entry* head = Entry::at(Links<Row>::columnHead(var));
  return head && head->row == &row ? head : nullptr;
}

// Unlinks `e` from its column, then from its row, where it follows
// `rowPrevious` (null when it is the row's head). Columns link forward only:
// the entry before `e` is looked for from the column's head, which `e` is
// while its row is the newest one built.
template <typename Row>
void unlink(EntryPool<SparseEntry<Row>>& pool, SparseEntry<Row>* e,
            SparseEntry<Row>* rowPrevious) {
  using L = Links<Row>;
  using Entry = SparseEntry<Row>;
  Row& row = *e->row;
  const EntryId id = rowPrevious ? rowPrevious->rowNext : L::rowHead(row);
  Var& var = *e->var;
  if (L::columnHead(var) == id) {
    L::columnHead(var) = e->colNext;
  } else {
    Entry* before = Entry::at(L::columnHead(var));
    while (before->colNext != id) before = before->nextInColumn();
    before->colNext = e->colNext;
  }
  --L::columnLength(var);
  if (rowPrevious)
    rowPrevious->rowNext = e->rowNext;
  else
    L::rowHead(row) = e->rowNext;
  --L::rowLength(row);
  pool.give(e, id);
}

// Rows link forward only: the entry before `e` is found from the row's head.
template <typename Row>
void remove(EntryPool<SparseEntry<Row>>& pool, SparseEntry<Row>* e) {
  using Entry = SparseEntry<Row>;
  Entry* previous = nullptr;
  for (Entry* at = Entry::at(Links<Row>::rowHead(*e->row)); at != e; at = at->nextInRow())
    previous = at;
  unlink(pool, e, previous);
}

// Removes the entries of the row whose coefficient is exactly 0.
template <typename Row>
void removeZeros(EntryPool<SparseEntry<Row>>& pool, Row& row) {
  using Entry = SparseEntry<Row>;
  Entry* previous = nullptr;
  Entry* e = Entry::at(Links<Row>::rowHead(row));
  while (e) {
    Entry* next = e->nextInRow();
    if (e->coef == 0)
      unlink(pool, e, previous);
    else
      previous = e;
    e = next;
  }
}

// Removes every entry of the row.
template <typename Row>
void clearRow(EntryPool<SparseEntry<Row>>& pool, Row& row) {
  using Entry = SparseEntry<Row>;
  while (Entry* e = Entry::at(Links<Row>::rowHead(row))) unlink<Row>(pool, e, nullptr);
}

// Leaves every record that has entries in the pool with empty lists.
template <typename Row>
void detachAll(EntryPool<SparseEntry<Row>>& pool) {
  using L = Links<Row>;
  pool.forEachNode([](SparseEntry<Row>& e) {
    if (e.var) {
      L::columnHead(*e.var) = 0;
      L::columnLength(*e.var) = 0;
    }
    if (e.row) {
      L::rowHead(*e.row) = 0;
      L::rowLength(*e.row) = 0;
    }
  });
}

}  // namespace matrix
}  // namespace core
