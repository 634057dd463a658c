// Warning 600: a row or objective loses a part its file format cannot hold.
#pragma once

#include <cstdint>
#include <string_view>

namespace core {

enum class FileFormat { Mps, Lp };

// Printed on standard error whatever the verbosity, so a file that describes
// another model than the one in memory never goes unnoticed.
void warnDroppedPart(FileFormat format, bool objective, std::string_view name, int32_t degree);

}  // namespace core
