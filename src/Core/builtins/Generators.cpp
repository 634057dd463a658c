// Tensor generators. The random ones build a fresh engine per call, seeded
// from the system random device and then from the seed parameter when given.
#include "builtins/Generators.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>

#include "algebra/NumericMatrix.h"
#include "values/Exception.h"
#include "values/InterruptScope.h"
#include "values/Numbers.h"
#include "values/OutOfMemory.h"
#include "values/StandardStreams.h"

namespace core {

namespace {

constexpr const char* kRandomDevice = "/dev/urandom";

// A number parameter, read as std::stod reads it in the C locale; absent: none.
std::optional<double> numberParameter(const GeneratorParameters& parameters, const char* key,
                                      const char* message) {
  // An absent key gives no value, so the caller's `value_or` default applies; a key that is
  // present but malformed raises instead of falling back.
  auto it = parameters.find(key);
  if (it == parameters.end()) return std::nullopt;
  const char* text = it->second.c_str();
  char* end = nullptr;
  errno = 0;
  const double value = strtodInCLocale(text, &end);
  // `end == text` means no number was read at all. Text after a number passes, so "12abc" reads as
  // 12, while "1e999" sets ERANGE and raises; `errno` is cleared above so that an older ERANGE is
  // not mistaken for this one.
  if (end == text || errno == ERANGE) raise(ErrorKind::TypeError, message);
  return value;
}

// The seed parameter: a base-10 32-bit integer, not negative; absent: none.
std::optional<uint32_t> seedParameter(const GeneratorParameters& parameters) {
  auto it = parameters.find("seed");
  if (it == parameters.end()) return std::nullopt;
  int seed = 0;
  try {
    // stoi throws `invalid_argument` for no digits and `out_of_range` past int, both of them
    // `logic_error`, so one handler covers both. "7.9" reads as 7.
    seed = std::stoi(it->second);
  } catch (const std::logic_error&) {
    raise(ErrorKind::TypeError, "seed param should be integer");
  }
  if (seed < 0) raise(ErrorKind::TypeError, "seed param should be positive");
  return static_cast<uint32_t>(seed);
}

uint32_t deviceSeed() {
  FILE* device = openStreamAboveStandardStreams(kRandomDevice, "rb");
  if (!device) raise(ErrorKind::IOReadError, "{}: {}", std::strerror(errno), kRandomDevice);
  uint32_t seed = 0;
  const size_t read = std::fread(&seed, sizeof seed, 1, device);
  // Kept before `fclose`, which may change `errno`.
  const int error = errno;
  std::fclose(device);
  if (read != 1) raise(ErrorKind::IOReadError, "{}: {}", std::strerror(error), kRandomDevice);
  return seed;
}

// A given seed replaces the whole engine state, so equal seeds repeat the same sequence. The
// device is read even then, and its failure raises with or without a seed.
std::mt19937 seededEngine(std::optional<uint32_t> seed) {
  std::mt19937 engine;
  engine.seed(deviceSeed());
  if (seed) engine.seed(*seed);
  return engine;
}

// (b * 2^32 + a) * 2^-64 from two draws, a first.
double uniform(std::mt19937& engine) {
  // The draws are separate statements because operands of one expression have no fixed order, and
  // swapping a and b would change seeded results.
  const double a = engine();
  const double b = engine();
  // b supplies the high bits: b = 2147483648 with a = 0 gives 0.5.
  return (b * 4294967296.0 + a) * 0x1p-64;
}

}  // namespace

NumericMatrixPtr makeZeroMatrix(const GeneratorShape& shape) {
  return guardMemory([&] { return fmt::format("building a {} tensor", fmt::join(shape, "x")); },
                     [&] { return std::make_shared<NumericMatrix>(shape); });
}

// The parameters are ignored, so a malformed one raises nothing here.
NumericMatrixPtr genZeros(const GeneratorShape& shape, const GeneratorParameters&) {
  return makeZeroMatrix(shape);
}

NumericMatrixPtr genOnes(const GeneratorShape& shape, const GeneratorParameters&) {
  NumericMatrixPtr tensor = makeZeroMatrix(shape);
  // Relies on the elements starting at 0.
  for (double& element : tensor->data()) element += 1;
  return tensor;
}

NumericMatrixPtr genIdentity(const GeneratorShape& shape, const GeneratorParameters&) {
  // Must precede the reads of `shape[0]` and `shape[1]`.
  if (shape.size() != 2) raise(ErrorKind::ShapeError, "Error: identity() only support 2D matrix");
  if (shape[0] != shape[1])
    raise(ErrorKind::ShapeError, "Error: identity() only support squared matrix");
  const auto n = static_cast<int32_t>(shape[0]);
  NumericMatrixPtr tensor = makeZeroMatrix(shape);
  // Row k's diagonal lies at k * n + k: 0, 4 and 8 for n = 3. The 64-bit k keeps the product from
  // overflowing int32, as it would for n = 50000.
  for (int64_t k = 0; k < n; ++k) tensor->data()[static_cast<size_t>(k * (n + 1))] = 1.0;
  return tensor;
}

NumericMatrixPtr genRandom(const GeneratorShape& shape, const GeneratorParameters& parameters) {
  NumericMatrixPtr tensor = makeZeroMatrix(shape);
  double low = 0, high = 1;
  std::optional<uint32_t> seed;
  if (!parameters.empty()) {
    low = numberParameter(parameters, "l", "'l' param in uniform distribution should be numeric")
              .value_or(0);
    high = numberParameter(parameters, "u", "'u' param in uniform distribution should be numeric")
               .value_or(1);
    seed = seedParameter(parameters);
  }
  std::mt19937 engine = seededEngine(seed);
  for (double& element : tensor->data()) {
    checkStatementInterrupt();
    // With l = 2 and u = 5, a draw of 0.5 gives 3.5. The bounds are not ordered: u below l just
    // runs downwards.
    element = low + (high - low) * uniform(engine);
  }
  return tensor;
}

NumericMatrixPtr genNormal(const GeneratorShape& shape, const GeneratorParameters& parameters) {
  NumericMatrixPtr tensor = makeZeroMatrix(shape);
  double mu = 0, sigma = 1;
  std::optional<uint32_t> seed;
  if (!parameters.empty()) {
    mu = numberParameter(parameters, "mu", "mu param in normal distribution should be numeric")
             .value_or(0);
    sigma = numberParameter(parameters, "sigma",
                            "sigma param in normal distribution should be numeric")
                .value_or(1);
    seed = seedParameter(parameters);
  }
  std::mt19937 engine = seededEngine(seed);
  // Marsaglia's polar method: each pair gives two values, the second kept
  // for the next element.
  double reserved = 0;
  // Local to the call, so an odd element count drops the last spare value and nothing carries into
  // the next call.
  bool haveReserved = false;
  for (double& element : tensor->data()) {
    checkStatementInterrupt();
    double g;
    if (haveReserved) {
      g = reserved;
      haveReserved = false;
    } else {
      double u, v, s;
      // Redraws until (u, v) lies within the unit circle and off its centre, where log(s) / s has
      // no finite value. The number of engine draws per pair therefore varies.
      do {
        u = 2 * uniform(engine) - 1;
        v = 2 * uniform(engine) - 1;
        s = u * u + v * v;
      } while (s > 1 || s == 0);
      // s is in (0, 1], so the log is never positive and the root is real. For u = v = 0.5, s =
      // 0.5, f is about 1.665, and both values are about 0.833.
      const double f = std::sqrt(-2 * std::log(s) / s);
      g = u * f;
      reserved = v * f;
      haveReserved = true;
    }
    // With mu = 10 and sigma = 2, a g of 0.833 gives about 11.67; sigma = 0 makes every element
    // mu.
    element = mu + sigma * g;
  }
  return tensor;
}

}  // namespace core
