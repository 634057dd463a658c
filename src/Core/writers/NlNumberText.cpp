// "%.15g" without printf. Numbers from 1e-5 to below 1e15, where model
// coefficients and bounds live, are rounded exactly in 128-bit integers and
// their digits written straight into the output; everything else goes to
// std::to_chars, which prints the same text more slowly.
#include "writers/NlNumberText.h"

#include <cmath>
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

constexpr int32_t kDigits = 15;

constexpr char kPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// x / 10^k for k from 0 to 15, with constant divisors the compiler turns
// into multiplications.
inline uint64_t divPow10(uint64_t x, int32_t k) {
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
inline void writeShortDigits(char* out, uint32_t n, int32_t width) {
  char* p = out + width;
  for (; width >= 2; width -= 2) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (n % 100), 2);
    n /= 100;
  }
  if (width == 1) p[-1] = static_cast<char>('0' + n);
}

// Exactly `width` (at most 15) decimal digits of n < 10^width, zeros in
// front; answers the end. Two independent halves above eight digits.
inline char* writeDigits(char* out, uint64_t n, int32_t width) {
  if (width > 8) {
    writeShortDigits(out, static_cast<uint32_t>(n / 100000000), width - 8);
    writeShortDigits(out + width - 8, static_cast<uint32_t>(n % 100000000), 8);
  } else {
    writeShortDigits(out, static_cast<uint32_t>(n), width);
  }
  return out + width;
}

// round(mantissa * 2^exponent * 10^scale), ties to even, for a negative
// binary exponent and a scale of 0 to 19.
uint64_t scaledRound(uint64_t mantissa, int32_t exponent, int32_t scale) {
  const unsigned __int128 exact = static_cast<unsigned __int128>(mantissa) * kPow10[scale];
  const int32_t shift = -exponent;
  if (shift >= 128) return 0;
  const unsigned __int128 one = 1;
  const auto quotient = static_cast<uint64_t>(exact >> shift);
  const unsigned __int128 remainder = exact & ((one << shift) - 1);
  const unsigned __int128 half = one << (shift - 1);
  return quotient + ((remainder > half || (remainder == half && (quotient & 1))) ? 1 : 0);
}

// The fifteen significant digits and the decimal exponent of |value|, for
// 1e-5 <= |value| < 1e15; false outside.
bool fifteenDigits(double value, uint64_t& digits, int32_t& exponent10) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const auto biased = static_cast<int32_t>((bits >> 52) & 0x7ff);
  if (biased == 0 || biased == 0x7ff) return false;
  const uint64_t mantissa = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const int32_t exponent2 = biased - 1075;  // |value| = mantissa * 2^exponent2
  int32_t e10 = ((biased - 1023) * 78913) >> 18;  // floor(log2 |value| * log10 2): true or one less
  static constexpr double kPowers[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4, 1e5,
                                       1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (e10 >= -6 && e10 <= 14 && std::fabs(value) >= kPowers[e10 + 6]) ++e10;
  // Mostly right now; rounding settles the rest exactly.
  for (int32_t attempt = 0; attempt < 3; ++attempt) {
    const int32_t scale = kDigits - 1 - e10;
    if (scale < 0 || scale > 19 || exponent2 >= 0) return false;
    const uint64_t q = scaledRound(mantissa, exponent2, scale);
    if (q >= kPow10[kDigits]) {
      ++e10;  // one digit too many, or rounded up to the next power of ten
    } else if (q < kPow10[kDigits - 1]) {
      --e10;
    } else {
      digits = q;
      exponent10 = e10;
      return true;
    }
  }
  return false;
}

}  // namespace

char* writeGeneral15(char* out, double value) {
  uint64_t digits = 0;
  int32_t e10 = 0;
  if (!fifteenDigits(value, digits, e10))
    return std::to_chars(out, out + kMaxNumberText, value, std::chars_format::general, kDigits).ptr;

  // Trailing zeros go; the first digit is not 0, so at most 14 of them.
  int32_t count = kDigits;
  if (digits % 100000000 == 0) digits /= 100000000, count -= 8;
  if (digits % 10000 == 0) digits /= 10000, count -= 4;
  if (digits % 100 == 0) digits /= 100, count -= 2;
  if (digits % 10 == 0) digits /= 10, count -= 1;

  if (value < 0) *out++ = '-';
  if (e10 < -4) {  // scientific, as "%g" does below 1e-4
    const int32_t tail = count > 1 ? count - 1 : 0;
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
  const int32_t whole = e10 + 1;
  if (count <= whole) {
    out = writeDigits(out, digits, count);
    for (int32_t i = count; i < whole; ++i) *out++ = '0';
    return out;
  }
  const int32_t fraction = count - whole;
  const uint64_t wholePart = divPow10(digits, fraction);
  out = writeDigits(out, wholePart, whole);
  *out++ = '.';
  return writeDigits(out, digits - wholePart * kPow10[fraction], fraction);
}

}  // namespace core
