// Entry points of the model writers that the flat model store's write switch
// calls; each writer (writers/, FlatText.cpp) defines its function.
#pragma once

#include <cstdint>
#include <string>

namespace core {

class AtomicFile;
class FlatModel;

// LP text; `code` is the writer code 0, 1, 3 or 4 (its name width).
void writeLp(FlatModel& model, AtomicFile& file, int32_t code, const std::string& comment);
void writeMps(FlatModel& model, AtomicFile& file, const std::string& comment);
// NL with header letter 'g' (binary 0) or 'b' (binary 1).
void writeNl(FlatModel& model, AtomicFile& file, const std::string& comment, int32_t binary);
// The flat text listing of the tensor side of the model.
void writeFlatText(AtomicFile& file, FlatModel& model);

}  // namespace core
