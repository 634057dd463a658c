// Sets from lists and the set algebra: each operation iterates its operands
// once, tests members with indexOf and builds a new set from what qualified.
#include "sets/SetAlgebra.h"

#include <stdexcept>

#include <fmt/format.h>

#include "values/OrderedOutput.h"
#include "values/WarningSink.h"
#include "sets/SetList.h"
#include "sets/SetMulti.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Exception.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/Tuple.h"

namespace core {

SetPtr makeSetFromList(WarningSink* warnings, const ListPtr& list, int32_t policy) {
  if (!list || list->empty()) throw std::runtime_error("");
  // The first item decides: elements and one-component tuples or keys make a
  // list set, wider tuples or keys a multi-column set.
  const ListItem& first = list->front();
  const Tuple* tuple = nullptr;
  if (const auto* held = std::get_if<TuplePtr>(&first))
    tuple = held->get();
  else if (const auto* entry = std::get_if<EntryPtr>(&first))
    tuple = &(*entry)->key();
  if (tuple && tuple->size() != 1) return std::make_shared<SetMulti>(warnings, *list, policy);
  return std::make_shared<SetList>(warnings, *list, policy);
}

namespace {

// Collects the qualifying members of the combining operations into the set
// they make, with `policy` for duplicates. One-component members go straight
// into a list set, as makeSetFromList would put them there, without a list
// of tuples in between: a stop finds half as much to let go, and no list
// that copies millions of members as it grows. Wider members make a list
// first, for a multi-column set.
class MemberCollector {
 public:
  MemberCollector(WarningSink* warnings, int32_t policy) : warnings_(warnings), policy_(policy) {}

  void add(const TuplePtr& member) {
    if (!list_ && !oneColumn_ && member->size() == 1)
      oneColumn_ = std::make_shared<SetList>(0, 0);
    if (oneColumn_) return addToOneColumn(*member);
    if (!list_) {
      list_ = std::make_shared<List>();
      list_->listKind = List::kTuple;
    }
    list_->push_back(member);
    list_->pushKind(List::kTuple);
  }

  // The set of the collected members, or an empty set of `emptyDim`.
  SetPtr build(int32_t emptyDim) const {
    if (oneColumn_) return oneColumn_;
    if (!list_) return std::make_shared<SetEmpty>(emptyDim);
    return makeSetFromList(warnings_, list_, policy_);
  }

 private:
  void addToOneColumn(const Tuple& member) {
    oneColumn_->addListMember(warnings_, firstKeyComponent(member.elems()), added_++, policy_);
  }

