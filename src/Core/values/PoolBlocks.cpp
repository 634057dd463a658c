// Blocks mapped from the system at their alignment: twice the size is
// mapped, and what lies around the aligned block is unmapped at once.
#include "values/PoolBlocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "values/ChunkPool.h"

namespace core::chunk_pool {

void* mapBlock() {
  constexpr size_t kSpan = 2 * kBlockBytes;
  void* mapped = mmap(nullptr, kSpan, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t block = (start + kBlockBytes - 1) & ~(uintptr_t{kBlockBytes} - 1);
  if (block > start) munmap(mapped, block - start);
  const uintptr_t end = block + kBlockBytes;
  if (start + kSpan > end) munmap(reinterpret_cast<void*>(end), start + kSpan - end);
  preferHugePages(reinterpret_cast<void*>(block), kBlockBytes);
  return reinterpret_cast<void*>(block);
}

void unmapBlock(void* block) noexcept { munmap(block, kBlockBytes); }

}  // namespace core::chunk_pool
