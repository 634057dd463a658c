// Sets and symbols at scale: building list and multi-column sets, iterating
// products and multi-column sets with and without fixed components, and
// looking entries up in symbols that grow from an unsized index.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "BenchSupport.h"
#include "sets/SetAlgebra.h"
#include "sets/SetList.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

using namespace core;

namespace {

// Serves as both the side of the product and the number of second-column values under each
// first-column value, so a multi-column set of n = 10000 has 10 first values with 1000 pairs each.
constexpr int64_t kSide = 1000;

// The watch is read here, after the caller's arguments have been evaluated, so work done inside an
// argument such as countMembers(...) falls within the printed time. The checksum is a count
// produced by that work, which lets a wrong result show beside its timing.
void report(const char* what, int64_t n, const qarn_bench::Stopwatch& watch, int64_t checksum) {
  std::printf("%-44s n=%-8lld %8.3f s  peak %7.1f MiB  (%lld)\n", what, static_cast<long long>(n),
              watch.seconds(), qarn_bench::peakMemoryMiB(), static_cast<long long>(checksum));
}

// Makes both stored pairs and selection patterns. In a pattern the free component is passed to
// makeElem as a string_view, while fixed ones are passed as std::string or double; keep those
// argument types when changing a caller.
TuplePtr pair(ElemPtr a, ElemPtr b) {
  return std::make_shared<Tuple>(std::vector<ElemPtr>{std::move(a), std::move(b)});
}

// The number appended to the prefix makes every element distinct, so a set built from the list has
// n members whichever duplicate policy is given.
ListPtr stringList(int64_t n, const char* prefix) {
  auto list = std::make_shared<List>();
  list->reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) list->append(List::kElem, makeElem(prefix + std::to_string(i)));
  return list;
}

// Visits the members that `pattern` selects; answers how many there were.
int64_t countMembers(const Set& set, const TuplePtr& pattern) {
  int64_t count = 0;
  // A null pattern selects without restriction, which is how the iterate-all case of the
  // multi-column set calls this.
  forEachMember(set, pattern, [&](const TuplePtr&) { ++count; });
  return count;
}

void listSet(int64_t n) {
  ListPtr list = stringList(n, "s");
  // Started after the list is filled, so creating the strings is left out and only building the
  // set is timed.
  qarn_bench::Stopwatch watch;
  SetPtr set = makeSetFromList(nullptr, list, kReportDuplicates);
  report("list set of strings (policy 2)", n, watch, set->count());
}

SetPtr multiSet(int64_t n) {
  auto list = std::make_shared<List>();
  list->reserve(static_cast<size_t>(n));
  // Quotient and remainder together identify i, so no pair repeats: i = 2345 gives ("a2", 345).
  for (int64_t i = 0; i < n; ++i)
    list->append(List::kTuple, pair(makeElem("a" + std::to_string(i / kSide)),
                                    makeElem(static_cast<double>(i % kSide))));
  qarn_bench::Stopwatch watch;
  SetPtr set = makeSetFromList(nullptr, list, kReportDuplicates);
  report("multi-column set of pairs (policy 2)", n, watch, set->count());
  // The set is handed back so that multiSetIteration runs on it without building it again.
  return set;
}

// Loops over the first column's values, iterating the members with that value
// fixed (first or second component) inside each loop.
void multiSetIteration(const SetPtr& set, int64_t n) {
  const std::string_view freeName = "i";
  qarn_bench::Stopwatch all;
  // The count is an argument, so the whole iteration is finished before report reads the watch.
  report("multi-column set: iterate all", n, all, countMembers(*set, nullptr));

  qarn_bench::Stopwatch outer;
  int64_t total = 0;
  // For n = 10000 this makes 10 passes that select 1000 members each; the total comes back to n
  // when n is a multiple of kSide. Building the pattern is part of each timed pass.
  for (int64_t a = 0; a < n / kSide; ++a)
    total += countMembers(*set, pair(makeElem("a" + std::to_string(a)), makeElem(freeName)));
  report("multi-column set: (fixed, free) per value", n, outer, total);

  qarn_bench::Stopwatch inner;
  total = 0;
  // The opposite shape: for n = 10000 there are 1000 passes selecting 10 members each, again n in
  // total. The test b < n matters only below kSide, where just n second values exist.
  for (int64_t b = 0; b < kSide && b < n; ++b)
    total += countMembers(*set, pair(makeElem(freeName), makeElem(static_cast<double>(b))));
  report("multi-column set: (free, fixed) per value", n, inner, total);
}

