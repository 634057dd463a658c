// "%.15g" without printf. Numbers from 1e-5 to below 1e15, where model
// coefficients and bounds live, are rounded exactly in 128-bit integers;
// everything else goes to std::to_chars, which prints the same text more
// slowly.
#include "writers/NumberText.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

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

// The `count` (7 or 8) last decimal digits of `n`, zeros in front; the
// four pairs are independent of each other.
[[gnu::always_inline]] inline void writeFixedDigits(char* out, uint32_t n, int32_t count) {
  const uint32_t high = n / 10000, low = n % 10000;
  char pairs[8];
  std::memcpy(pairs, kPairs + 2 * (high / 100), 2);
  std::memcpy(pairs + 2, kPairs + 2 * (high % 100), 2);
  std::memcpy(pairs + 4, kPairs + 2 * (low / 100), 2);
  std::memcpy(pairs + 6, kPairs + 2 * (low % 100), 2);
  std::memcpy(out, pairs + (8 - count), static_cast<size_t>(count));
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
  const int32_t exponent2 = biased - 1075;      // |value| = mantissa * 2^exponent2
  const int32_t floorLog2 = biased - 1023;
  int32_t e10 = (floorLog2 * 78913) >> 18;       // floor(floorLog2 * log10(2)): true or one less
  // Mostly right after this; the loop below settles the rest exactly.
  static constexpr double kPowers[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6,
                                       1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (e10 >= -6 && e10 <= 14 && std::fabs(value) >= kPowers[e10 + 6]) ++e10;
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

  // The digits padded to 32 bytes, so fixed-size copies can move them; the
  // caller's room of kMaxNumberText bytes takes the overshoot.
  char text[32] = {};
  writeFixedDigits(text, static_cast<uint32_t>(digits / 100000000), 7);
  writeFixedDigits(text + 7, static_cast<uint32_t>(digits % 100000000), 8);
  int32_t count = kDigits;  // without trailing zeros; the first digit is not 0
  for (int32_t step : {8, 4, 2, 1}) {
    if (digits % kPow10[step] == 0) {
      digits /= kPow10[step];
      count -= step;
    }
  }

  if (value < 0) *out++ = '-';
  if (e10 < -4) {  // scientific, as "%g" does below 1e-4
    out[0] = text[0];
    out[1] = '.';
    std::memcpy(out + 2, text + 1, 16);
    out += count > 1 ? count + 1 : 1;
    std::memcpy(out, "e-0", 3);
    out[3] = static_cast<char>('0' - e10);
    return out + 4;
  }
  if (e10 < 0) {  // "0." and -e10 - 1 zeros before the digits
    std::memcpy(out, "0.000", 5);
    out += 1 - e10;
    std::memcpy(out, text, 16);
    return out + count;
  }
  const int32_t whole = e10 + 1;
  std::memcpy(out, text, 16);
  out += whole;
  if (count <= whole) return out;
  *out = '.';
  std::memcpy(out + 1, text + whole, 16);
  return out + 1 + (count - whole);
}

}  // namespace core
