// chunk_pool's pages: cut from blocks of their own, shared by all threads
// under one lock. Each block counts the pages it has out; once none is, the
// block goes back to the system, but for a few kept to serve again, so that
// the memory a large statement let go (one that failed, say) is there for
// whatever comes next, not only for more pages.
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "values/ChunkPool.h"
#include "values/PoolBlocks.h"

namespace core::chunk_pool {

#if defined(QARN_ADDRESS_SANITIZER)

void* takePage() { return ::operator new(kPageBytes); }
void givePage(void* page) noexcept { ::operator delete(page); }

#else

namespace {

constexpr uint32_t kPagesPerBlock = kBlockBytes / kPageBytes;
// Blocks with no page out that are kept, not given back.
constexpr size_t kKeptEmptyBlocks = 4;

struct FreePage {
  FreePage* next;
};

struct PageBlock {
  std::byte* base;
  FreePage* free = nullptr;  // its pages given back
  uint32_t carved = 0;       // pages cut from its start
  uint32_t out = 0;          // pages taken and not given back
  // In the list of blocks with a page to take, while it has one.
  PageBlock* previous = nullptr;
  PageBlock* next = nullptr;

  bool hasRoom() const { return free || carved < kPagesPerBlock; }
};

class PagePool {
 public:
  void* take() {
    std::lock_guard<std::mutex> lock(mutex_);
    PageBlock* block = withRoom_ ? withRoom_ : newBlock();
    void* page;
    if (block->free) {
      page = block->free;
      block->free = block->free->next;
    } else {
      page = block->base + size_t{block->carved++} * kPageBytes;
    }
    if (block->out++ == 0) --emptyBlocks_;
    if (!block->hasRoom()) unlist(*block);
    return page;
  }

  void give(void* page) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto base = reinterpret_cast<uintptr_t>(page) & ~(uintptr_t{kBlockBytes} - 1);
    PageBlock& block = *blocks_.find(base)->second;
    if (!block.hasRoom()) list(block);
    auto* freed = static_cast<FreePage*>(page);
    freed->next = block.free;
    block.free = freed;
    if (--block.out > 0) return;
    if (emptyBlocks_ < kKeptEmptyBlocks) {
      ++emptyBlocks_;
      return;
    }
    unlist(block);
    unmapBlock(block.base);
    blocks_.erase(base);
  }

 private:
  PageBlock* newBlock() {
    auto block = std::make_unique<PageBlock>();
    const auto base = reinterpret_cast<uintptr_t>(block->base = static_cast<std::byte*>(mapBlock()));
    PageBlock* made;
    try {
      made = blocks_.emplace(base, std::move(block)).first->second.get();
    } catch (...) {
      unmapBlock(reinterpret_cast<void*>(base));
      throw;
    }
    ++emptyBlocks_;
    list(*made);
    return made;
  }

  // Blocks that gained room go first: those taken from most stay in use,
  // and the others may empty and go back.
  void list(PageBlock& block) noexcept {
    block.previous = nullptr;
    block.next = withRoom_;
    if (withRoom_) withRoom_->previous = &block;
    withRoom_ = &block;
  }
  void unlist(PageBlock& block) noexcept {
    if (block.previous)
      block.previous->next = block.next;
    else
      withRoom_ = block.next;
    if (block.next) block.next->previous = block.previous;
  }

  std::mutex mutex_;
  std::unordered_map<uintptr_t, std::unique_ptr<PageBlock>> blocks_;
  PageBlock* withRoom_ = nullptr;
  size_t emptyBlocks_ = 0;
};

// Made on first use and never destroyed: pages may be given back while the
// process exits.
PagePool& pagePool() {
  static auto* pool = new PagePool();
  return *pool;
}

}  // namespace

void* takePage() { return pagePool().take(); }
void givePage(void* page) noexcept { pagePool().give(page); }

#endif

}  // namespace core::chunk_pool
