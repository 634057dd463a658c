// Chunk pools: one free list per chunk size and thread, blocks shared by all
// threads and kept until the process ends.
#include "values/ChunkPool.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "values/AddressSanitizer.h"

namespace core::chunk_pool {

#if defined(QARN_ADDRESS_SANITIZER)

void* take(size_t bytes) { return ::operator new(bytes); }
void give(void* chunk, size_t /*bytes*/) noexcept { ::operator delete(chunk); }
void* takePage() { return ::operator new(kPageBytes); }
void givePage(void* page) noexcept { ::operator delete(page); }

#else

namespace {

constexpr size_t kClasses = kLargest / kGranule;
// Blocks span one 2 MiB huge page: millions of small objects then take a few
// hundred page faults instead of one per 4 KiB.
constexpr size_t kBlockBytes = size_t{2} << 20;

struct FreeChunk {
  FreeChunk* next;
};

// The blocks stay reachable from here until the process ends.
std::mutex blocksMutex;
std::vector<void*>& blocks() {
  static auto* held = new std::vector<void*>();
  return *held;
}

void* newBlock() {
  void* block = ::operator new(kBlockBytes, std::align_val_t{kBlockBytes});
  madvise(block, kBlockBytes, MADV_HUGEPAGE);  // only advice: refused, the block is used as it is
  std::lock_guard<std::mutex> lock(blocksMutex);
  blocks().push_back(block);
  return block;
}

// Per thread: the free list of each size class and the block being carved.
struct ThreadPools {
  FreeChunk* free[kClasses] = {};
  std::byte* carve = nullptr;
  size_t carveLeft = 0;
};
thread_local ThreadPools pools;

size_t classOf(size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }

}  // namespace

void* take(size_t bytes) {
  const size_t k = classOf(bytes);
  if (FreeChunk* chunk = pools.free[k]) {
    pools.free[k] = chunk->next;
    return chunk;
  }
  const size_t size = (k + 1) * kGranule;
  if (pools.carveLeft < size) {
    pools.carve = static_cast<std::byte*>(newBlock());
    pools.carveLeft = kBlockBytes;
  }
  void* chunk = pools.carve;
  pools.carve += size;
  pools.carveLeft -= size;
  return chunk;
}

void give(void* chunk, size_t bytes) noexcept {
  const size_t k = classOf(bytes);
  auto* freed = static_cast<FreeChunk*>(chunk);
  freed->next = pools.free[k];
  pools.free[k] = freed;
}

namespace {

// Pages given back, and the block being cut into pages.
std::mutex pagesMutex;
FreeChunk* freePages = nullptr;
std::byte* pageCarve = nullptr;
size_t pagesLeft = 0;

}  // namespace

void* takePage() {
  std::lock_guard<std::mutex> lock(pagesMutex);
  if (FreeChunk* page = freePages) {
    freePages = page->next;
    return page;
  }
  if (pagesLeft == 0) {
    pageCarve = static_cast<std::byte*>(newBlock());
    pagesLeft = kBlockBytes / kPageBytes;
  }
  void* page = pageCarve;
  pageCarve += kPageBytes;
  --pagesLeft;
  return page;
}

void givePage(void* page) noexcept {
  std::lock_guard<std::mutex> lock(pagesMutex);
  auto* freed = static_cast<FreeChunk*>(page);
  freed->next = freePages;
  freePages = freed;
}

#endif

}  // namespace core::chunk_pool
