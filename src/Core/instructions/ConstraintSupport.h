// What the constraint, objective and SOS statements share: the name checks of
// a statement, registering rows, the auxiliary rows of the reformulations,
// and the builders of not-equal and tensor constraints.
#pragma once

#include <cstdint>
#include <string>

#include "Forward.h"

namespace core {

// The statement name of the open naming scope is taken beyond the rows the
// scope looks at: a constraint symbol of that name exists, or base_1 names
// an SOS set or a tensor constraint (a statement run again whose first run
// made only bounds, a range record, SOS sets or tensor constraints).
bool statementNameTaken(const BaseParser& parser);

// Registers a constraint record under the running statement: the next number
// of the constraint registry, an entry keyed by `key` in the statement's
// constraint symbol, and a place in "_con" and "_ncons".
void registerConstraintRecord(BaseParser& parser, const ConsPtr& constraint);

// A new empty term, the start of every auxiliary row.
TermPtr makeEmptyTerm();
// An auxiliary row base + suffix + "_" + the store's auxiliary-row counter
// with `value` as both bounds and flag bits 0; the counter advances first.
// Auxiliary rows are never registered.
void addAuxConstraint(ModelInstance& instance, FlatModel& model, const std::string& base,
                      const char* suffix, const TermPtr& term, int32_t boundKind, double value);
// The same in the instance's store with the caller's flag bits; answers what
// the store's start-value check answered.
bool addUnequalAuxConstraint(ModelInstance& instance, const std::string& base, const char* suffix,
                             const TermPtr& term, int32_t boundKind, double value, uint32_t flags);

// The NaN check of the store's rows (rejectNanRowBounds), located at `node`
// and naming the statement's current row: for relations and ranges the
// store does not see, such as those without variables.
void rejectNanRowBoundsAt(const NodePtr& node, int32_t boundKind, double lower, double upper);
// d != c for the variable part d of a relation and its constant c; a NaN c
// is the equality's bound.
void buildUnequalConstraint(const NodePtr& node, const TermPtr& d, double c);
// Located NotImplementedError for "!=" where it has no construction.
[[noreturn]] void rejectUnequal(const NodePtr& node);

// The registry record of a tensor relation: named by the statement's base
// name, keyed and filed in the statement's symbol, not in "_con".
ConsPtr registerConstraintEntry(BaseParser& parser);
// A relation with a tensor expression on its left and a constant on its
// right becomes one constraint of the tensor model.
void buildTensorConstraint(const NodePtr& node, const NodePtr& left, int32_t code,
                           const NodePtr& right);
// A range over a term matrix: one range row per cell, in storage order,
// not registered. The cells of `rows` lose their constants to the sides.
const NodePtr& buildRangeTensorConstraint(const NodePtr& node, const TermMatrixPtr& rows,
                                          const NodePtr& lower, const NodePtr& upper, int32_t bits);

}  // namespace core
