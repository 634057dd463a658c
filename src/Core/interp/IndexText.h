// Text of a shape or index vector for messages and dumps, and the stream mode
// of an output-file mode word.
#pragma once

#include <cstdint>
#include <ios>
#include <string>
#include <vector>

namespace core {

// "(3,4)" for {3, 4}, "(5)" for {5}, "()" for no elements.
std::string indexTupleToString(const std::vector<uint64_t>& indices);

// "a" -> app, "r" -> in, "w" -> out; std::runtime_error "undefined mode <text>" otherwise.
std::ios_base::openmode parseOpenMode(const std::string& mode);

}  // namespace core
