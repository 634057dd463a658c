// Numbers as the MPS, LP and side files print them: the texts of printf's
// "%.Pg", "%+.Pg" and "%.Pe" in the C locale, written without printf.
#pragma once

#include <cstddef>
#include <string>

namespace core {

// Room that any of the formats below needs, terminating zero excluded.
inline constexpr size_t kNumberTextRoom = 32;

// printf("%.{precision}g", x) into `out` (at least kNumberTextRoom bytes);
// answers the end of the text. Precision 1 to 17.
char* formatGeneral(char* out, double x, int precision);
// printf("%+.{precision}g", x): the same with a sign always in front.
char* formatSignedGeneral(char* out, double x, int precision);
// printf("%.{precision}e", x).
char* formatScientific(char* out, double x, int precision);

std::string generalText(double x, int precision);
std::string signedGeneralText(double x, int precision);

}  // namespace core
