/*
 * Checks the values that serve as keys, from single elements of every kind used here to the tuples
 * built from them: how they compare, hash, print and share storage. Comparison and hashing are
 * tested side by side because keys that compare equal, such as -0 and 0, must also hash alike.
 * Elements are handled through shared pointers, so many checks compare pointers to tell a shared
 * element from a copied one. The last tests cover signed indexing and the string pool, whose
 * contents outlive a single call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "TestSupport.h"
#include "algebra/Term.h"
#include "algebra/TermMatrix.h"
#include "algebra/Var.h"
#include "sets/SimpleSets.h"
#include "values/AtSigned.h"
#include "values/Elem.h"
#include "values/StringPool.h"
#include "values/Symbol.h"
#include "values/Tuple.h"

namespace core {
namespace {

// The parameter types choose the makeElem overload: num(1) becomes a number even from an int
// literal, and str gives the std::string kind of text, which is a different key from the
// std::string_view kind.
ElemPtr num(double v) { return makeElem(v); }
ElemPtr str(const std::string& s) { return makeElem(s); }

// Numbers are the same key only when they are the same number, at every
// magnitude; -0 is 0. They have no order, only equality.
TEST(ElemTest, NumbersAreTheSameKeyWhenTheyAreTheSameNumber) {
  // Unequal numbers give 1 in both directions, as 3 against 5 and 5 against 3 show, so the result
  // cannot be used to sort. Several pairs are neighbouring doubles: 0.1 + 0.2 is
  // 0.30000000000000004, and near 1e15 doubles lie 0.125 apart, so 1000000000000000.1 is stored as
  // 1e15 + 0.125. A comparison with a tolerance would fail here.
  struct Case {
    double a, b;
    int expected;
  } cases[] = {{0, 1e-16, 1},
               {1e-16, 2e-16, 1},
               {3, 5, 1},
               {5, 3, 1},
               {0, -0.0, 0},
               {2, 2, 0},
               {1e-16, 0, 1},
               {1, 1.0000000000000002, 1},
               {0.3, 0.1 + 0.2, 1},
               {1e10, 10000000000.000002, 1},
               {1e15, 1000000000000000.1, 1},
               {1e15, 1e15, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(compareElems(*num(c.a), *num(c.b)), c.expected) << c.a << " vs " << c.b;
  // NaN is unequal to itself as a double, yet an element compared with itself gives 0. A second
  // NaN element gives 1, so it is the identity of the element that counts.
  ElemPtr nan = num(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(compareElems(*nan, *nan), 0);
  EXPECT_EQ(compareElems(*nan, *num(std::numeric_limits<double>::quiet_NaN())), 1);
}

TEST(ElemTest, TextsCompareThreeWay) {
  EXPECT_EQ(compareElems(*str("a"), *str("b")), -1);
  EXPECT_EQ(compareElems(*str("b"), *str("a")), 1);
  // A text that is the beginning of another sorts before it.
  EXPECT_EQ(compareElems(*str("ab"), *str("abc")), -1);
  EXPECT_EQ(compareElems(*str("x"), *str("x")), 0);
  // Bytes compare unsigned: a UTF-8 byte sorts after ASCII.
  EXPECT_EQ(compareElems(*str("\xc3"), *str("z")), 1);
  EXPECT_EQ(compareElems(*makeElem(std::string_view("i")), *makeElem(std::string_view("j"))), -1);
}

// A number and a text are different keys, never an error: kinds are ordered.
TEST(ElemTest, ElementsOfDifferentKindsAreDifferentKeys) {
  EXPECT_EQ(compareElems(*num(1), *str("1")), -1);
  EXPECT_EQ(compareElems(*str("1"), *num(1)), 1);
  // Both hold the character a, but the std::string kind sorts before the std::string_view kind.
  EXPECT_EQ(compareElems(*str("a"), *makeElem(std::string_view("a"))), -1);
  EXPECT_TRUE(sameKeyNumber(-0.0, *num(0)));
  EXPECT_FALSE(sameKeyNumber(1, *str("1")));
}

TEST(ElemTest, NumberTexts) {
  // Nine digits survive in 123456789, more than the six a default stream would print. The largest
  // finite double prints as inf, while 1e300 still prints as a number.
  struct Case {
    double value;
    const char* text;
  } cases[] = {{3.0, "3"},
               {2.5, "2.5"},
               {1e-7, "1e-07"},
               {-0.0, "0"},
               {123456789.0, "123456789"},
               {1e300, "1e+300"},
               {0.1, "0.1"},
               {std::numeric_limits<double>::max(), "inf"},
               {-std::numeric_limits<double>::max(), "-inf"}};
  for (const auto& c : cases) EXPECT_EQ(num(c.value)->toString(false), c.text) << c.value;
}

TEST(ElemTest, StringTextResolvesEscapes) {
  EXPECT_EQ(str("a\\nb")->toString(false), "a\nb");
  EXPECT_EQ(str("a\\nb")->toString(true), "\"a\nb\"");
  // The stored characters are two backslashes, x, a backslash, q and a last backslash. The pair
  // becomes one backslash, the unknown escape keeps only its q, and the lone backslash at the end
  // is dropped.
  EXPECT_EQ(str("\\\\x\\q\\")->toString(false), "\\xq");
  EXPECT_EQ(std::make_shared<Elem>()->toString(false), "(none)");
  EXPECT_EQ(makeBoolElem(true)->toString(false), "true");
}

TEST(ElemTest, Hashes) {
  EXPECT_EQ(stringHash(""), 0u);
  EXPECT_EQ(stringHash("a"), 97u);
  // Each step multiplies the hash by 131 and adds the next byte, so "ab" gives 97 * 131 + 98 =
  // 12805. The sign bit of the result is cleared, as the next case shows.
  EXPECT_EQ(stringHash("ab"), 97u * 131 + 98);
  // Bytes above 127 count as negative.
  EXPECT_EQ(stringHash("\xff"), static_cast<uint32_t>(-1) & 0x7fffffffu);
  // The bits of 1.0 are 0x3ff0000000000000: the upper half is the expected hash and the lower half
  // is zero.
  EXPECT_EQ(hashElem(*num(1.0)), 0x3ff00000u);
  EXPECT_EQ(hashElem(*str("ab")), stringHash("ab"));
  // -0 equals 0 and hashes alike, alone and in a tuple.
  EXPECT_EQ(hashElem(*num(-0.0)), hashElem(*num(0.0)));
  const double key[] = {1, -0.0};
  // A key given as plain doubles must hash like the tuple of the same numbers, or the two forms
  // would not find each other.
  EXPECT_EQ(hashNumberTuple(key, 2), Tuple({num(1), num(0.0)}).hash());
  EXPECT_EQ(Tuple({num(1), num(-0.0)}).hash(), Tuple({num(1), num(0.0)}).hash());
}

TEST(ElemTest, TermAndMatrixElementsHoldTheirOwnCopies) {
  auto x = std::make_shared<Var>("x");
  auto term = std::make_shared<Term>();
  term->addProduct(x, 2.0);
  ElemPtr t = makeElem(term);
  ElemPtr copy = makeElem(*t);
  ASSERT_NE(t->asTerm(), term);
  // The copy goes down to the monomials; sharing them would let a later change of the source reach
  // the key.
  EXPECT_NE(t->asTerm()->monos()[0], term->monos()[0]);
  EXPECT_NE(copy->asTerm(), t->asTerm());
  term->scale(5);  // the elements do not see changes of the source
  EXPECT_EQ(t->toString(false), "2*x");
  EXPECT_EQ(copy->toString(false), "2*x");
  // Terms are equal only to their own element; their hash mixes in like any other.
  EXPECT_EQ(compareElems(*t, *t), 0);
  EXPECT_EQ(compareElems(*t, *copy), 1);
  EXPECT_EQ(Tuple({t}).hash(), t->asTerm()->hash() * 1664525u + 1013904223u);

  auto matrix = std::make_shared<TermMatrix>(std::vector<int64_t>{2});
  // The source cell is set to 3 before the copy and to 4 after it, so the text [0, 3] shows that
  // the cells were copied too.
  matrix->cells()[1]->setConstant(3);
  ElemPtr m = makeElem(matrix);
  EXPECT_NE(m->asTermMatrix()->cells()[1], matrix->cells()[1]);
  EXPECT_NE(makeElem(*m)->asTermMatrix(), m->asTermMatrix());
  matrix->cells()[1]->setConstant(4);
  EXPECT_EQ(m->toString(false), "[0, 3]");
  EXPECT_EQ(hashElem(*m), m->asTermMatrix()->hash());
}

TEST(ElemTest, SymbolElementsShareTheSymbol) {
  auto symbol =
      std::make_shared<Symbol>("p", SymbolKind::Numb, std::make_shared<SetPseudo>(), 0, nullptr);
  ElemPtr s = makeElem(symbol);
  // Unlike a term or a matrix, a symbol is not copied: both elements point to the same object.
  EXPECT_EQ(makeElem(*s)->asSymbol(), symbol);
  EXPECT_EQ(s->toString(false), symbol->toString(1));
  // Even an element with a null symbol compares equal to this one, and the constant hash 0 below
  // agrees with that.
  EXPECT_EQ(compareElems(*s, *makeElem(SymbolPtr{})), 0);
  std::string err = qarn_test::captureStderr([&] { EXPECT_EQ(hashElem(*s), 0u); });
  EXPECT_EQ(err, "hash of symbol is not implement.");
}

TEST(TupleTest, HashesOfTheReferenceTuples) {
  EXPECT_EQ(Tuple().hash(), 0u);
  EXPECT_EQ(Tuple({num(1.0)}).hash(), 463401823u);
  // Each step adds the element's hash to the running value, multiplies by 1664525 and adds
  // 1013904223, modulo 2^32. Starting from 0, "a" (97) gives 1175363148, and 1.0 (0x3ff00000) then
  // gives 4074456379. The order of the elements therefore matters, and an empty tuple stays at 0.
  EXPECT_EQ(Tuple({str("a"), num(1.0)}).hash(), 4074456379u);
}

TEST(TupleTest, Texts) {
  Tuple one({num(1)});
  Tuple two({num(1), str("a")});
  // The first argument decides whether a single element gets brackets, the second whether texts
  // are quoted. Longer tuples have brackets either way.
  EXPECT_EQ(one.toString(0, false), "1");
  EXPECT_EQ(one.toString(1, false), "[1]");
  EXPECT_EQ(two.toString(0, false), "[1, a]");
  EXPECT_EQ(two.toString(0, true), "[1, \"a\"]");
  EXPECT_EQ(Tuple().toString(1, true), "");
}

TEST(TupleTest, EqualityAndComparison) {
  Tuple a({num(1), str("x")});
  Tuple b({num(1), str("x")});
  Tuple c({num(1), str("y")});
  EXPECT_TRUE(a.equals(b));
  EXPECT_FALSE(a.equals(c));
  EXPECT_EQ(a.compare(c), -1);
  EXPECT_EQ(Tuple({num(1)}).compare(a), -1);
  EXPECT_FALSE(a.equals(Tuple({num(1)})));
  // A number beside a text: different keys, ordered by kind.
  EXPECT_FALSE(a.equals(Tuple({str("1"), str("x")})));
  EXPECT_EQ(a.compare(Tuple({str("1"), str("x")})), -1);
}

TEST(TupleTest, ConstructionSharingAndAccess) {
  Tuple sized(3);
  ASSERT_EQ(sized.size(), 3u);
  // Every slot gets an element of its own, neither null nor shared with its neighbour.
  EXPECT_NE(sized[0], sized[1]);
  EXPECT_EQ(sized[0]->kind(), ElemKind::None);

  Tuple ints(std::vector<int>{4, 5});
  EXPECT_EQ(ints.toString(0, false), "[4, 5]");

  Tuple shared(ints);
  EXPECT_EQ(shared[0], ints[0]);
  Tuple joined = ints.concat(Tuple({str("z")}));
  EXPECT_EQ(joined.toString(0, false), "[4, 5, z]");
  // Copying a tuple shares its elements, but concat makes new ones.
  EXPECT_NE(joined[0], ints[0]);

  // Outside the range, get returns null while set throws.
  EXPECT_EQ(ints.get(-1), nullptr);
  EXPECT_EQ(ints.get(2), nullptr);
  EXPECT_THROW(ints.set(-1, num(0)), std::out_of_range);
  EXPECT_THROW(ints.set(2, num(0)), std::out_of_range);

  // Null stands for an empty side, and the result is a tuple even when both sides are null.
  EXPECT_EQ(concatTuples(nullptr, nullptr)->size(), 0u);
  TuplePtr alone = concatTuples(makeTuple(ints), nullptr);
  EXPECT_EQ((*alone)[1], ints[1]);
}

// Copies of a long tuple share its elements; changing one copy in any way
// leaves the others as they were, and a number is never changed in place
// while another tuple holds it.
TEST(TupleTest, ChangingACopyLeavesTheOthers) {
  using Change = std::function<void(Tuple&)>;
  const struct {
    const char* what;
    Change change;
  } cases[] = {
      {"set", [](Tuple& t) { t.set(1, str("b")); }},
      {"setNumber", [](Tuple& t) { t.setNumber(0, 9); }},
      {"setFrom", [](Tuple& t) { t.setFrom(3, num(8)); }},
      {"push_back", [](Tuple& t) { t.push_back(num(5)); }},
      {"reserve and push_back",
       [](Tuple& t) {
         // The extra room must belong to this copy alone, or the push_back would show in the
         // others.
         t.reserve(64);
         t.push_back(num(5));
       }},
  };
  for (const auto& c : cases) {
    Tuple original({num(1), num(2), num(3), str("a")});
    Tuple copy(original);
    // The third tuple is never changed, so it shows damage from either change below.
    Tuple third = copy;
    EXPECT_EQ(copy[3], original[3]) << c.what;
    c.change(copy);
    EXPECT_EQ(original.toString(0, false), "[1, 2, 3, a]") << c.what;
    EXPECT_EQ(third.toString(0, false), "[1, 2, 3, a]") << c.what;
    EXPECT_NE(copy.toString(0, false), "[1, 2, 3, a]") << c.what;
    c.change(original);
    EXPECT_EQ(original.toString(0, false), copy.toString(0, false)) << c.what;
    EXPECT_EQ(third.toString(0, false), "[1, 2, 3, a]") << c.what;
  }

  // A copy that outlives its source keeps the elements; a moved-from tuple is empty.
  Tuple kept;
  {
    Tuple source({num(1), num(2), num(3)});
    kept = source;
    Tuple moved(std::move(source));
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(moved.toString(0, false), "[1, 2, 3]");
  }
  EXPECT_EQ(kept.toString(0, false), "[1, 2, 3]");
  // The other holders are gone by now, so this tests a change by the last owner.
  kept.setNumber(2, 7);
  EXPECT_EQ(kept.toString(0, false), "[1, 2, 7]");
}

TEST(AtSignedTest, NegativeIndexesCountFromTheEnd) {
  std::vector<int64_t> dims{2, 3, 4};
  // For three items the valid indexes run from -3 to 2; -4 and 3 are the first ones outside.
  EXPECT_EQ(atSigned(dims, -1), 4);
  EXPECT_EQ(atSigned(dims, 0), 2);
  EXPECT_THROW(atSigned(dims, -4), std::out_of_range);
  EXPECT_THROW(atSigned(dims, 3), std::out_of_range);
}

TEST(StringPoolTest, EqualTextsShareOneCopyThatStaysInPlace) {
  const char* first = poolString("alpha");
  // The count is taken after "alpha" is pooled and only differences are checked, since other code
  // may have pooled texts before.
  const size_t count = pooledStringCount();
  EXPECT_EQ(poolString("alpha"), first);
  EXPECT_EQ(pooledStringCount(), count);
  // Many distinct texts, one longer than a block: the pool grows and moves
  // nothing, and each text is found again where it was put.
  std::vector<std::string_view> more;
  // Each argument is a temporary string, so the kept views stay readable only because the pool
  // holds its own bytes.
  for (int i = 0; i < 100000; ++i) more.push_back(poolString("pool text " + std::to_string(i)));
  const std::string longText(100000, 'y');
  const std::string_view pooledLong = poolString(longText);
  EXPECT_EQ(pooledStringCount(), count + 100001);
  EXPECT_STREQ(first, "alpha");
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(poolString("pool text " + std::to_string(i)), more[static_cast<size_t>(i)]);
    // Reading one past the view is valid because the pool ends each text with a NUL.
    ASSERT_EQ(more[static_cast<size_t>(i)].data()[more[static_cast<size_t>(i)].size()], '\0');
  }
  EXPECT_EQ(poolString(longText).data(), pooledLong.data());
  EXPECT_EQ(pooledLong, longText);
  // Texts differing only past a NUL or in length are distinct.
  EXPECT_NE(poolString(std::string_view("ab\0c", 4)).data(), poolString("ab"));
  EXPECT_EQ(poolString(std::string_view("")).size(), 0u);
}

}  // namespace
}  // namespace core
