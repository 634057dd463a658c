/*
 * Checks entries, which pair an optional key tuple with one value: a number, a text, a set or a
 * model record. The value's type and the print mode together decide the text, so most tests
 * compare toString with an expected string or with the record's own text. The rest fix how an
 * entry takes over its key and what happens when its value is replaced.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "algebra/BoundKind.h"
#include "algebra/Cons.h"
#include "algebra/Obj.h"
#include "algebra/Var.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/Numbers.h"
#include "values/Tuple.h"

namespace core {
namespace {

TuplePtr key(std::vector<ElemPtr> elems) { return std::make_shared<Tuple>(std::move(elems)); }
// Wrapping in std::string picks that kind of text element, so that keys built here compare equal
// to each other.
ElemPtr text(const char* s) { return makeElem(std::string(s)); }

TEST(EntryTest, TextsInEachMode) {
  // Mode 0 prints the value alone. Mode 1 puts the bracketed key and an arrow before it and quotes
  // texts; mode 2 uses a colon, no quotes, and no brackets around a single element. Without a key
  // just the value is left. Numbers differ too: 1e-7 is "0" in mode 0 but "1e-07" in mode 1.
  struct {
    EntryPtr entry;
    int32_t mode;
    std::string expected;
  } cases[] = {
      {makeEntry(nullptr, 2.5), 1, "2.5"},
      {makeEntry(nullptr, 2.5), 0, "2.5"},
      {makeEntry(key({makeElem(1.0), text("a")}), 3.0), 1, "[1, \"a\"] -> 3"},
      {makeEntry(key({makeElem(1.0), text("a")}), 3.0), 2, "[1, a]: 3"},
      {makeEntry(key({makeElem(7.0)}), 3.0), 1, "[7] -> 3"},
      {makeEntry(key({makeElem(7.0)}), 3.0), 2, "7: 3"},
      {makeEntry(nullptr, 100.0), 0, "100"},
      {makeEntry(nullptr, 1e-7), 0, "0"},
      {makeEntry(nullptr, 1e-7), 1, "1e-07"},
      {makeEntry(nullptr, 0.1), 0, "0.1"},
      {makeEntry(nullptr, -2.5), 4, "-2.5"},
      {makeEntry(nullptr, kInfinity), 0, "inf"},
      {makeEntry(nullptr, -kInfinity), 1, "-inf"},
      // Texts are shown as stored: escapes stay unresolved.
      {makeEntry(key({makeElem(1.0)}), std::string("a\\n")), 1, "[1] -> \"a\\n\""},
      {makeEntry(key({makeElem(1.0)}), std::string("a\\n")), 0, "a\\n"},
      {makeEntry(nullptr, SetPtr(std::make_shared<SetRange>(1, 2, 1))), 0, "Range: |1|{1, 2}"},
      {makeEntry(key({text("s")}), SetPtr(std::make_shared<SetRange>(1, 2, 1))), 2,
       "s: Range: |1|{1, 2}"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.entry->toString(c.mode), c.expected) << c.expected;
}

TEST(EntryTest, RecordEntriesPrintThroughTheirRecords) {
  auto x = std::make_shared<Var>("x");
  EntryPtr var = makeEntry(key({makeElem(1.0)}), x);
  EXPECT_EQ(var->type(), 6);
  EXPECT_EQ(var->toString(1), "[1] -> " + x->toString(1));
  EXPECT_EQ(var->toString(0), x->toString(0));

  auto aux = std::make_shared<Var>("@@aux_1");
  aux->setVarClass(kAuxiliary);
  // An auxiliary variable prints without its key even in mode 1, unlike the plain variable above.
  EXPECT_EQ(makeEntry(key({text("aux_1")}), aux)->toString(1), aux->toString(1));

  auto c = std::make_shared<Cons>("c");
  EntryPtr cons = makeEntry(key({makeElem(2.0)}), c);
  EXPECT_EQ(cons->type(), 11);
  EXPECT_EQ(cons->toString(0), c->toString());
  // A constraint's own text takes no mode; the entry only adds the key before it.
  EXPECT_EQ(cons->toString(2), "2: " + c->toString());

  auto o = std::make_shared<Obj>("o");
  EntryPtr obj = makeEntry(nullptr, o);
  EXPECT_EQ(obj->type(), 12);
  // An objective is printed in mode 1 without an arrow; mode 0 returns a fixed text and does not
  // throw.
  EXPECT_EQ(obj->toString(1), o->toString());
  EXPECT_EQ(obj->toString(0), "Entry-ERR");
}

TEST(EntryTest, TypeNames) {
  // Codes just outside the range, 13 and -1, give a name instead of an error. The blank at the end
  // of "number matrix " is part of the expected name.
  struct {
    int32_t code;
    const char* name;
  } cases[] = {{0, "uninitialized"},    {1, "number"},         {6, "var"},
               {7, "variable(solved)"}, {8, "number matrix "}, {10, "variable(solved) matrix"},
               {12, "objective"},       {13, "unreachable"},   {-1, "unreachable"}};
  for (const auto& c : cases) EXPECT_EQ(Entry::typeName(c.code), c.name);
  EXPECT_EQ(makeEntry(nullptr, std::string("t"))->typeName(), "string");
}

TEST(EntryTest, KeyIsANewTupleSharingTheElements) {
  TuplePtr k = key({makeElem(1.0), text("a")});
  EntryPtr entry = makeEntry(k, 1.0);
  // The tuple is new but its elements are the caller's, so replacing an element in one tuple does
  // not alter the other.
  EXPECT_NE(&entry->key(), k.get());
  EXPECT_EQ(entry->key()[1].get(), (*k)[1].get());
  EXPECT_EQ(entry->compareKey(key({makeElem(1.0), text("a")})), 0);
  EXPECT_NE(entry->compareKey(key({makeElem(1.0)})), 0);
  // A null key becomes an empty tuple, so key() can be used without a null check.
  EXPECT_TRUE(makeEntry(nullptr, 1.0)->key().empty());
  EXPECT_EQ(entry->shared(), entry);
}

// -0 and 0 are one key: the entry's own key holds 0, and the element the
// caller's tuple shares keeps its -0.
TEST(EntryTest, AKeyHoldsZeroForMinusZero) {
  TuplePtr k = key({text("a"), makeElem(-0.0)});
  // The three ways to give a key are a shared tuple, a tuple by value and withKey; each must turn
  // -0 into 0.
  const EntryPtr made[] = {makeEntry(k, 1.0), makeEntry(Tuple(*k), 2.0), makeEntry(k, 3.0)->withKey(k)};
  for (const EntryPtr& entry : made) {
    // The sign bit is tested because -0.0 == 0.0 holds, so a plain comparison would pass either
    // way.
    EXPECT_FALSE(std::signbit(entry->key()[1]->asNumber()));
    // Only the -0 element is replaced; the text beside it is still shared.
    EXPECT_EQ(entry->key()[0].get(), (*k)[0].get());
  }
  EXPECT_TRUE(std::signbit((*k)[1]->asNumber()));
}

TEST(EntryTest, SetNumberKeepsTheTypeAndTypedAccessChecksTheValue) {
  EntryPtr entry = makeEntry(nullptr, std::string("x"));
  EXPECT_THROW(entry->asNumber(), std::bad_variant_access);
  entry->setNumber(4.0);
  EXPECT_EQ(entry->asNumber(), 4.0);
  // setNumber replaces the value and leaves the type code at 2, the code for a string.
  EXPECT_EQ(entry->type(), 2);
  // The value no longer matches the type the printer reads it by.
  EXPECT_THROW(entry->toString(0), std::bad_variant_access);
}

}  // namespace
}  // namespace core
