// The flat model store's coefficient matrices: add, find and remove entries,
// and the process-wide numbering of matrix entries.
#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <type_traits>
#include <vector>

#include "algebra/FlatModel.h"
#include "algebra/MatrixLinks.h"
#include "algebra/Term.h"
#include "values/Exception.h"
#include "values/Immortal.h"

namespace core {

// ---------------------------------------------------------------------------
// Entry numbers: block number * 1024 + position in the block. The block
// addresses sit in a two-level table that only grows, so a number is read
// without a lock while other threads enter blocks of their own stores.

namespace {

constexpr uint32_t kPositionBits = 10;
constexpr uint32_t kPageBits = 10;
constexpr uint32_t kPageSize = 1u << kPageBits;
constexpr uint32_t kPageCount = 1u << (32 - kPositionBits - kPageBits);
constexpr size_t kEntryBytes = 32;

static_assert(sizeof(Nonzero) == kEntryBytes && sizeof(NonzeroObj) == kEntryBytes);
static_assert(EntryPool<Nonzero>::kBlockSize <= (1 << kPositionBits));

using Page = std::array<std::atomic<std::byte*>, kPageSize>;

std::array<std::atomic<Page*>, kPageCount> gPages{};
std::mutex gNumbering;
constinit Immortal<std::vector<uint32_t>> gFreeBlockNumbers;
uint32_t gNextBlockNumber = 1;  // block 0 is never used, so number 0 names no entry

}  // namespace

void* entryAddress(EntryId id) {
  if (id == 0) return nullptr;
  const Page* page = gPages[id >> (kPositionBits + kPageBits)].load(std::memory_order_acquire);
  std::byte* block = (*page)[(id >> kPositionBits) & (kPageSize - 1)].load(std::memory_order_acquire);
  return block + (id & ((1u << kPositionBits) - 1)) * kEntryBytes;
}

namespace entry_blocks {

EntryId enter(void* block, size_t entryBytes) {
  if (entryBytes != kEntryBytes) raise(ErrorKind::RuntimeError, "matrix entry of unexpected size");
  std::lock_guard<std::mutex> lock(gNumbering);
  uint32_t number = 0;
  if (!gFreeBlockNumbers->empty()) {
    number = gFreeBlockNumbers->back();
    gFreeBlockNumbers->pop_back();
  } else {
    if (gNextBlockNumber >= kPageCount * kPageSize)
      raise(ErrorKind::RuntimeError, "too many matrix entries in this process");
    // Room to give every number back: releasing a block never allocates.
    if (gFreeBlockNumbers->capacity() <= gNextBlockNumber)
      gFreeBlockNumbers->reserve(2 * static_cast<size_t>(gNextBlockNumber));
    number = gNextBlockNumber++;
  }
  std::atomic<Page*>& slot = gPages[number >> kPageBits];
  Page* page = slot.load(std::memory_order_acquire);
  if (!page) {
    page = new Page{};  // pages stay for the life of the process
    slot.store(page, std::memory_order_release);
  }
  (*page)[number & (kPageSize - 1)].store(static_cast<std::byte*>(block), std::memory_order_release);
  return number << kPositionBits;
}

void release(EntryId first) noexcept {
  std::lock_guard<std::mutex> lock(gNumbering);
  gFreeBlockNumbers->push_back(first >> kPositionBits);
}

}  // namespace entry_blocks

// ---------------------------------------------------------------------------
// The store's operations

void FlatModel::noteForeignColumn(const VarPtr& var, int32_t columnLength) {
  noteStore();
  foreignColumns_ = true;
  var->inForeignRows_ = true;
  if (columnLength > 0) return;
  heldVariables_.push_back(var);
  if (var->self_.expired()) var->self_ = var;
}

Nonzero* FlatModel::addNonzero(Cons& cons, const VarPtr& var, double coef) {
  if (var->storeId_ != id_) noteForeignColumn(var, var->columnLength_);
  return matrix::add(nonzeros_, cons, *var, coef);
}

Nonzero* FlatModel::findNonzero(const Cons& cons, const Var& var) const {
  return matrix::find(cons, var);
}

void FlatModel::removeNonzero(Nonzero* entry) { matrix::remove(nonzeros_, entry); }

NonzeroObj* FlatModel::addNonzeroObj(Obj& obj, const VarPtr& var, double coef) {
  if (var->storeId_ != id_) noteForeignColumn(var, var->objColumnLength_);
  return matrix::add(objNonzeros_, obj, *var, coef);
}

NonzeroObj* FlatModel::findNonzeroObj(const Obj& obj, const Var& var) const {
  return matrix::find(obj, var);
}

void FlatModel::removeNonzeroObj(NonzeroObj* entry) { matrix::remove(objNonzeros_, entry); }

void FlatModel::clearRow(Cons& cons) { matrix::clearRow(nonzeros_, cons); }
void FlatModel::clearObjectiveRow(Obj& obj) { matrix::clearRow(objNonzeros_, obj); }

// Row merge into a row being built: an existing entry takes the sum (and goes
// when it is exactly 0); otherwise a new entry is added, even for a
// coefficient 0. The entry, when there is one, heads the variable's column.
void FlatModel::mergeIntoRow(Cons& cons, const VarPtr& var, double coef) {
  if (Nonzero* e = matrix::findInRowBeingBuilt(cons, *var)) {
    const double sum = e->coef + coef;
    if (sum != 0) e->coef = sum;
    else removeNonzero(e);
  } else {
    addNonzero(cons, var, coef);
  }
  if (var->isAuxiliary()) markUsed(*var);
}

void FlatModel::mergeIntoObjective(Obj& obj, const VarPtr& var, double coef) {
  if (NonzeroObj* e = matrix::findInRowBeingBuilt(obj, *var)) {
    const double sum = e->coef + coef;
    if (sum != 0) e->coef = sum;
    else removeNonzeroObj(e);
  } else {
    addNonzeroObj(obj, var, coef);
  }
  if (var->isAuxiliary()) markUsed(*var);
}

// A linear term whose monomials all have coefficient x one variable, stored
// as a fresh row with the result simplification (modes 0 and 1) would give:
// equal variables summed in their order of first appearance, sums of exactly
// 0 dropped. No simplified copy of the term is made. An auxiliary variable
// whose coefficients sum to 0 is dropped unused, as simplification drops it.
template <typename Row, typename Add>
void FlatModel::storeSummedRow(Row& row, const Term& term, Add&& add) {
  bool zeros = false;
  bool auxiliaries = false;
  for (const MonoPtr& mono : term.monos()) {
    const VarPtr& var = mono->factor(0);
    const double coef = mono->coef();
    if (auto* e = matrix::findInRowBeingBuilt(row, *var)) {
      e->coef += coef;
      zeros = zeros || e->coef == 0;
    } else {
      add(row, var, coef);
      zeros = zeros || coef == 0;
    }
    auxiliaries = auxiliaries || var->isAuxiliary();
  }
  if (zeros) {
    if constexpr (std::is_same_v<Row, Cons>)
      matrix::removeZeros(nonzeros_, row);
    else
      matrix::removeZeros(objNonzeros_, row);
  }
  if (!auxiliaries) return;
  using Entry = SparseEntry<Row>;
  for (Entry* e = Entry::at(matrix::Links<Row>::rowHead(row)); e; e = e->nextInRow())
    if (e->var->isAuxiliary()) markUsed(*e->var);
}

void FlatModel::storeLinearRow(Cons& cons, const Term& term) {
  if (presolveLevel_ == 2 || presolveLevel_ == 3) {
    for (const MonoPtr& mono : term.monos()) mergeIntoRow(cons, mono->factor(0), mono->coef());
    return;
  }
  storeSummedRow(cons, term, [this](Cons& c, const VarPtr& v, double a) { addNonzero(c, v, a); });
}

void FlatModel::storeLinearObjective(Obj& obj, const Term& term) {
  if (presolveLevel_ == 2 || presolveLevel_ == 3) {
    for (const MonoPtr& mono : term.monos()) mergeIntoObjective(obj, mono->factor(0), mono->coef());
    return;
  }
  storeSummedRow(obj, term, [this](Obj& o, const VarPtr& v, double a) { addNonzeroObj(o, v, a); });
}

FlatModel::~FlatModel() {
  matrix::detachAll(nonzeros_);
  matrix::detachAll(objNonzeros_);
  // Variables live in shared blocks, and an auxiliary's definition shares the
  // block of every variable it names (its own block included): drop the
  // definitions so that no block keeps itself alive. No walk in name order:
  // that would allocate.
  variables_.forEach([](Var& var) { var.setDefinition(nullptr); });
}

}  // namespace core