void productIteration() {
  ListPtr left = stringList(kSide, "l");
  ListPtr right = stringList(kSide, "r");
  // Both factor sets are built before any watch starts, so the three timings below cover iteration
  // alone.
  auto product = std::make_shared<SetProd>(makeSetFromList(nullptr, left, kDropDuplicates),
                                           makeSetFromList(nullptr, right, kDropDuplicates));
  const std::string_view freeName = "i";
  qarn_bench::Stopwatch free;
  report("1000 x 1000 product: iterate all", product->count(), free,
         countMembers(*product, pair(makeElem(freeName), makeElem(freeName))));

  qarn_bench::Stopwatch fixed;
  int64_t total = 0;
  // Each pass fixes one left value and meets 1000 right ones, so the expected total is 10^6, the
  // same as the full iteration.
  for (int64_t i = 0; i < kSide; ++i)
    total += countMembers(*product, pair(makeElem("l" + std::to_string(i)), makeElem(freeName)));
  report("1000 x 1000 product: 1000 x (fixed, free)", product->count(), fixed, total);

  qarn_bench::Stopwatch fixedRight;
  total = 0;
  for (int64_t i = 0; i < kSide; ++i)
    total += countMembers(*product, pair(makeElem(freeName), makeElem("r" + std::to_string(i))));
  report("1000 x 1000 product: 1000 x (free, fixed)", product->count(), fixedRight, total);
}

void symbolLookups(int64_t n, bool twoComponents) {
  std::vector<TuplePtr> keys;
  keys.reserve(static_cast<size_t>(n));
  // Keys are made ahead of both watches so that neither timing includes them. With two components,
  // i = 2345 gives ("k2", 345); with one, the number itself.
  for (int64_t i = 0; i < n; ++i) {
    auto key = std::make_shared<Tuple>();
    if (twoComponents) {
      key->push_back(makeElem("k" + std::to_string(i / kSide)));
      key->push_back(makeElem(static_cast<double>(i % kSide)));
    } else {
      key->push_back(makeElem(static_cast<double>(i)));
    }
    keys.push_back(std::move(key));
  }
  qarn_bench::Stopwatch fill;
  Symbol symbol("p", SymbolKind::Numb, nullptr, 0, nullptr);  // unsized: the index must grow
  // The timing includes makeEntry as well as the insertion and the growth of the index.
  for (int64_t i = 0; i < n; ++i)
    symbol.addEntry(makeEntry(keys[static_cast<size_t>(i)], double(i)));
  report(twoComponents ? "symbol: add entries, 2-component keys"
                       : "symbol: add entries, 1-component keys",
         n, fill, symbol.entryCount());

  qarn_bench::Stopwatch lookup;
  int64_t found = 0;
  // Searches with the same tuples that the entries were made from, in insertion order, so found
  // should equal n; a null result adds 0.
  for (int64_t i = 0; i < n; ++i) found += symbol.findEntry(keys[static_cast<size_t>(i)]) ? 1 : 0;
  report(
      twoComponents ? "symbol: findEntry, 2-component keys" : "symbol: findEntry, 1-component keys",
      n, lookup, found);
}

}  // namespace

int main() {
  productIteration();
  for (int64_t n : {10000, 100000, 1000000}) {
    listSet(n);
    // The set lives until the end of the round, so its memory is still held while the symbols are
    // measured.
    SetPtr multi = multiSet(n);
    multiSetIteration(multi, n);
    symbolLookups(n, false);
    symbolLookups(n, true);
  }
  return 0;
}
