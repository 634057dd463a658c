// core::RecordMap: the flat model store's records of one kind by name. The
// store makes its records here in blocks of a page each (no allocation per
// record); records made elsewhere can be entered too. A record is filed under its key(), the
// name it was made with. Names are found through a hash table of 32-bit
// handles; walks visit the records in name order (byte-wise), the order being
// worked out when a walk asks for it.
//
// Names fall into families by their stem (x@@ for x@@[1, 2], c_ for c_12),
// and each family keeps its greatest name in an order that compares runs of
// digits by their numbers. A name past its family's greatest is certainly
// new: families made in order (c_1, c_2, ... or x@@[1, 9], x@@[1, 10], ...)
// need no look into the table, and records join the table only when a name
// that may be present is looked for.
//
//   RecordMap<Var> vars;
//   VarPtr x = vars.create("x");          // or vars.enter(madeElsewhere)
//   for (const auto& [name, var] : vars) use(name, var);
//   VarPtr same = vars.get("x");          // empty when absent
//   auto mark = vars.mark();  ...  vars.dropSince(mark);  // the records made since are gone
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "algebra/NameOrder.h"
#include "values/ChunkPool.h"
#include "values/ChunkedVector.h"
#include "values/Exception.h"
#include "values/StatementJournal.h"

namespace core {

template <typename Record>
class RecordMap {
 public:
  using Ptr = std::shared_ptr<Record>;
  // What a walk yields: the name and a shared pointer to the record.
  struct value_type {
    const std::string& first;
    Ptr second;
  };

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using difference_type = std::ptrdiff_t;
    using value_type = RecordMap::value_type;
    using reference = value_type;
    using pointer = const value_type*;

    const_iterator(const RecordMap* map, size_t at) : map_(map), at_(at) {}
    value_type operator*() const { return map_->item(map_->sorted_[at_]); }
    pointer operator->() const {
      current_.emplace(**this);
      return &*current_;
    }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }

