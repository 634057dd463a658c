// How a text writes numbers: as the language prints them, or in digits that
// read back as the number itself.
#pragma once

#include <cstdint>

namespace core {

// Printed: "{:g}", so 0.3 also for 0.30000000000000004. Exact: the digits
// that read back as the number (keyNumberText), for messages that name a key;
// the model's infinity stays "inf". Whole numbers are decimal in both.
enum class NumberDigits : uint8_t { Printed, Exact };

}  // namespace core
