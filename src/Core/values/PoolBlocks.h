// The blocks that chunk_pool cuts its chunks and pages from: 2 MiB each,
// aligned to their size and mapped from the system on their own, so that a
// block given back leaves the process's address space whole.
#pragma once

#include <cstddef>

namespace core::chunk_pool {

inline constexpr size_t kBlockBytes = size_t{2} << 20;

// A new block, backed by huge pages where the system allows; std::bad_alloc
// when the system has no room for it.
void* mapBlock();
// Gives a block of mapBlock back to the system.
void unmapBlock(void* block) noexcept;

}  // namespace core::chunk_pool