   private:
    const RecordMap* map_;
    size_t at_;
    mutable std::optional<value_type> current_;
  };

  // A map whose families' changes by statements `journal` notes (none: not noted).
  explicit RecordMap(StatementJournal* journal = nullptr) : journal_(journal) {}
  RecordMap(const RecordMap&) = delete;
  RecordMap& operator=(const RecordMap&) = delete;
  ~RecordMap() {
    // Newest blocks first: records refer to older ones (definitions), so no
    // block is released from inside another's release.
    while (!blocks_.empty()) blocks_.pop_back();
  }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // The record of that name, made in the map's blocks when there is none;
  // `made` tells which.
  Ptr obtain(const std::string& name, bool& made) {
    const uint32_t hash = hashOf(name);
    if (noteStem(name)) {
      const uint32_t found = lookUp(name, hash);
      if (found != kNone) {
        made = false;
        return share(found);
      }
    }
    made = true;
    if (arenaCount_ >= kForeign) raise(ErrorKind::RuntimeError, "too many records of one kind");
    if (arenaCount_ == blocks_.size() * kBlockSize)
      blocks_.push_back(std::allocate_shared<Block>(PageAllocator<Block>()));
    Block& block = *blocks_.back();
    new (block.slot(block.count)) Record(name);
    ++block.count;
    const uint32_t handle = arenaCount_++;
    arenaHashes_.push_back(hash);
    ++count_;
    return share(handle);
  }
  // A new record made in the map's blocks; the name must not be present.
  Ptr create(const std::string& name) {
    bool made = false;
    return obtain(name, made);
  }
  // Enters a record made elsewhere under its name, which must not be present.
  void enter(Ptr record) {
    if (foreign_.size() >= kForeign) raise(ErrorKind::RuntimeError, "too many records of one kind");
    chunk_pool::roomForOneMore(foreign_);
    chunk_pool::roomForOneMore(foreignHashes_);
    noteStem(record->key());
    foreignHashes_.push_back(hashOf(record->key()));
    foreign_.push_back(std::move(record));
    ++count_;
  }

  // The record of that name, or empty.
  Ptr get(std::string_view name) const {
    const uint32_t handle = findHandle(name);
    return handle == kNone ? Ptr{} : share(handle);
  }
  Record* find(std::string_view name) const {
    const uint32_t handle = findHandle(name);
    return handle == kNone ? nullptr : recordOf(handle);
  }
  bool contains(std::string_view name) const { return findHandle(name) != kNone; }
  size_t count(std::string_view name) const { return contains(name) ? 1 : 0; }
  // std::out_of_range when absent.
  Ptr at(std::string_view name) const {
    Ptr record = get(name);
    if (!record) throw std::out_of_range("no record named " + std::string(name));
    return record;
  }

  const_iterator begin() const {
    sortNames();
    return const_iterator(this, 0);
  }
  const_iterator end() const { return const_iterator(this, count_); }

  // The records in name order by position, without shared pointers: a view
  // that stays valid until a record is added.
  class Ordered {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using difference_type = std::ptrdiff_t;
      using value_type = const Record*;
      using pointer = const Record* const*;
      using reference = const Record*;

      iterator(const RecordMap* map, size_t at) : map_(map), at_(at) {}
      const Record* operator*() const { return map_->recordOf(map_->sorted_[at_]); }
      iterator& operator++() {
        ++at_;
        return *this;
      }
      bool operator==(const iterator& other) const { return at_ == other.at_; }

     private:
      const RecordMap* map_;
      size_t at_;
    };

    explicit Ordered(const RecordMap& map) : map_(&map) { map.sortNames(); }
    size_t size() const { return map_->count_; }
    bool empty() const { return map_->count_ == 0; }
    const Record* operator[](size_t k) const { return map_->recordOf(map_->sorted_[k]); }
    iterator begin() const { return iterator(map_, 0); }
    iterator end() const { return iterator(map_, map_->count_); }

   private:
    const RecordMap* map_;
  };
  Ordered inNameOrder() const { return Ordered(*this); }

  // Calls f(Record&) on every record, in no particular order.
  template <typename F>
  void forEach(F&& f) const {
    for (uint32_t h = 0; h < arenaCount_; ++h) f(*recordOf(h));
    for (const Ptr& record : foreign_) f(*record);
  }

  // The records there are at a moment: those made or entered later can be
  // dropped again.
  struct Mark {
    uint32_t made = 0;
    size_t entered = 0;
    size_t families = 0;
  };
  Mark mark() const { return {arenaCount_, foreign_.size(), familiesInOrder_.size()}; }
  // Calls f(Record&) on every record made here since `mark`, newest first.
  template <typename F>
  void forEachMadeSince(const Mark& mark, F&& f) const {
    for (uint32_t h = arenaCount_; h-- > mark.made;) f(*recordOf(h));
  }
  // Drops the records made or entered since `mark`, newest first; the names
  // they took are free again, and walks and lookups are as they were.
  void dropSince(const Mark& mark) noexcept {
    if (arenaCount_ <= mark.made && foreign_.size() <= mark.entered) return;
    unplaceSince(mark);
    unsortSince(mark);
    while (arenaCount_ > mark.made) {
      Block& block = *blocks_.back();
      block.at(--block.count)->~Record();
      --arenaCount_;
      if (block.count == 0) blocks_.pop_back();
    }
    arenaHashes_.shrinkTo(arenaCount_);
    while (foreign_.size() > mark.entered) foreign_.pop_back();
    foreignHashes_.resize(foreign_.size());
    count_ = arenaCount_ + foreign_.size();
    lastFamily_ = nullptr;
    while (familiesInOrder_.size() > mark.families) {
      greatestOfStem_.erase(familiesInOrder_.back()->first);
      familiesInOrder_.pop_back();
    }
  }

 private:
  // A block fills one of chunk_pool's pages, beside its shared-pointer count.
  static constexpr uint32_t kBlockSize =
      static_cast<uint32_t>((chunk_pool::kPageBytes - 128) / sizeof(Record));
  // A handle names a record: below kForeign one made here, else entry
  // (handle - kForeign) of foreign_. A table slot holds handle + 1 in its
  // low kHandleBits bits and a few bits of the name's hash above them, so
  // most probes that meet another name need not read that record.
  static constexpr uint32_t kHandleBits = 27;
  static constexpr uint32_t kForeign = 1u << (kHandleBits - 1);
  static constexpr uint32_t kHandleMask = (1u << kHandleBits) - 1;
  static constexpr uint32_t kNone = ~0u;

  struct Block {
    // The storage is left uninitialized: records are built in it one by one.
    Block() {}
    alignas(Record) std::byte storage[kBlockSize * sizeof(Record)];
    uint32_t count = 0;
    void* slot(uint32_t i) { return storage + i * sizeof(Record); }
    Record* at(uint32_t i) { return std::launder(static_cast<Record*>(slot(i))); }
    ~Block() {
      for (uint32_t i = count; i-- > 0;) at(i)->~Record();
    }
  };

  Record* recordOf(uint32_t handle) const {
    if (handle >= kForeign) return foreign_[handle - kForeign].get();
    return blocks_[handle / kBlockSize]->at(handle % kBlockSize);
  }
  Ptr share(uint32_t handle) const {
    if (handle >= kForeign) return foreign_[handle - kForeign];
    const std::shared_ptr<Block>& block = blocks_[handle / kBlockSize];
    return Ptr(block, block->at(handle % kBlockSize));
  }
  value_type item(uint32_t handle) const {
    return value_type{recordOf(handle)->key(), share(handle)};
  }

  // 32-bit FNV-1a, mixed so that names differing in their last characters
  // spread: the low bits choose the slot, the top five the tag.
  static uint32_t hashOf(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    return h;
  }

  static uint32_t slotOf(uint32_t handle, uint32_t hash) {
    return (handle + 1) | ((hash >> 27) << kHandleBits);
  }
  static uint32_t handleOf(uint32_t slot) { return (slot & kHandleMask) - 1; }

  // The family of a name: up to "@@" when the name has a symbol name
  // before it, else the name without its last digits.
  static std::string_view stemOf(std::string_view name) {
    const size_t at = name.find("@@");
    if (at != std::string_view::npos && at > 0) return name.substr(0, at + 2);
    size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    return name.substr(0, end);
  }
  // A strict total order on names that compares runs of digits by their
  // numbers (leading zeros only break ties): x@@[1, 9] before x@@[1, 10].
  // The first byte where the names differ decides at once, unless it lies in
  // runs of digits with a leading zero.
  static bool digitsAwareLess(std::string_view a, std::string_view b) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto byteLess = [&](size_t d) {
      if (d == a.size()) return d < b.size();
      if (d == b.size()) return false;
      return static_cast<unsigned char>(a[d]) < static_cast<unsigned char>(b[d]);
    };
    const size_t n = std::min(a.size(), b.size());
    size_t d = 0;
    while (d < n && a[d] == b[d]) ++d;
    size_t s = d;
    while (s > 0 && isDigit(a[s - 1])) --s;
    const bool inRuns =
        s < d || (d < n && isDigit(a[d]) && isDigit(b[d]));
    if (!inRuns) return byteLess(d);
    size_t ea = s;
    while (ea < a.size() && isDigit(a[ea])) ++ea;
    size_t eb = s;
    while (eb < b.size() && isDigit(b[eb])) ++eb;
    const size_t la = ea - s;
    const size_t lb = eb - s;
    if ((a[s] == '0' && la > 1) || (b[s] == '0' && lb > 1)) return digitsAwareLessInFull(a, b);
    if (la != lb) return la < lb;
    const int c = a.substr(s, la).compare(b.substr(s, lb));
    return c != 0 ? c < 0 : byteLess(ea);
  }
  // digitsAwareLess, run by run from the start.
  static bool digitsAwareLessInFull(std::string_view a, std::string_view b) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    int tie = 0;
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
      if (isDigit(a[i]) && isDigit(b[j])) {
        size_t ai = i;
        size_t bj = j;
        while (i < a.size() && isDigit(a[i])) ++i;
        while (j < b.size() && isDigit(b[j])) ++j;
        std::string_view x = a.substr(ai, i - ai);
        std::string_view y = b.substr(bj, j - bj);
        if (tie == 0 && x != y) tie = x < y ? -1 : 1;
        while (x.size() > 1 && x[0] == '0') x.remove_prefix(1);
        while (y.size() > 1 && y[0] == '0') y.remove_prefix(1);
        if (x.size() != y.size()) return x.size() < y.size();
        if (x != y) return x < y;
        continue;
      }
      const auto ca = static_cast<unsigned char>(a[i]);
      const auto cb = static_cast<unsigned char>(b[j]);
      if (ca != cb) return ca < cb;
      ++i;
      ++j;
    }
    if (i < a.size() || j < b.size()) return j < b.size();
    return tie < 0;
  }
  // A family of names: the rest of its greatest name after the stem, and
  // the mark of the journal's note of it.
  struct Family {
    std::string greatest;
    JournalMark mark;
  };
  using FamilyEntry = std::pair<const std::string, Family>;
  // A family's greatest name as the running statement found it. (A family
  // the statement made goes when its records are dropped.)
  struct GreatestBefore {
    using Object = FamilyEntry;
    mutable std::string greatest;
    static JournalMark& markOf(FamilyEntry& family) { return family.second.mark; }
    void undo(FamilyEntry& family) const noexcept { family.second.greatest.swap(greatest); }
  };

  // Records the name with its family; answers whether a record may have it
  // already (the name does not pass the family's greatest).
  bool noteStem(std::string_view name) {
    const std::string_view stem = stemOf(name);
    const std::string_view rest = name.substr(stem.size());
    // Names of one family mostly come one after another.
    if (!lastFamily_ || lastFamily_->first != stem) {
      auto at = greatestOfStem_.find(stem);
      if (at == greatestOfStem_.end()) {
        chunk_pool::roomForOneMore(familiesInOrder_);
        lastFamily_ = &*greatestOfStem_.emplace(std::string(stem), Family{std::string(rest), {}}).first;
        familiesInOrder_.push_back(lastFamily_);
        return false;
      }
      lastFamily_ = &*at;
    }
    if (!restLess(lastFamily_->second.greatest, rest)) return true;
    if (journal_)
      journal_->noteOnce(*lastFamily_, [&] { return GreatestBefore{lastFamily_->second.greatest}; });
    lastFamily_->second.greatest.assign(rest);
    return false;
  }
  // Whether a record may have that name.
  bool mayHave(std::string_view name) const {
    const std::string_view stem = stemOf(name);
    auto at = greatestOfStem_.find(stem);
    return at != greatestOfStem_.end() &&
           !restLess(at->second.greatest, name.substr(stem.size()));
  }
  // digitsAwareLess, at once for rests that are one run of digits without
  // leading zeros (the counters of row names).
  static bool restLess(std::string_view a, std::string_view b) {
    if (isPlainNumber(a) && isPlainNumber(b))
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    return digitsAwareLess(a, b);
  }
  static bool isPlainNumber(std::string_view text) {
    if (text.empty() || (text[0] == '0' && text.size() > 1)) return false;
    for (char c : text)
      if (c < '0' || c > '9') return false;
    return true;
  }

  // Open addressing with linear probing; 0 marks an empty slot. Answers the
  // handle of `name`, or kNone.
  uint32_t probe(std::string_view name, uint32_t hash) const {
    const size_t mask = table_.size() - 1;
    const uint32_t tag = slotOf(0, hash) & ~kHandleMask;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const uint32_t slot = table_[at];
      if (slot == 0) return kNone;
      if ((slot & ~kHandleMask) == tag && recordOf(handleOf(slot))->key() == name)
        return handleOf(slot);
    }
  }
  // The table with every record, then the probe.
  uint32_t lookUp(std::string_view name, uint32_t hash) const {
    placeAll();
    return table_.empty() ? kNone : probe(name, hash);
  }
  uint32_t findHandle(std::string_view name) const {
    if (!mayHave(name)) return kNone;
    return lookUp(name, hashOf(name));
  }
  // Places the records made since the last lookup; the table stays at most half full.
  void placeAll() const {
    if (placedArena_ == arenaCount_ && placedForeign_ == foreign_.size()) return;
    const size_t placed = arenaCount_ + foreign_.size();
    if (placed * 2 > table_.size()) {
      size_t size = std::max<size_t>(16, table_.size());
      while (placed * 2 > size) size *= 2;
      grow(size);
    }
    for (; placedArena_ < arenaCount_; ++placedArena_) placeHandle(placedArena_);
    for (; placedForeign_ < foreign_.size(); ++placedForeign_)
      placeHandle(static_cast<uint32_t>(placedForeign_) | kForeign);
  }
  // Record hashes are kept, so that growing reads no record.
  uint32_t storedHash(uint32_t handle) const {
    return handle >= kForeign ? foreignHashes_[handle - kForeign] : arenaHashes_[handle];
  }
  void placeHandle(uint32_t handle) const {
    const size_t mask = table_.size() - 1;
    const uint32_t hash = storedHash(handle);
    size_t at = hash & mask;
    while (table_[at] != 0) at = (at + 1) & mask;
    table_[at] = slotOf(handle, hash);
  }
  void grow(size_t size) const {
    std::vector<uint32_t> old = std::move(table_);
    table_.assign(size, 0);
    for (uint32_t slot : old)
      if (slot != 0) placeHandle(handleOf(slot));
  }
  static bool madeSince(uint32_t handle, const Mark& mark) {
    return handle >= kForeign ? handle - kForeign >= mark.entered : handle >= mark.made;
  }
  // Takes the records made or entered since `mark` out of the table. Many of
  // them: the table is made again when a lookup next needs it.
  void unplaceSince(const Mark& mark) noexcept {
    const size_t made = placedArena_ > mark.made ? placedArena_ - mark.made : 0;
    const size_t entered = placedForeign_ > mark.entered ? placedForeign_ - mark.entered : 0;
    if (made + entered == 0) return;
    if ((made + entered) * 4 > placedArena_ + placedForeign_) {
      // The room goes back too: the statement that grew it may have failed
      // for lack of memory.
      std::vector<uint32_t>().swap(table_);
      placedArena_ = 0;
      placedForeign_ = 0;
      return;
    }
    for (uint32_t h = mark.made; h < placedArena_; ++h) unplaceHandle(h);
    for (size_t f = mark.entered; f < placedForeign_; ++f)
      unplaceHandle(static_cast<uint32_t>(f) | kForeign);
    placedArena_ = std::min(placedArena_, mark.made);
    placedForeign_ = std::min(placedForeign_, mark.entered);
  }
  // Deletion from linear probing: the slots after the freed one that would
  // no longer be found move back into it.
  void unplaceHandle(uint32_t handle) const noexcept {
    const size_t mask = table_.size() - 1;
    size_t at = storedHash(handle) & mask;
    while (handleOf(table_[at]) != handle) at = (at + 1) & mask;
    for (size_t next = (at + 1) & mask; table_[next] != 0; next = (next + 1) & mask) {
      const size_t home = storedHash(handleOf(table_[next])) & mask;
      const bool stays = at <= next ? (home > at && home <= next) : (home > at || home <= next);
      if (stays) continue;
      table_[at] = table_[next];
      at = next;
    }
    table_[at] = 0;
  }
  // Takes the records made or entered since `mark` out of the name order.
  void unsortSince(const Mark& mark) noexcept {
    if (sortedArena_ <= mark.made && sortedForeign_ <= mark.entered) return;
    std::erase_if(sorted_, [&](uint32_t handle) { return madeSince(handle, mark); });
    if (sorted_.capacity() > 4 * sorted_.size()) {
      try {
        std::vector<uint32_t>(sorted_).swap(sorted_);
      } catch (const std::bad_alloc&) {
      }
    }
    sortedArena_ = std::min(sortedArena_, mark.made);
    sortedForeign_ = std::min(sortedForeign_, mark.entered);
  }

  // Brings the name order up to date: the records made since the last walk
  // are sorted and merged in.
  void sortNames() const {
    if (sorted_.size() == count_) return;
    const size_t known = sorted_.size();
    sorted_.reserve(count_);
    for (uint32_t h = sortedArena_; h < arenaCount_; ++h) sorted_.push_back(h);
    for (auto f = static_cast<uint32_t>(sortedForeign_); f < foreign_.size(); ++f)
      sorted_.push_back(f + kForeign);
    sortedArena_ = arenaCount_;
    sortedForeign_ = foreign_.size();
    auto byName = [this](uint32_t a, uint32_t b) {
      return recordOf(a)->key() < recordOf(b)->key();
    };
    sortByName(sorted_.begin() + static_cast<std::ptrdiff_t>(known), sorted_.end(),
               [this](uint32_t h) { return std::string_view(recordOf(h)->key()); });
    std::inplace_merge(sorted_.begin(), sorted_.begin() + static_cast<std::ptrdiff_t>(known),
                       sorted_.end(), byName);
  }

  std::vector<std::shared_ptr<Block>> blocks_;
  std::vector<Ptr> foreign_;
  struct StemHash {
    using is_transparent = void;
    size_t operator()(std::string_view stem) const { return std::hash<std::string_view>{}(stem); }
  };
  std::unordered_map<std::string, Family, StemHash, std::equal_to<>> greatestOfStem_;
  // The family noted last (elements of an unordered map stay where they are).
  FamilyEntry* lastFamily_ = nullptr;
  StatementJournal* journal_;
  // The families in the order they were made, so that those made since a
  // mark can go.
  std::vector<FamilyEntry*> familiesInOrder_;
  mutable std::vector<uint32_t> table_;
  // The records [0, placedArena_) made here and [0, placedForeign_) entered
  // are in the table.
  mutable uint32_t placedArena_ = 0;
  mutable size_t placedForeign_ = 0;
  ChunkedVector<uint32_t> arenaHashes_;
  std::vector<uint32_t> foreignHashes_;
  uint32_t arenaCount_ = 0;
  size_t count_ = 0;
  mutable std::vector<uint32_t> sorted_;
  mutable uint32_t sortedArena_ = 0;
  mutable size_t sortedForeign_ = 0;
};

}  // namespace core
