// printf's number texts without printf. A general text ("%.Pg") takes the
// first of four ways that fits the number:
// - a whole number below 10^P is its integer digits;
// - a number with at most six decimals (0.25, 12.5, 0.001) is read off the
//   whole number fl(|x| * 10^6);
// - a number from about 1e-9 to below 10^P is rounded to P digits exactly
//   in 128-bit integers;
// - anything else goes to std::to_chars, which writes the same text more
//   slowly.
// The second and third write their digits straight into the output.
#include "writers/NumberText.h"

#include <cstring>

namespace core {

namespace {

constexpr uint64_t kPow10[20] = {1ULL,
                                 10ULL,
                                 100ULL,
                                 1000ULL,
                                 10000ULL,
                                 100000ULL,
                                 1000000ULL,
                                 10000000ULL,
                                 100000000ULL,
                                 1000000000ULL,
                                 10000000000ULL,
                                 100000000000ULL,
                                 1000000000000ULL,
                                 10000000000000ULL,
                                 100000000000000ULL,
                                 1000000000000000ULL,
                                 10000000000000000ULL,
                                 100000000000000000ULL,
                                 1000000000000000000ULL,
                                 10000000000000000000ULL};

constexpr char kPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// x / 10^k for k from 0 to 15, with constant divisors the compiler turns
// into multiplications.
inline uint64_t divPow10(uint64_t x, int k) {
  switch (k) {
    case 0: return x;
    case 1: return x / 10ULL;
    case 2: return x / 100ULL;
    case 3: return x / 1000ULL;
    case 4: return x / 10000ULL;
    case 5: return x / 100000ULL;
    case 6: return x / 1000000ULL;
    case 7: return x / 10000000ULL;
    case 8: return x / 100000000ULL;
    case 9: return x / 1000000000ULL;
    case 10: return x / 10000000000ULL;
    case 11: return x / 100000000000ULL;
    case 12: return x / 1000000000000ULL;
    case 13: return x / 10000000000000ULL;
    case 14: return x / 100000000000000ULL;
    default: return x / 1000000000000000ULL;
  }
}

// Exactly `width` (at most 8) decimal digits of n < 10^width, zeros in
// front, written from the last pair backwards.
inline void writeShortDigits(char* out, uint32_t n, int width) {
  char* p = out + width;
  for (; width >= 2; width -= 2) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (width == 1) p[-1] = static_cast<char>('0' + n);
}

// Exactly `width` (at most 16) decimal digits of n < 10^width, zeros in
// front; answers the end. Two independent halves above eight digits.
inline char* writeDigits(char* out, uint64_t n, int width) {
  if (width > 8) {
    writeShortDigits(out, static_cast<uint32_t>(n / 100000000), width - 8);
    writeShortDigits(out + width - 8, static_cast<uint32_t>(n % 100000000), 8);
  } else {
    writeShortDigits(out, static_cast<uint32_t>(n), width);
  }
  return out + width;
}

// "%.Pg" of a number with at most six decimals that is not whole; nullptr
// for any other number. When fl(|x| * 10^6) is a whole number y below
// 10^P, |x| * 10^6 lies within y * 2^-53 of y, less than half a unit of
// y's P-th significant digit for P up to 15, so "%g" rounds |x| to exactly
// the digits of y / 10^6 and, for y >= 100, writes them in fixed notation.
[[gnu::always_inline]] inline char* formatShortDecimal(char* out, double x, int precision) {
  const double scaled = std::fabs(x) * 1e6;
  if (precision > 15 || !(scaled >= 100 && scaled < static_cast<double>(kPow10[precision])))
    return nullptr;
  auto digits = static_cast<uint64_t>(static_cast<int64_t>(scaled));
  if (static_cast<double>(static_cast<int64_t>(digits)) != scaled) return nullptr;
  int decimals = 6;  // x is not whole, nor is y / 10^6: five trailing zeros at most
  if (digits % 10000 == 0) digits /= 10000, decimals -= 4;
  if (digits % 100 == 0) digits /= 100, decimals -= 2;
  if (digits % 10 == 0) digits /= 10, decimals -= 1;
  if (x < 0) *out++ = '-';
  const uint64_t whole = divPow10(digits, decimals);
  out = std::to_chars(out, out + kNumberTextRoom, whole).ptr;
  *out++ = '.';
  return writeDigits(out, digits - whole * kPow10[decimals], decimals);
}

// round(mantissa * 2^exponent * 10^scale), ties to even, for a negative
// binary exponent and a scale of 0 to 19.
[[gnu::always_inline]] inline uint64_t scaledRound(uint64_t mantissa, int exponent, int scale) {
  const unsigned __int128 exact = static_cast<unsigned __int128>(mantissa) * kPow10[scale];
  const int shift = -exponent;
  if (shift >= 128) return 0;
  const unsigned __int128 one = 1;
  const auto quotient = static_cast<uint64_t>(exact >> shift);
  const unsigned __int128 remainder = exact & ((one << shift) - 1);
  const unsigned __int128 half = one << (shift - 1);
  return quotient + ((remainder > half || (remainder == half && (quotient & 1))) ? 1 : 0);
}

// The `precision` significant digits of |x|, exactly rounded, and their
// decimal exponent, for precision up to 16, a normal x that is not whole
// above 2^52 and an exponent from -9 to precision - 1; false otherwise.
[[gnu::always_inline]] inline bool significantDigits(double x, int precision, uint64_t& digits,
                                                     int& exponent10) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  if (precision > 16 || biased == 0 || biased >= 1075) return false;
  const uint64_t mantissa = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const int exponent2 = biased - 1075;  // |x| = mantissa * 2^exponent2
  int e10 = ((biased - 1023) * 78913) >> 18;  // floor(log2 |x| * log10 2): true or one less
  static constexpr double kPowers[] = {1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2,
                                       1e-1,  1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,   1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
  if (e10 >= -11 && e10 <= 15 && std::fabs(x) >= kPowers[e10 + 11]) ++e10;
  // Mostly right now; rounding settles the rest exactly.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int scale = precision - 1 - e10;
    if (scale < 0 || scale > 19 || e10 < -9) return false;
    const uint64_t q = scaledRound(mantissa, exponent2, scale);
    if (q >= kPow10[precision]) {
      ++e10;  // one digit too many, or rounded up to the next power of ten
    } else if (q < kPow10[precision - 1]) {
      --e10;
    } else {
      digits = q;
      exponent10 = e10;
      return true;
    }
  }
  return false;
}

// "%.Pg" from the exactly rounded digits; nullptr where significantDigits
// cannot make them.
[[gnu::always_inline]] inline char* formatRounded(char* out, double x, int precision) {
  uint64_t digits = 0;
  int e10 = 0;
  if (!significantDigits(x, precision, digits, e10)) return nullptr;

  // Trailing zeros go; the first digit is not 0, so at most 15 of them.
  int count = precision;
  if (digits % 100000000 == 0) digits /= 100000000, count -= 8;
  if (digits % 10000 == 0) digits /= 10000, count -= 4;
  if (digits % 100 == 0) digits /= 100, count -= 2;
  if (digits % 10 == 0) digits /= 10, count -= 1;

  if (x < 0) *out++ = '-';
  if (e10 < -4) {  // scientific, as "%g" does below 1e-4
    const int tail = count - 1;
    const uint64_t first = divPow10(digits, tail);
    *out++ = static_cast<char>('0' + first);
    if (tail > 0) {
      *out++ = '.';
      out = writeDigits(out, digits - first * kPow10[tail], tail);
    }
    std::memcpy(out, "e-0", 3);
    out[3] = static_cast<char>('0' - e10);
    return out + 4;
  }
  if (e10 < 0) {  // "0." and -e10 - 1 zeros before the digits
    std::memcpy(out, "0.000", 5);
    return writeDigits(out + 1 - e10, digits, count);
  }
  const int whole = e10 + 1;
  if (count <= whole) {
    out = writeDigits(out, digits, count);
    for (int i = count; i < whole; ++i) *out++ = '0';
    return out;
  }
  const int fraction = count - whole;
  const uint64_t wholePart = divPow10(digits, fraction);
  out = writeDigits(out, wholePart, whole);
  *out++ = '.';
  return writeDigits(out, digits - wholePart * kPow10[fraction], fraction);
}

[[gnu::always_inline]] inline char* general(char* out, double x, int precision) {
  // -0.0 takes the last way for its sign.
  const double limit = static_cast<double>(kPow10[precision]);
  if (x > -limit && x < limit) {
    const auto whole = static_cast<int64_t>(x);
    if (static_cast<double>(whole) == x && x != 0) return formatInteger(out, whole);
  }
  if (x == 0 && !std::signbit(x)) {
    *out = '0';
    return out + 1;
  }
  if (char* end = formatShortDecimal(out, x, precision)) return end;
  if (char* end = formatRounded(out, x, precision)) return end;
  return std::to_chars(out, out + kNumberTextRoom, x, std::chars_format::general, precision).ptr;
}

}  // namespace

// The writers' precisions get their own copies, with constant divisors.
char* formatGeneral(char* out, double x, int precision) {
  if (precision == 15) return general(out, x, 15);
  if (precision == 12) return general(out, x, 12);
  return general(out, x, precision);
}

char* formatSignedGeneral(char* out, double x, int precision) {
  if (!std::signbit(x)) *out++ = '+';
  return formatGeneral(out, x, precision);
}

char* formatScientific(char* out, double x, int precision) {
  return std::to_chars(out, out + kNumberTextRoom, x, std::chars_format::scientific, precision).ptr;
}

std::string generalText(double x, int precision) {
  char text[kNumberTextRoom];
  return std::string(text, formatGeneral(text, x, precision));
}

std::string signedGeneralText(double x, int precision) {
  char text[kNumberTextRoom];
  return std::string(text, formatSignedGeneral(text, x, precision));
}

}  // namespace core