  WarningSink* warnings_;
  int32_t policy_;
  std::shared_ptr<SetList> oneColumn_;
  size_t added_ = 0;
  ListPtr list_;
};

bool belongsTo(const Tuple& member, const Set& set) {
  return member.size() == static_cast<size_t>(set.dim()) && set.indexOf(member, 0) != -1;
}

// Adds the members of `from` that do (wanted = true) or do not belong to `other`.
void collectMembers(MemberCollector& collector, const Set& from, const Set* other, bool wanted) {
  forEachMember(from, TuplePtr{}, [&](const TuplePtr& member) {
    if (!other || belongsTo(*member, *other) == wanted) collector.add(member);
  });
}

int32_t resultDim(const SetPtr& a, const SetPtr& b) {
  return a->kind() == SetKind::Empty ? b->dim() : a->dim();
}

}  // namespace

SetPtr setUnion(WarningSink* warnings, const SetPtr& a, const SetPtr& b) {
  MemberCollector collector(warnings, kKeepDuplicates);
  collectMembers(collector, *a, nullptr, true);
  collectMembers(collector, *b, a.get(), false);
  return collector.build(resultDim(a, b));
}

SetPtr setIntersection(WarningSink* warnings, const SetPtr& a, const SetPtr& b) {
  MemberCollector collector(warnings, kKeepDuplicates);
  collectMembers(collector, *a, b.get(), true);
  return collector.build(resultDim(a, b));
}

SetPtr setMinus(WarningSink* warnings, const SetPtr& a, const SetPtr& b) {
  MemberCollector collector(warnings, kKeepDuplicates);
  collectMembers(collector, *a, b.get(), false);
  return collector.build(resultDim(a, b));
}

SetPtr setSymmetricDifference(WarningSink* warnings, const SetPtr& a, const SetPtr& b) {
  MemberCollector collector(warnings, kKeepDuplicates);
  collectMembers(collector, *a, b.get(), false);
  collectMembers(collector, *b, a.get(), false);
  return collector.build(resultDim(a, b));
}

SetPtr setProject(WarningSink* warnings, const SetPtr& set, const Tuple& numbers) {
  std::vector<int32_t> indexes;
  indexes.reserve(numbers.size());
  for (size_t j = 0; j < numbers.size(); ++j) {
    std::optional<int32_t> number = truncToInt32(numbers[j]->asNumber());
    if (!number || *number < 1 || *number > set->dim())
      raise(ErrorKind::IndexError, "illegal index {}, set has only dimension {}",
            numbers[j]->toString(false), set->dim());
    indexes.push_back(*number - 1);
  }
  MemberCollector collector(warnings, kDropDuplicates);
  forEachMember(*set, TuplePtr{}, [&](const TuplePtr& member) {
    auto projected = std::make_shared<Tuple>();
    projected->reserve(indexes.size());
    for (int32_t index : indexes)
      projected->push_back(makeElem(*(*member)[static_cast<size_t>(index)]));
    collector.add(projected);
  });
  return collector.build(static_cast<int32_t>(indexes.size()));
}

bool setIsSubset(WarningSink* warnings, const SetPtr& a, const SetPtr& b) {
  if (a->count() == 0) return true;
  if (a->dim() != b->dim()) {
    if (warnings && warnings->shouldReport(165)) {
      writeToStderr(fmt::format("Warning: comparison of different dimension sets.\n{}\n{}\n",
                                a->toString(1), b->toString(1)));
    }
    return false;
  }
  if (b->count() < a->count()) return false;
  bool subset = true;
  SetIteratorPtr it = a->begin(TuplePtr{});
  SetIteratorPtr stop = a->end(TuplePtr{});
  for (; subset && !(*it == *stop); it->next()) {
    const TuplePtr& member = it->peek();
    if (!member) break;
    subset = belongsTo(*member, *b);
  }
  return subset;
}

bool setIsProperSubset(WarningSink* warnings, const SetPtr& a, const SetPtr& b) {
  return a->count() < b->count() && setIsSubset(warnings, a, b);
}

bool setEquals(WarningSink* warnings, const SetPtr& a, const SetPtr& b) {
  return a->count() == b->count() && setIsSubset(warnings, a, b);
}

// ---------------------------------------------------------------------------
// Subsets of a given size

namespace {

// C(n, k), or -1 when it exceeds `limit`.
int64_t binomialUpTo(int64_t n, int64_t k, int64_t limit) {
  if (k < 0 || k > n) return 0;
  k = std::min(k, n - k);
  __int128 value = 1;
  for (int64_t i = 1; i <= k; ++i) {
    value = value * (n - k + i) / i;  // exact: a product of i consecutive numbers over i!
    if (value > limit) return -1;
  }
  return static_cast<int64_t>(value);
}

void appendSubsetEntry(ListPtr& output, const SetPtr& subset, int64_t& counter) {
  auto key = std::make_shared<Tuple>();
  key->push_back(makeElem(static_cast<double>(counter++)));
  EntryPtr entry = makeEntry(key, subset);
  if (!output) {
    output = std::make_shared<List>();
    output->listKind = List::kEntry;
  }
  output->append(List::kEntry, entry);
}

// Refuses an enumeration that would build more than the limits allow.
void checkSubsetSize(const Set& set, uint32_t k, int64_t counter) {
  const int64_t n = set.count();
  if (k == 0) {
    // The power set: 2^n subsets with n * 2^(n-1) members in all.
    const bool tooMany = n >= 62 || (int64_t{1} << n) > kMaxSubsetCount ||
                         (n > 0 && n * (int64_t{1} << (n - 1)) > kMaxSubsetMembers);
    if (tooMany)
      raise(ErrorKind::MemoryError,
            "power set of a set of {} members is too large to build (more than {} subsets or {} "
            "members)",
            n, kMaxSubsetCount, kMaxSubsetMembers);
    return;
  }
  const int64_t subsets = binomialUpTo(n, k, kMaxSubsetCount);
  const bool tooMany = subsets < 0 || counter + subsets > kMaxSubsetCount ||
                       subsets * static_cast<int64_t>(k) > kMaxSubsetMembers;
  if (tooMany)
    raise(ErrorKind::MemoryError,
          "subsets of size {} of a set of {} members are too many to build (more than {} subsets "
          "or {} members)",
          k, n, kMaxSubsetCount, kMaxSubsetMembers);
}

}  // namespace

ListPtr& setSubsets(WarningSink* warnings, const SetPtr& set, uint32_t k, ListPtr& output,
                    int64_t& counter) {
  checkSubsetSize(*set, k, counter);
  if (k == 0) {
    output.reset();
    appendSubsetEntry(output, std::make_shared<SetEmpty>(set->dim()), counter);
    return output;
  }
  const int64_t n = set->count();
  if (static_cast<int64_t>(k) > n) return output;
  // p[0] > p[1] > ... > p[k-1]; p[0] moves fastest.
  std::vector<int64_t> p(k);
  for (uint32_t i = 0; i < k; ++i) p[i] = k - 1 - i;
  for (;;) {
    auto members = std::make_shared<List>();
    members->listKind = List::kTuple;
    for (int64_t position : p) {
      members->push_back(set->memberAt(position));
      members->pushKind(List::kTuple);
    }
    appendSubsetEntry(output, makeSetFromList(warnings, members, kKeepDuplicates), counter);
    // Next combination: the first depth that can still move advances and the
    // depths before it restart just above it.
    uint32_t d = 0;
    while (d < k && ++p[d] == n - static_cast<int64_t>(d)) ++d;
    if (d == k) break;
    while (d-- > 0) p[d] = p[d + 1] + 1;
  }
  return output;
}

}  // namespace core
