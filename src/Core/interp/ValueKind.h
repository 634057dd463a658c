// The 30 kinds of a code-node value and their printed names.
#pragma once

#include <cstdint>
#include <string_view>

namespace core {

// An entry's position is its code, in the enum and the name table alike: Uninitialized is 0,
// Number 1, Return 29. Inserting or moving an entry renumbers those after it.
#define QARN_VALUE_KINDS(X)                                                              \
  X(Uninitialized, "uninitialized") X(Number, "number") X(String, "string")             \
  X(Name, "name") X(Tuple, "tuple") X(Set, "set") X(IdxSet, "idxset") X(Term, "term")    \
  X(Entry, "entry") X(Bool, "bool") X(Size, "size") X(List, "list")                      \
  X(VarClass, "varclass") X(ConType, "contype") X(RDef, "rdef") X(RPar, "rpar")          \
  X(Bits, "bits") X(Symbol, "symbol") X(Def, "def") X(Bound, "bound")                    \
  X(NmTerm, "nmterm") X(NdNumber, "ndnumber") X(NdBound, "ndbound") X(NdExpr, "ndexpr")  \
  X(Void, "void") X(Type, "type") X(MathFun, "mathfun") X(Break, "break")                \
  X(Continue, "continue") X(Return, "return")

enum class ValueKind : uint32_t {
#define QARN_VALUE_KIND_ENUM(name, text) name,
  QARN_VALUE_KINDS(QARN_VALUE_KIND_ENUM)
#undef QARN_VALUE_KIND_ENUM
};

// Counted from the last enumerator, 29 + 1 = 30, so Return must stay last: an entry placed after
// it would give the name table more initializers than its size, which does not compile.
inline constexpr uint32_t kValueKindCount = static_cast<uint32_t>(ValueKind::Return) + 1;

// The printed name of a kind code; "unreachable" outside 0..29.
std::string_view valueKindName(int64_t code);

}  // namespace core
