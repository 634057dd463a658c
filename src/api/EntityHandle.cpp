// The members Constraint, Objective and Variable share, instantiated once
// for each of the three.
#include "qarn/EntityHandle.h"

#include <fmt/format.h>

#include <stdexcept>

#include "HandleTraits.h"
#include "qarn/Constraint.h"
#include "qarn/Objective.h"
#include "qarn/Tuple.h"
#include "qarn/Variable.h"
#include "values/Exception.h"
#include "values/Tuple.h"

namespace qarn {

using core::ErrorKind;

// --- model link ----------------------------------------------------------------

ModelLink::ModelLink(std::weak_ptr<core::ModelLifetime> lifetime)
    : lifetime_(std::move(lifetime)) {}

// A reference that has an owner was taken from a model; one without (never
// tied, or moved from) ties the handle to nothing.
void ModelLink::check() const {
  // expired() is true both for a link whose model has ended and for one that never had a model.
  // Comparing ownership with an empty weak_ptr tells them apart: an ended model still leaves its
  // control block, so one of the two owner_before() calls is true.
  const std::weak_ptr<core::ModelLifetime> none;
  const bool tied = lifetime_.owner_before(none) || none.owner_before(lifetime_);
  if (tied && lifetime_.expired())
    core::raise(ErrorKind::RuntimeError, "the model no longer exists");
}

// --- construction and validation -------------------------------------------------

template <typename Handle, typename Record>
EntityHandle<Handle, Record>::EntityHandle(const std::shared_ptr<core::Symbol>& symbol,
                                           ModelLink model)
    : model_(std::move(model)) {
  using Traits = HandleTraits<Record>;
  // The null test has to precede accepts(), which takes the symbol by reference.
  if (!symbol) core::raise(ErrorKind::TypeError, "symbol is null");
  if (!Traits::accepts(*symbol)) core::raise(ErrorKind::TypeError, Traits::kKindMessage);
  symbol_ = symbol;
  // When binds() says no, instance_ stays null and the handle stands for the whole symbol. A
  // constraint symbol binds whenever it has one entry, while objectives and variables also need an
  // index set of dimension 0.
  if (Traits::binds(*symbol)) instance_ = Traits::recordOf(*symbol->entryAt(0));
}

// Leaves symbol_ null, so such a handle counts as one instance and cannot be indexed by position
// or tuple.
template <typename Handle, typename Record>
EntityHandle<Handle, Record>::EntityHandle(const std::shared_ptr<Record>& instance, ModelLink model)
    : model_(std::move(model)) {
  if (!instance) core::raise(ErrorKind::TypeError, "var is null");
  instance_ = instance;
}

template <typename Handle, typename Record>
void EntityHandle<Handle, Record>::_check_valid() const {
  // The model is checked first, so a handle that outlived its model reports RuntimeError whatever
  // else it holds.
  checkModel();
  if (!symbol_ && !instance_) core::raise(ErrorKind::ValueError, "object points to empty entity");
}

template <typename Handle, typename Record>
void EntityHandle<Handle, Record>::_check_sym_inner_valid() const {
  _check_valid();
  if (!symbol_) core::raise(ErrorKind::ValueError, "object must be a symbol entity");
}

// The strictest of the checks: it needs a live model and a bound record. The reference is borrowed
// from instance_, so it must not be kept beyond the handle's hold on the record.
template <typename Handle, typename Record>
Record& EntityHandle<Handle, Record>::checkedInstance() const {
  _check_valid();
  if (!instance_) core::raise(ErrorKind::ValueError, HandleTraits<Record>::kInstanceMessage);
  return *instance_;
}

// --- instances -----------------------------------------------------------------

template <typename Handle, typename Record>
std::size_t EntityHandle<Handle, Record>::numInstances() const {
  checkModel();
  // The symbol decides when both are present; the 1 is only for handles made from a record.
  if (symbol_) return static_cast<std::size_t>(symbol_->entryCount());
  if (instance_) return 1;
  core::raise(ErrorKind::ValueError, "object points to empty entity");
}

// Callers must have checked the model and symbol_ already, as the symbol is used here without a
// test. A position equal to the entry count is already out of range.
template <typename Handle, typename Record>
Handle EntityHandle<Handle, Record>::entryAt(std::size_t position, const char* kindMessage) const {
  if (position >= static_cast<std::size_t>(symbol_->entryCount()))
    throw std::out_of_range(fmt::format("entry position {} out of range", position));
  return handleOf(*symbol_->entryAt(static_cast<int64_t>(position)), kindMessage);
}

template <typename Handle, typename Record>
Handle EntityHandle<Handle, Record>::handleOf(const core::Entry& entry,
                                              const char* kindMessage) const {
  // The type is compared before recordOf() reads the entry as that kind of record. The new handle
  // carries this handle's model link, so it becomes invalid together with it.
  if (entry.type() != HandleTraits<Record>::kEntryType)
    core::raise(ErrorKind::TypeError, kindMessage);
  return Handle(HandleTraits<Record>::recordOf(entry), model_);
}

// Positions count from 0. A bad position throws std::out_of_range, whereas a handle without a
// symbol raises IndexError, so callers may have to catch both.
template <typename Handle, typename Record>
Handle EntityHandle<Handle, Record>::get(std::size_t position) const {
  checkModel();
  if (!symbol_) core::raise(ErrorKind::IndexError, "not an entity that can be accessed by index");
  return entryAt(position, HandleTraits<Record>::kKindMessage);
}

template <typename Handle, typename Record>
Handle EntityHandle<Handle, Record>::get(const Tuple& key) const {
  checkModel();
  if (!symbol_) core::raise(ErrorKind::IndexError, "not an entity that can be accessed by tuple");
  // The key is looked up among the symbol's entries, and a missing one raises IndexError; no entry
  // is created for it here.
  core::EntryPtr entry = symbol_->findEntry(*key.tuple_);
  if (!entry) core::raise(ErrorKind::IndexError, "tuple not found");
  return handleOf(*entry, HandleTraits<Record>::kKindMessage);
}

// The caller owns the returned handle and must delete it.
template <typename Handle, typename Record>
Handle* EntityHandle<Handle, Record>::get_ptr(int position) {
  checkModel();
  if (!symbol_) core::raise(ErrorKind::IndexError, "not an entity that can be accessed by index");
  // Negative positions are refused before the cast, which would turn -1 into a huge unsigned
  // number and put that in the message.
  if (position < 0)
    throw std::out_of_range(fmt::format("entry position {} out of range", position));
  return new Handle(
      entryAt(static_cast<std::size_t>(position), HandleTraits<Record>::kGetPtrKindMessage));
}

// --- name and text -------------------------------------------------------------

template <typename Handle, typename Record>
std::string EntityHandle<Handle, Record>::name() const {
  _check_valid();
  // A bound record's name wins over the symbol's name, also when the handle was made from the
  // symbol.
  if (instance_) return HandleTraits<Record>::recordName(*instance_);
  return symbol_->name();
}

template <typename Handle, typename Record>
std::string EntityHandle<Handle, Record>::toString() const {
  using Traits = HandleTraits<Record>;
  _check_valid();
  if (instance_)
    return fmt::format("<{} {}: {}>", Traits::kInstanceWord, name(),
                       Traits::recordText(*instance_));
  // Reached only without a bound record. A variable symbol x with 3 entries gives "<Symbol x with
  // 3 variables>", and an indexed one with a single entry ends in "1 variable".
  const std::size_t count = numInstances();
  return fmt::format("<Symbol {} with {} {}>", symbol_->name(), count,
                     count == 1 ? Traits::kWord : Traits::kPluralWord);
}

// --- iteration -----------------------------------------------------------------

template <typename Handle, typename Record>
EntityHandle<Handle, Record>::iterator::iterator(std::shared_ptr<core::Symbol> symbol, int index,
                                                 ModelLink model)
    : symbol_(std::move(symbol)), index_(index), model_(std::move(model)) {}

// Each dereference builds a new handle on the symbol and calls get(), so the model, the symbol
// kind and the position are checked again at every step. The result is a value, not a reference
// into the symbol.
template <typename Handle, typename Record>
Handle EntityHandle<Handle, Record>::iterator::operator*() const {
  return Handle(symbol_, model_).get(static_cast<std::size_t>(index_));
}

template <typename Handle, typename Record>
typename EntityHandle<Handle, Record>::iterator&
EntityHandle<Handle, Record>::iterator::operator++() {
  ++index_;
  return *this;
}

template <typename Handle, typename Record>
typename EntityHandle<Handle, Record>::iterator EntityHandle<Handle, Record>::iterator::operator++(
    int) {
  // The copy keeps the old position for the caller; the prefix form avoids this copy of the symbol
  // pointer and model link.
  iterator before = *this;
  ++index_;
  return before;
}

template <typename Handle, typename Record>
typename EntityHandle<Handle, Record>::iterator EntityHandle<Handle, Record>::begin() const {
  _check_valid();
  return iterator(symbol_, 0, model_);
}

template <typename Handle, typename Record>
typename EntityHandle<Handle, Record>::iterator EntityHandle<Handle, Record>::end() const {
  // The entry count is taken at this call, so a range-for, which calls end() once, does not visit
  // entries added during the loop.
  return iterator(symbol_, static_cast<int>(numInstances()), model_);
}

// The member bodies are defined in this source file, so other sources can link to them only
// through these instantiations. A further handle type needs a line here and its own HandleTraits
// specialisation.
template class EntityHandle<Constraint, core::Cons>;
template class EntityHandle<Objective, core::Obj>;
template class EntityHandle<Variable, core::Var>;

}  // namespace qarn
