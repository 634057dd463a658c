// core::NodeValue: the tagged union a code node stores its result in. The
// alternative's index is its ValueKind; kinds without payload use KindTag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "Forward.h"
#include "interp/Bound.h"
#include "interp/ValueKind.h"

namespace core {

template <ValueKind K>
struct KindTag {};

using NodeValue = std::variant<
    KindTag<ValueKind::Uninitialized>,  // 0
    double,                             // 1 number
    std::string,                        // 2 string
    std::string_view,                   // 3 name (pooled text)
    TuplePtr,                           // 4 tuple
    SetPtr,                             // 5 set
    IdxSetPtr,                          // 6 idxset
    TermPtr,                            // 7 term
    EntryPtr,                           // 8 entry
    bool,                               // 9 bool
    int32_t,                            // 10 size
    ListPtr,                            // 11 list
    int32_t,                            // 12 varclass
    int32_t,                            // 13 contype
    std::shared_ptr<RDef>,              // 14 rdef
    std::shared_ptr<RPar>,              // 15 rpar
    int32_t,                            // 16 bits
    SymbolPtr,                          // 17 symbol
    DefinePtr,                          // 18 def
    Bound,                              // 19 bound
    TermMatrixPtr,                      // 20 nmterm
    NumericMatrixPtr,                   // 21 ndnumber
    NdBound,                            // 22 ndbound
    NDExprPtr,                          // 23 ndexpr
    KindTag<ValueKind::Void>,           // 24
    KindTag<ValueKind::Type>,           // 25
    KindTag<ValueKind::MathFun>,        // 26
    KindTag<ValueKind::Break>,          // 27
    KindTag<ValueKind::Continue>,       // 28
    KindTag<ValueKind::Return>>;        // 29

static_assert(std::variant_size_v<NodeValue> == kValueKindCount);

template <ValueKind K>
inline constexpr size_t kIndex = static_cast<size_t>(K);

}  // namespace core
