// The one numbering of suffix names, shared by variables, constraints,
// objectives, symbols and the exported interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace core {

enum class BoolSuffix : int32_t { IsInt, IsRelax, IsPresolve };

enum class StringSuffix : int32_t { AStatus, SStatus, Status, Message, Name, Result, Sense, Shape };

enum class NumberSuffix : int32_t {
  Index, No, Val, Value, DefEqn, Dual, Init, Init0, Lb, Ub,
  Lb0, Ub0, Lb1, Ub1, Lb2, Ub2, Lrc, Urc, LSlack, USlack,
  Rc, Slack, Iis, Body, DefVar, DInit, DInit0, Lbs, Lbs1, Lbs2,
  Ubs, Ubs1, Ubs2, LDual, UDual, ExitCode, Row, Col, Count
};

// Alternative 0 bool, 1 number, 2 string.
using SuffixValue = std::variant<bool, double, std::string>;

// Lookups by exact, case-sensitive name.
std::optional<BoolSuffix> boolSuffixByName(std::string_view name);
std::optional<NumberSuffix> numberSuffixByName(std::string_view name);
std::optional<StringSuffix> stringSuffixByName(std::string_view name);

std::string_view suffixName(BoolSuffix code);
std::string_view suffixName(NumberSuffix code);
std::string_view suffixName(StringSuffix code);

}  // namespace core
