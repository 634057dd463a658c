// The tensor generators of the builtin function table: ones, zeros, normal,
// random and identity. Each returns a new tensor of the requested shape.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Forward.h"

namespace core {

using GeneratorShape = std::vector<uint64_t>;
using GeneratorParameters = std::map<std::string, std::string>;

// A tensor of the shape (one element for no dimensions), every element 0;
// MemoryError naming the shape when it cannot be had.
NumericMatrixPtr makeZeroMatrix(const GeneratorShape& shape);

NumericMatrixPtr genZeros(const GeneratorShape& shape, const GeneratorParameters& parameters);
NumericMatrixPtr genOnes(const GeneratorShape& shape, const GeneratorParameters& parameters);
// A square matrix with 1 on the diagonal; ShapeError for any other shape.
NumericMatrixPtr genIdentity(const GeneratorShape& shape, const GeneratorParameters& parameters);
// mu + sigma * g for standard normal g; parameters "mu", "sigma", "seed".
NumericMatrixPtr genNormal(const GeneratorShape& shape, const GeneratorParameters& parameters);
// l + (u - l) * r for uniform r in [0, 1); parameters "l", "u", "seed".
NumericMatrixPtr genRandom(const GeneratorShape& shape, const GeneratorParameters& parameters);

}  // namespace core
