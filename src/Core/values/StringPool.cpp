// The interning string pool: texts are copied, NUL-terminated, into blocks
// that never move and are found again through an open-addressing table of
// views, so the scanner can pool every name token it reads.
#include "values/StringPool.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "values/ChunkPool.h"
#include "values/Immortal.h"

namespace core {

namespace {

class InternedTexts {
 public:
  std::string_view intern(std::string_view text) {
    const size_t hash = std::hash<std::string_view>{}(text);
    std::lock_guard<std::mutex> lock(mutex_);
    if ((count_ + 1) * 2 > slots_.size()) grow();
    size_t at = hash & (slots_.size() - 1);
    for (; slots_[at].text; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.hash == hash && std::string_view(slot.text, slot.length) == text)
        return {slot.text, slot.length};
    }
    slots_[at] = Slot{copy(text), text.size(), hash};
    ++count_;
    return {slots_[at].text, text.size()};
  }

  size_t count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }

 private:
  static constexpr size_t kBlockBytes = size_t{64} << 10;

  struct Slot {
    const char* text = nullptr;
    size_t length = 0;
    size_t hash = 0;
  };

  // Doubles the table; a failure leaves it as it was.
  void grow() {
    std::vector<Slot> larger(std::max<size_t>(64, slots_.size() * 2));
    for (const Slot& slot : slots_) {
      if (!slot.text) continue;
      size_t at = slot.hash & (larger.size() - 1);
      while (larger[at].text) at = (at + 1) & (larger.size() - 1);
      larger[at] = slot;
    }
    slots_.swap(larger);
  }

  // The text and a NUL in the current block; a long text gets a block of its own.
  const char* copy(std::string_view text) {
    const size_t bytes = text.size() + 1;
    char* stored = nullptr;
    if (bytes > kBlockBytes / 4) {
      stored = newBlock(bytes);
    } else {
      if (bytes > left_) {
        free_ = newBlock(kBlockBytes);
        left_ = kBlockBytes;
      }
      stored = free_;
      free_ += bytes;
      left_ -= bytes;
    }
    std::copy(text.begin(), text.end(), stored);
    stored[text.size()] = '\0';
    return stored;
  }

  char* newBlock(size_t bytes) {
    chunk_pool::roomForOneMore(blocks_);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    return blocks_.back().get();
  }

  std::mutex mutex_;
  std::vector<Slot> slots_;
  size_t count_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  size_t left_ = 0;
};

InternedTexts& pool() {
  static Immortal<InternedTexts> texts;
  return *texts;
}

}  // namespace

std::string_view poolString(std::string_view text) { return pool().intern(text); }

size_t pooledStringCount() { return pool().count(); }

}  // namespace core
