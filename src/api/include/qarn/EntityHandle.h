// qarn::EntityHandle: what Constraint, Objective and Variable share. A handle
// names a model symbol, one scalar record of it, or both; it reaches the
// instances by position, by index tuple and in a range-for.
//
//   qarn::Constraint rows = model.getConstraint("c");
//   for (const qarn::Constraint& row : rows) std::cout << row.name() << '\n';
//   qarn::Constraint second = rows.get(1);
//   qarn::Constraint keyed = rows.get(qarn::Tuple(std::vector<int>{2}));
//
// Throws qarn::Exception with the kinds named below, and std::out_of_range
// for a position past the entries.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>

#include "qarn/Exception.h"

namespace core {
class Entry;
class Symbol;
class ModelLifetime;
}  // namespace core

namespace qarn {

class Tuple;

// The model a handle belongs to. Handles from a QARN object are tied to its
// model and raise RuntimeError "the model no longer exists" once it is
// destroyed; handles built straight from core objects are not tied.
class ModelLink {
 public:
  ModelLink() = default;
  explicit ModelLink(std::weak_ptr<core::ModelLifetime> lifetime);

  void check() const;

 private:
  std::weak_ptr<core::ModelLifetime> lifetime_;
};

template <typename Handle, typename Record>
class EntityHandle {
 public:
  // A position in the symbol's entries; each step rebuilds the handle from
  // the symbol and reads the entry at that position.
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Handle;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Handle;

    Handle operator*() const;
    iterator& operator++();
    iterator operator++(int);
    // Compares the positions only.
    bool operator==(const iterator& other) const { return index_ == other.index_; }
    bool operator!=(const iterator& other) const { return index_ != other.index_; }

   private:
    friend class EntityHandle;
    iterator(std::shared_ptr<core::Symbol> symbol, int index, ModelLink model);

    std::shared_ptr<core::Symbol> symbol_;
    int index_;
    ModelLink model_;
  };

  // ValueError "object points to empty entity" without symbol and instance.
  void _check_valid() const;
  // As _check_valid, then ValueError "object must be a symbol entity" without a symbol.
  void _check_sym_inner_valid() const;

  // The symbol's entry count, else 1 for an instance.
  std::size_t numInstances() const;
  // Instance-only handles of one entry; they need a symbol (IndexError).
  Handle get(std::size_t position) const;
  Handle get(const Tuple& key) const;
  // As get by position, allocated with new for the caller to delete.
  Handle* get_ptr(int position);

  // The instance's name, else the symbol's.
  std::string name() const;
  std::string toString() const;

  iterator begin() const;
  iterator end() const;

 protected:
  EntityHandle(const std::shared_ptr<core::Symbol>& symbol, ModelLink model);
  EntityHandle(const std::shared_ptr<Record>& instance, ModelLink model);

  // The instance validator: _check_valid, then ValueError with the class's
  // message without an instance. Answers the instance.
  Record& checkedInstance() const;
  // RuntimeError when the handle's model is gone.
  void checkModel() const { model_.check(); }
  const std::shared_ptr<core::Symbol>& symbol() const { return symbol_; }
  const std::shared_ptr<Record>& instance() const { return instance_; }
  const ModelLink& model() const { return model_; }

 private:
  Handle entryAt(std::size_t position, const char* kindMessage) const;
  // TypeError `kindMessage` when the entry is not of the handle's kind.
  Handle handleOf(const core::Entry& entry, const char* kindMessage) const;

  std::shared_ptr<core::Symbol> symbol_;
  std::shared_ptr<Record> instance_;
  ModelLink model_;
};

}  // namespace qarn
