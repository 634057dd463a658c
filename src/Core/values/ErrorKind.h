// The 43 error kinds of core::Exception and their displayed names.
#pragma once

#include <cstdint>
#include <string_view>

namespace core {

// The list is expanded once for the enumerators below and once for the name table in
// Exception.cpp, which keeps codes and names in step. A kind's code is its place in the list, from
// NoError at 0 to Warning at 42, so inserting or moving a name renumbers those after it.
#define QARN_ERROR_KINDS(X)                                                             \
  X(NoError) X(ParseError) X(StmtError) X(SyntaxError) X(CommandError) X(NameError)      \
  X(TypeError) X(ValueError) X(LogicError) X(RuntimeError) X(RecursionError)             \
  X(ImportError) X(LookupError) X(IndexError) X(SuffixError) X(KeyError) X(MemoryError)  \
  X(BoundError) X(IOReadError) X(IOWriteError) X(FloatingPointError) X(OverflowError)    \
  X(ZeroDivisionError) X(ShapeError) X(ArithmeticError) X(AssertionError)                \
  X(AttributeError) X(BufferError) X(EOFError) X(FileHasExistsError) X(FileNotFoundError) \
  X(IsDirectoryError) X(NotDirectoryError) X(PermissionError) X(InterruptedError)        \
  X(PatternError) X(PresolveError) X(InfeasibleError) X(FatalError)                      \
  X(UnsupportedOperationError) X(NotImplementedError) X(UnknownError) X(Warning)

enum class ErrorKind : int32_t {
#define QARN_ERROR_KIND_ENUM(name) name,
  QARN_ERROR_KINDS(QARN_ERROR_KIND_ENUM)
#undef QARN_ERROR_KIND_ENUM
};

// Derived from the last enumerator, 42 + 1 = 43, so Warning must stay last. A kind added after it
// would make the name table's initializer longer than its array.
inline constexpr int32_t kErrorKindCount = static_cast<int32_t>(ErrorKind::Warning) + 1;

// The displayed name of a kind code; "UndefinedError" for any code outside 0..42.
std::string_view errorKindName(int32_t code);

}  // namespace core
