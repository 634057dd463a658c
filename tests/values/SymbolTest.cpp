/*
 * Tests how a symbol stores entries, finds them again by key, and turns them into texts and suffix
 * values. The comparison tests give the same keys in the same order to two symbols: one that may
 * answer from member positions, a set's index or a key grid, and a plain reference of entry
 * objects whose answers are the expected ones. Values count up in order of addition, so a wrong
 * value shows which entry was picked. Queries mix keys that were added with near misses such as a
 * rounding step, a negative zero or a wrong number of components.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

#include "TestSupport.h"
#include "algebra/Shape.h"
#include "algebra/Var.h"
#include "sets/SetList.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/InterruptScope.h"
#include "values/List.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

// Builds a key of number components only; tests that need a text component build their tuple by
// hand.
TuplePtr key(std::initializer_list<double> values) {
  auto tuple = std::make_shared<Tuple>();
  for (double v : values) tuple->push_back(makeElem(v));
  return tuple;
}

// The name is fixed as "p", which the expected texts further down spell out. A shape is not taken
// here: tests that need one call setShape afterwards.
SymbolPtr symbol(SymbolKind kind, SetPtr indexSet = nullptr, EntryPtr defaultEntry = nullptr) {
  return std::make_shared<Symbol>("p", kind, std::move(indexSet), 0, std::move(defaultEntry));
}

// The kind is settled once: the number entry turns None into Numb, and the text entry after it is
// still taken but leaves the kind alone.
TEST(SymbolTest, FirstEntryGivesAKindlessSymbolItsKind) {
  SymbolPtr p = symbol(SymbolKind::None);
  p->addEntry(makeEntry(key({1}), 1.0));
  EXPECT_EQ(p->kind(), static_cast<int32_t>(SymbolKind::Numb));
  p->addEntry(makeEntry(key({2}), std::string("s")));
  EXPECT_EQ(p->kind(), static_cast<int32_t>(SymbolKind::Numb));
  EXPECT_EQ(p->entryCount(), 2);
}

TEST(SymbolTest, FindEntryWithDefault) {
  // The default entry has a null key, since it answers for many keys and belongs to none.
  EntryPtr fallback = makeEntry(nullptr, 0.0);
  SymbolPtr p = symbol(SymbolKind::Numb, std::make_shared<SetRange>(1, 3, 1), fallback);
  EntryPtr one = makeEntry(key({1}), 10.0);
  p->addEntry(one);
  p->addEntry(makeEntry(key({2}), 20.0));
  EXPECT_EQ(p->findEntry(key({1})), one);
  // 3 lies in the range 1 to 3 but has no entry of its own, so the default answers; 4 lies outside
  // the range, so nothing does.
  EXPECT_EQ(p->findEntry(key({3})), fallback);
  EXPECT_EQ(p->findEntry(key({4})), nullptr);
  EXPECT_EQ(p->findEntry(key({3, 1})), nullptr);  // wrong size: no default
  EXPECT_EQ(symbol(SymbolKind::Numb)->findEntry(key({1})), nullptr);
}

TEST(SymbolTest, ColumnVectorVariableWidensOneComponentKeys) {
  // With shape (5, 1) the second component can only be 0, so for these kinds the key (3) finds the
  // entry stored under (3, 0).
  for (SymbolKind kind : {SymbolKind::Var, SymbolKind::VarSolved, SymbolKind::MatrixVarSolved}) {
    SymbolPtr x = symbol(kind);
    x->setShape(std::make_shared<Shape>(std::vector<int64_t>{5, 1}));
    EntryPtr e = makeEntry(key({3, 0}), 1.0);
    x->addEntry(e);
    EXPECT_EQ(x->findEntry(key({3})), e);
    EXPECT_EQ(x->findEntry(key({3, 0})), e);
  }
  // Same shape and same entry, but this kind does not widen keys: (3) stays a key of the wrong
  // size and finds nothing.
  SymbolPtr m = symbol(SymbolKind::MatrixVar);
  m->setShape(std::make_shared<Shape>(std::vector<int64_t>{5, 1}));
  m->addEntry(makeEntry(key({3, 0}), 1.0));
  EXPECT_EQ(m->findEntry(key({3})), nullptr);
}

TEST(SymbolTest, LookupsStayCorrectAsTheIndexGrows) {
  SymbolPtr p = symbol(SymbolKind::Numb);
  const int n = 20000;
  for (int i = 0; i < n; ++i) p->addEntry(makeEntry(key({double(i), double(i % 7)}), double(i)));
  // Steps of 13 share no factor with 7, so the sampled keys run through all seven values of the
  // second component.
  for (int i = 0; i < n; i += 13)
    ASSERT_EQ(p->findEntry(key({double(i), double(i % 7)}))->asNumber(), i);
  // The entry whose first component is 1 was added as (1, 1), since 1 % 7 is 1, so (1, 2) must
  // miss although both numbers occur in other keys.
  EXPECT_EQ(p->findEntry(key({1, 2})), nullptr);
  // Rebuilding must lose nothing and must not reorder: the last key, (19999, 0), is still found
  // and the first entry is still the one added first.
  p->rebuildIndex();
  EXPECT_EQ(p->findEntry(key({19999, 19999 % 7}))->asNumber(), 19999);
  EXPECT_EQ(p->entries().front()->asNumber(), 0);  // order of addition kept
}

// Over ranges an entry is found at its member's position; every answer must
// be the hash index's: the same symbol without an index set gives it.
TEST(SymbolTest, MemberPositionsAnswerAsTheIndexDoes) {
  // Sixteen members: 0 to 3 on the first axis, and -2, 0, 2, 4 on the second, which varies
  // fastest.
  auto members = [] {
    return std::make_shared<SetProd>(std::make_shared<SetRange>(0, 3, 1),
                                     std::make_shared<SetRange>(-2, 4, 2));
  };
  auto made = [&](bool reversed) {
    auto positional = std::make_shared<Symbol>("p", SymbolKind::Numb, members(), 12, nullptr);
    auto hashed = std::make_shared<Symbol>("p", SymbolKind::Numb, nullptr, 12, nullptr);
    std::vector<TuplePtr> keys;
    for (double i = 0; i <= 3; ++i)
      for (double j = -2; j <= 4; j += 2) keys.push_back(key({i, j}));
    // Only the sixteen members are reversed; the repeated key and the outsider are added last
    // either way. Reversed, an entry's place no longer equals its member's position, so an answer
    // computed from the member alone would be wrong.
    if (reversed) std::reverse(keys.begin(), keys.end());
    keys.push_back(key({1, 2}));  // a second entry for (1, 2)
    keys.push_back(key({7, 2}));  // not a member
    double value = 0;
    for (const TuplePtr& k : keys) {
      positional->addEntry(makeEntry(k, value));
      // The value is raised only here, after both symbols have taken the entry, so the two hold
      // equal values and each value is the entry's position.
      hashed->addEntry(makeEntry(k, value++));
    }
    return std::make_pair(positional, hashed);
  };
  // Besides members: negative zeros, which equal 0; 1 on the second axis, between two steps of the
  // range; 1.0000000000000002, the next double above 1; numbers far outside; and keys of one and
  // three components.
  const std::vector<std::vector<double>> queries = {
      {0, -2}, {3, 4}, {1, 2}, {2, 0}, {7, 2}, {-0.0, 0}, {0, -0.0}, {1, 1}, {4, 0},
      {1.0000000000000002, 2}, {1, 2.5}, {1e12, 2}, {-1, -2}, {2}, {1, 2, 3}};
  for (bool reversed : {false, true}) {
    auto [positional, hashed] = made(reversed);
    for (const std::vector<double>& q : queries) {
      Tuple k;
      for (double v : q) k.push_back(makeElem(v));
      const EntryPtr expected = hashed->findEntry(k);
      // Values start at 0, so -1 can stand for "not found" without being mistaken for an entry.
      EXPECT_EQ(positional->findEntry(k) ? positional->findEntry(k)->asNumber() : -1.0,
                expected ? expected->asNumber() : -1.0)
          << k.toString(1, false) << (reversed ? " reversed" : "");
    }
  }
  auto [positional, hashed] = made(false);
  const double member[] = {2, 0};
  // Four members per first component: 2 * 4 for the rows before, plus 1 because 0 comes second
  // among -2, 0, 2, 4, gives 9.
  ASSERT_EQ(positional->positionAtMember(member, 2), 9);
  EXPECT_EQ(positional->numberAt(9), 9.0);
  const double outside[] = {2, 1};
  EXPECT_EQ(positional->positionAtMember(outside, 2), -1);
  EXPECT_FALSE(positional->variableAtMember(member, 2));  // entries of numbers

  // A new index set over the same entries: positions follow it.
  positional->setIndexSet(std::make_shared<SetProd>(std::make_shared<SetRange>(0, 1, 1),
                                                    std::make_shared<SetRange>(-2, 4, 2)));
  const double second[] = {1, -2};
  // The new set has rows 0 and 1 only, still four wide, so (1, -2) is at 1 * 4 + 0 = 4.
  ASSERT_EQ(positional->positionAtMember(second, 2), 4);
  EXPECT_EQ(positional->numberAt(4), 4.0);
  // (2, 0) is no longer a member, so it has no member position, yet its entry stays in the symbol
  // and a lookup by key still finds it.
  EXPECT_EQ(positional->positionAtMember(member, 2), -1);
  EXPECT_EQ(positional->findEntry(key({2, 0}))->asNumber(), 9.0);
}

// Over a list set, entries that follow its members are found through the
// set's own index; every answer must be the hash index's, whether the entries
// follow the members all the way, stop following partway or fall short, are
// numbers by value or entry objects, and while entries are still being added.
// Symbols over one set share its index.
TEST(SymbolTest, ListedMembersAnswerAsTheIndexDoes) {
  // Both a very short and a longer list are tried; in each, numbers and texts alternate: 0, "k0",
  // 0.1, "k1" for size 4.
  for (int size : {4, 40}) {
    std::vector<ElemPtr> elems;
    for (int i = 0; i < size / 2; ++i) {
      elems.push_back(makeElem(double(i) / 10));
      elems.push_back(makeElem("k" + std::to_string(i)));
    }
    auto members = std::make_shared<List>();
    for (const ElemPtr& e : elems) members->append(List::kElem, e);
    const SetPtr indexSet = std::make_shared<SetList>(nullptr, *members, kKeepDuplicates);
    std::vector<TuplePtr> inOrder;
    for (const ElemPtr& e : elems) inOrder.push_back(std::make_shared<Tuple>(std::vector{e}));
    std::vector<TuplePtr> broken = inOrder;
    // The first entry still follows the members, but the second does not: for size 4 the keys run
    // 0, "k1", 0.1, "k0". An index that trusted the order after one match would go wrong here.
    std::swap(broken[1], broken.back());
    const std::vector<TuplePtr> shortOf(inOrder.begin(), inOrder.begin() + size / 2);
    std::vector<TuplePtr> queries = inOrder;
    // 0.1 + 0.2 is 0.30000000000000004, not the member 0.3 of the longer list, so nearness must
    // not count as a match.
    queries.push_back(key({0.1 + 0.2}));
    queries.push_back(key({-0.0}));
    queries.push_back(std::make_shared<Tuple>(std::vector{makeElem(std::string("k"))}));
    // The first component is a member on its own, but the key has one component too many.
    queries.push_back(key({0.1, 0}));
    for (const auto& keys : {inOrder, broken, shortOf}) {
      for (bool byValue : {true, false}) {
        auto listed = std::make_shared<Symbol>("p", SymbolKind::Numb, indexSet, 0, nullptr);
        auto hashed = std::make_shared<Symbol>("p", SymbolKind::Numb, nullptr, 0, nullptr);
        for (size_t n = 0; n < keys.size(); ++n) {
          // Text keys go in as entry objects even in this round, so one symbol gets both forms by
          // turns and has to keep its positions across the change.
          if (byValue && keys[n]->get(0)->isNumber()) {
            listed->addNumber(keys[n], double(n));
          } else {
            listed->addEntry(makeEntry(keys[n], double(n)));
          }
          hashed->addEntry(makeEntry(keys[n], double(n)));
          // Looked up while the entries come in, as a repeat check does.
          ASSERT_EQ(listed->ownEntryPosition(*keys[n]), int64_t(n));
          // With keys in member order, this query is the member due next, so the set's index knows
          // it while the symbol has no entry for it yet. Answering from the set alone would report
          // an entry too early.
          ASSERT_EQ(listed->ownEntryPosition(*queries[n + 1 < queries.size() ? n + 1 : 0]),
                    hashed->ownEntryPosition(*queries[n + 1 < queries.size() ? n + 1 : 0]));
        }
        for (const TuplePtr& q : queries)
          EXPECT_EQ(listed->entryPosition(*q), hashed->entryPosition(*q))
              << size << " " << q->toString(1, true);
      }
    }
  }
}

// Entries whose first keys run through a grid of whole numbers are found at
// their positions; every answer must be the hash index's: the same entries
// as objects, which never look for a grid, give it.
TEST(SymbolTest, KeyGridsAnswerAsTheIndexDoes) {
  // In each grid case the run comes first and the exceptions after it: 5 to 9 form a run, then 7
  // comes again and 100 lies outside. The rows cut short end at (2, 11), one key before the third
  // row is full.
  const struct {
    const char* name;
    std::vector<std::vector<double>> keys;
  } cases[] = {
      {"a run, a key again, one outside", {{5}, {6}, {7}, {8}, {9}, {7}, {100}}},
      {"a run down by threes", {{30}, {27}, {24}, {21}, {18}, {-0.0}}},
      {"rows cut short",
       {{0, 10}, {0, 11}, {0, 12}, {1, 10}, {1, 11}, {1, 12}, {2, 10}, {2, 11}, {0, 10}, {9, 9}}},
      {"three axes", {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 0, 1}}},
      {"no grid", {{0.5}, {1.5}, {2.5}, {0.5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto byValue = std::make_shared<Symbol>("p", SymbolKind::Numb, nullptr, 0, nullptr);
    auto objects = std::make_shared<Symbol>("p", SymbolKind::Numb, nullptr, 0, nullptr);
    for (size_t n = 0; n < c.keys.size(); ++n) {
      auto k = std::make_shared<Tuple>();
      for (double v : c.keys[n]) k->push_back(makeElem(v));
      // The value is the order of addition, so it equals the entry's position in both symbols.
      byValue->addNumber(k, static_cast<double>(n));
      objects->addEntry(makeEntry(k, static_cast<double>(n)));
    }
    std::vector<std::vector<double>> queries = c.keys;
    for (const std::vector<double>& k : c.keys) {
      // The smallest nudge turns 1 into the next double and 0 into a tiny number, but is lost in
      // rounding at 5, which then simply asks for the key again. Taking 1 away may land on a
      // neighbouring key, as 6 becomes 5.
      for (double nudge : {0.5, 2.220446049250313e-16, -1.0}) {
        std::vector<double> near = k;
        near.back() += nudge;
        queries.push_back(near);
      }
      // Drops the last component; for keys of one component this leaves the empty key, which must
      // be answered too.
      queries.push_back(std::vector<double>(k.begin(), k.end() - 1));
    }
    queries.push_back({-0.0});
    queries.push_back({1.0000000000000002, 10});
    for (const std::vector<double>& q : queries) {
      Tuple k;
      for (double v : q) k.push_back(makeElem(v));
      const int64_t expected = objects->entryPosition(k);
      EXPECT_EQ(byValue->entryPosition(k), expected) << k.toString(1, false);
      const int64_t atOnce = byValue->positionAtMember(q.data(), q.size());
      // A negative answer only says that no position is known at once, as may happen for an entry
      // outside the grid, so it is not compared; an answer that is given must be right.
      if (atOnce >= 0) {
        EXPECT_EQ(atOnce, expected) << k.toString(1, false);
      }
    }
    const std::vector<double>& first = c.keys.front();
    // Keeps the check above from passing merely because no position was ever given: where there is
    // a grid its first key is at 0, and only the keys starting at 0.5 have none.
    EXPECT_EQ(byValue->positionAtMember(first.data(), first.size()), first[0] == 0.5 ? -1 : 0);
  }
}

// The grid is looked for again once the entries have doubled, and then holds
// the entries added since.
TEST(SymbolTest, KeyGridsGrowWithTheEntries) {
  auto p = std::make_shared<Symbol>("p", SymbolKind::Numb, nullptr, 0, nullptr);
  for (double i = 0; i < 4; ++i) p->addNumber(key({i}), i);
  const double fourth[] = {3};
  // Asked while there are only four entries, so that the sixteen added next come after a first
  // lookup; key 19 must then be found at 19 all the same.
  EXPECT_EQ(p->positionAtMember(fourth, 1), 3);
  for (double i = 4; i < 20; ++i) p->addNumber(key({i}), i);
  const double last[] = {19};
  EXPECT_EQ(p->positionAtMember(last, 1), 19);
  EXPECT_EQ(p->findEntry(key({19}))->asNumber(), 19);
}

// Entries added by value keep no entry objects; every lookup, position, key,
// text and entry made from them must be what the same entries added as
// objects give: keys that are the members in order, keys out of order, a key
// entered twice, keys outside the index set, then a key that is not a number.
TEST(SymbolTest, EntriesByValueAnswerAsEntryObjectsDo) {
  // Nine members, three to a row: (1, 0), (1, 2), (1, 4), then the rows of 2 and 3.
  auto members = [] {
    return std::make_shared<SetProd>(std::make_shared<SetRange>(1, 3, 1),
                                     std::make_shared<SetRange>(0, 4, 2));
  };
  std::vector<TuplePtr> keys;
  for (double i = 1; i <= 3; ++i)
    for (double j = 0; j <= 4; j += 2) keys.push_back(key({i, j}));
  const size_t inOrder = keys.size();
  // First added at position 4, now again at 9. From here on the entries no longer match the
  // members one for one, so a key can't be worked out from its position alone.
  keys.push_back(key({2, 2}));    // again
  keys.push_back(key({9, 0}));    // not a member
  keys.push_back(key({1, -0.0}));  // the member (1, 0)
  keys.push_back(key({3, 4}));
  const std::vector<std::vector<double>> queries = {
      {1, 0}, {3, 4}, {2, 2}, {9, 0}, {1, -0.0}, {-0.0, 0}, {1, 1}, {4, 0}, {2}, {1, 2, 3}};
  // Stops after the first row, after all nine members, and after the four irregular keys, so the
  // symbols are compared in each of these states.
  for (size_t stop : {size_t{3}, inOrder, keys.size()}) {
    auto byValue = std::make_shared<Symbol>("p", SymbolKind::Numb, members(), 0, nullptr);
    auto objects = std::make_shared<Symbol>("p", SymbolKind::Numb, members(), 0, nullptr);
    for (size_t n = 0; n < stop; ++n) {
      // The offset of 10 keeps values apart from positions: the entry at 4 holds 14, so handing
      // back a position as a value would show.
      byValue->addNumber(keys[n], 10.0 + static_cast<double>(n));
      objects->addEntry(makeEntry(keys[n], 10.0 + static_cast<double>(n)));
    }
    ASSERT_EQ(byValue->entryCount(), objects->entryCount());
    for (const std::vector<double>& q : queries) {
      Tuple k;
      for (double v : q) k.push_back(makeElem(v));
      const int64_t position = objects->entryPosition(k);
      EXPECT_EQ(byValue->entryPosition(k), position) << k.toString(1, false) << " of " << stop;
      // The member position is asked only for keys with as many components as the index set has
      // axes.
      if (q.size() == 2) {
        EXPECT_EQ(byValue->positionAtMember(q.data(), 2), objects->positionAtMember(q.data(), 2))
            << k.toString(1, false) << " of " << stop;
      }
    }
    for (int64_t n = 0; n < byValue->entryCount(); ++n) {
      // Keys and entries are asked for by position here, where the symbol filled by value has no
      // stored entry objects to hand out.
      EXPECT_TRUE(byValue->keyAt(n)->equals(*objects->keyAt(n))) << n;
      EXPECT_EQ(byValue->entryAt(n)->toString(1), objects->entryAt(n)->toString(1)) << n;
      EXPECT_EQ(byValue->numberAt(n), objects->numberAt(n)) << n;
    }
    EXPECT_EQ(byValue->toString(1), objects->toString(1));
  }

  // A key of another kind turns the symbol into entry objects; what it held stays.
  auto mixed = std::make_shared<Symbol>("p", SymbolKind::None, members(), 0, nullptr);
  // Starts without a kind, so this also shows that adding by value sets the kind as adding an
  // entry does.
  mixed->addNumber(keys[0], 1.0);
  mixed->addNumber(keys[1], 2.0);
  mixed->addNumber(std::make_shared<Tuple>(std::vector<ElemPtr>{makeElem(std::string("a"))}), 3.0);
  EXPECT_EQ(mixed->kind(), static_cast<int32_t>(SymbolKind::Numb));
  EXPECT_EQ(mixed->findEntry(*keys[1])->asNumber(), 2.0);
  EXPECT_EQ(mixed->entryAt(2)->key().toString(1, true), "[\"a\"]");
  // The entries hold numbers, so asking for a variable throws instead of giving a null one.
  EXPECT_THROW(mixed->variableAt(0), std::bad_variant_access);
}

// A variable added by value reads its index tuple through the symbol's keys,
// also once the symbol is gone.
TEST(SymbolTest, VariablesKeepTheirKeysBeyondTheSymbol) {
  VarPtr inOrder = std::make_shared<Var>("x@@[2, 1]");
  VarPtr stored = std::make_shared<Var>("x@@[7, 7]");
  {
    // The symbol lives only in this block, while the two variables are also held outside it and
    // are read again after it ends.
    auto x = std::make_shared<Symbol>("x", SymbolKind::Var,
                                      std::make_shared<SetProd>(std::make_shared<SetRange>(1, 2, 1),
                                                                std::make_shared<SetRange>(1, 1, 1)),
                                      0, nullptr);
    x->addVariable(key({1, 1}), std::make_shared<Var>("x@@[1, 1]"));
    x->addVariable(key({2, 1}), inOrder);
    // (7, 7) is outside the index set {1, 2} x {1}, so its key can't be derived from a member's
    // position as (2, 1) can, being the second member.
    x->addVariable(key({7, 7}), stored);
    EXPECT_EQ(x->variableAt(1), inOrder);
    const double member[] = {2, 1};
    ASSERT_NE(x->variableAtMember(member, 2), nullptr);
    EXPECT_EQ(*x->variableAtMember(member, 2), inOrder);
    EXPECT_EQ(x->findEntry(*key({7, 7}))->asVar(), stored);
  }
  // The symbol's last owner here is gone, so the index tuples have to come from something the
  // variables themselves keep alive.
  ASSERT_TRUE(inOrder->hasIndexTuple());
  EXPECT_EQ(inOrder->indexTuple()->toString(1, false), "[2, 1]");
  EXPECT_EQ(stored->indexTuple()->toString(1, false), "[7, 7]");
  EXPECT_EQ(stored->displayName(), "x[7, 7]");
}

TEST(SymbolTest, Suffixes) {
  SymbolPtr matrix = symbol(SymbolKind::MatrixNumb);
  matrix->setShape(std::make_shared<Shape>(std::vector<int64_t>{3, 4}));
  SymbolPtr plain = symbol(SymbolKind::Numb);
  for (int i = 0; i < 5; ++i) plain->addEntry(makeEntry(key({double(i)}), 1.0));
  // The matrix has no entries: its count of 12 comes from the shape, 3 * 4. The plain symbol has
  // no shape and counts as one row of its five entries.
  struct {
    SymbolPtr symbol;
    const char* suffix;
    SuffixValue expected;
  } cases[] = {{matrix, "row", 3.0},    {matrix, "col", 4.0},
               {matrix, "count", 12.0}, {matrix, "shape", std::string("(3, 4)")},
               {plain, "row", 1.0},     {plain, "col", 5.0},
               {plain, "count", 5.0},   {plain, "shape", std::string("(1, 5)")}};
  for (const auto& c : cases) EXPECT_EQ(c.symbol->suffix(c.suffix), c.expected) << c.suffix;

  // Three refusals are told apart: a known number suffix, a known text suffix, and a name that
  // symbols do not know at all.
  qarn_test::expectError([&] { plain->suffix("lb"); }, ErrorKind::NotImplementedError,
                         "unsupported number suffix for symbol");
  qarn_test::expectError([&] { plain->suffix("status"); }, ErrorKind::NotImplementedError,
                         "unsupported string suffix for symbol");
  for (const char* name : {"is_int", "nonsense"})
    qarn_test::expectError([&] { plain->suffix(name); }, ErrorKind::UnknownError,
                           "unknown suffix for symbol");
  SymbolPtr vector = symbol(SymbolKind::MatrixNumb);
  vector->setShape(std::make_shared<Shape>(std::vector<int64_t>{3}));
  EXPECT_EQ(vector->suffix("row"), SuffixValue(3.0));
  // A shape of one axis has a row count but no second extent to read, hence the range error.
  EXPECT_THROW(vector->suffix("col"), std::out_of_range);
}

TEST(SymbolTest, Texts) {
  SymbolPtr p = symbol(SymbolKind::Numb, std::make_shared<SetRange>(1, 2, 1));
  // Without entries the text ends in a line break after "Entries:"; with entries the last one has
  // no line break after it.
  EXPECT_EQ(p->toString(1), "Name  : p\nType  : Numb\nIndex : Range: |1|{1, 2}\nEntries:\n");
  p->addEntry(makeEntry(key({1}), 2.5));
  p->addEntry(makeEntry(key({2}), 3.0));
  EXPECT_EQ(
      p->toString(1),
      "Name  : p\nType  : Numb\nIndex : Range: |1|{1, 2}\nEntries:\n    [1] -> 2.5\n    [2] -> 3");
  // Level 0 gives the values alone; level 2 puts each key before its value, without brackets.
  EXPECT_EQ(p->toString(0), "2.5, 3");
  EXPECT_EQ(p->toString(2), "1: 2.5, 2: 3");

  SymbolPtr c = symbol(SymbolKind::Constraint);
  // A constraint symbol shows its number of entries where the number symbol above shows its index
  // set.
  EXPECT_EQ(c->toString(1), "Name  : p\nType  : Constraint\nCount : 0\nEntries:\n");
  EXPECT_EQ(symbolKindName(12), "Objective");
  EXPECT_EQ(symbolKindName(13), "Error");
}

// A Ctrl-C stops a long text as its chunks fill; a short text is made whole.
TEST(SymbolTest, ALongTextStopsAtAnInterrupt) {
  SymbolPtr p = symbol(SymbolKind::Numb);
  for (int i = 0; i < 100000; ++i) p->addEntry(makeEntry(key({double(i)}), double(i)));
  SymbolPtr q = symbol(SymbolKind::Numb);
  q->addEntry(makeEntry(key({1}), 2.5));
  // The scope has to be open before the stop is requested, since the request is aimed at
  // statements that are running.
  const InterruptScope statement(InterruptScope::Use::StopStatements);
  InterruptScope::stopRunningStatements();
  // The short text is made while the stop is already pending, and must not use it up: the long
  // text after it still has to throw.
  EXPECT_EQ(q->toString(1), "Name  : p\nType  : Numb\nIndex : \nEntries:\n    [1] -> 2.5");
  qarn_test::expectError([&] { p->toString(1); }, ErrorKind::InterruptedError,
                         "statement interrupted");
}

}  // namespace
}  // namespace core
