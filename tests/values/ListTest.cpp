/*
 * Checks a list whose items may be elements, tuples, entries or nested lists, with a kind recorded
 * for the list and for its items. Small builders make flat and nested lists, and the tests then
 * read them by cursor, by index tuple and as text. Nested lists are also treated as matrices:
 * shape and flatten descend through them, and combinePartitioned works out the size of a matrix
 * assembled from blocks. Failed combinations are checked twice, by the error raised and by the
 * line printed to standard output.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "algebra/TermMatrix.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/Tuple.h"

namespace core {
namespace {

ListPtr numbers(std::initializer_list<double> values) {
  auto list = std::make_shared<List>();
  // The kind of the list as a whole is set by hand here, apart from the kind passed with each
  // item.
  list->listKind = List::kElem;
  for (double v : values) list->append(List::kElem, makeElem(v));
  return list;
}

// The layout matters only to combinePartitioned in these tests; the others leave it at kNoLayout.
ListPtr listOf(std::initializer_list<ListPtr> items, int32_t layout = List::kNoLayout) {
  auto list = std::make_shared<List>();
  list->listKind = List::kList;
  for (const ListPtr& item : items) list->append(List::kList, item);
  list->blockLayout = layout;
  return list;
}

TuplePtr index(std::initializer_list<double> values) {
  auto tuple = std::make_shared<Tuple>();
  for (double v : values) tuple->push_back(makeElem(v));
  return tuple;
}

// Gives expected items a comparable text: nested lists are put in parentheses, so a list of one
// number differs from the number itself. Anything that is neither an element nor a list reads as
// "none".
std::string itemText(const ListItem& item) {
  if (const auto* elem = std::get_if<ElemPtr>(&item)) return (*elem)->toString(false);
  if (const auto* list = std::get_if<ListPtr>(&item))
    return "(" + (*list)->toString(false, 0) + ")";
  return "none";
}

TEST(ListTest, OneItemConstructorsAndBuilding) {
  ElemPtr e = makeElem(1.0);
  List elemList(e);
  EXPECT_TRUE(elemList.isElemList());
  EXPECT_NE(std::get<ElemPtr>(elemList[0]).get(), e.get());  // a copy

  TuplePtr t = index({1, 2});
  List tupleList(t);
  EXPECT_TRUE(tupleList.isTupleList());
  const TuplePtr& held = std::get<TuplePtr>(tupleList[0]);
  EXPECT_NE(held.get(), t.get());
  EXPECT_EQ((*held)[0].get(), (*t)[0].get());  // sharing the elements

  // Entries and nested lists, unlike elements and tuples, are held by the same pointer, so a
  // change through one holder shows in the other.
  EntryPtr entry = makeEntry(nullptr, 1.0);
  EXPECT_EQ(std::get<EntryPtr>(List(entry)[0]), entry);
  ListPtr inner = numbers({1});
  EXPECT_EQ(std::get<ListPtr>(List(inner)[0]), inner);

  ListPtr list = numbers({1, 2, 3});
  list->reverse();
  EXPECT_EQ(list->toString(false, 0), "3 2 1");
  EXPECT_EQ(list->itemKinds.size(), 3u);
}

TEST(ListTest, CursorStepsStopAtTheEndAndAtOtherAlternatives) {
  auto list = std::make_shared<List>();
  list->append(List::kElem, makeElem(1.0));
  list->append(List::kTuple, index({2}));
  // The cursor goes 0, 1, 2 and then stays at 2, the size. A null result alone does not mean the
  // end, since the tuple at 1 also gives null; the cursor has to be compared with the size.
  size_t cursor = 0;
  EXPECT_NE(list->nextElem(cursor), nullptr);
  EXPECT_EQ(list->nextElem(cursor), nullptr);  // a tuple: empty, cursor moves on
  EXPECT_EQ(cursor, 2u);
  EXPECT_EQ(list->nextElem(cursor), nullptr);
  EXPECT_EQ(cursor, 2u);
  cursor = 1;
  EXPECT_NE(list->nextTuple(cursor), nullptr);
}

TEST(ListTest, IndexedAccess) {
  ListPtr single = listOf({numbers({10, 20, 30})});
  ListPtr pair = listOf({numbers({1, 2}), numbers({3, 4, 5})});
  ListPtr flat = numbers({7, 8, 9});
  // In pair, index (1, 2) takes the second list and then its third item, 5. Indexing past an
  // element, as (1, 0) does in flat, gives kNone, while an empty index gives kElem with no item.
  struct {
    ListPtr list;
    TuplePtr at;
    int32_t kind;
    std::string item;
  } cases[] = {
      {single, index({1}), List::kElem, "20"},  // the one nested list is indexed
      {pair, index({1}), List::kList, "(3 4 5)"}, {pair, index({1, 2}), List::kElem, "5"},
      {pair, index({0, 1.9}), List::kElem, "2"},  // truncated toward zero
      {flat, index({1, 0}), List::kNone, "none"}, {flat, index({}), List::kElem, "none"},
  };
  for (const auto& c : cases) {
    auto [kind, item] = c.list->at(c.at);
    EXPECT_EQ(kind, c.kind) << c.item;
    EXPECT_EQ(itemText(item), c.item);
  }
  // The list has three items, so 3 is the first position refused. 1e300 fits no integer type and
  // must be refused as well, not wrapped into range.
  EXPECT_THROW(flat->at(index({3})), std::out_of_range);
  EXPECT_THROW(flat->at(index({-1})), std::out_of_range);
  EXPECT_THROW(flat->at(index({1e300})), std::out_of_range);
  EXPECT_THROW(single->at(index({3})), std::out_of_range);
  auto textIndex = std::make_shared<Tuple>();
  textIndex->push_back(makeElem(std::string("a")));
  // An index component that holds a text is a type error and not a range error, so the exception
  // differs.
  EXPECT_THROW(flat->at(textIndex), std::bad_variant_access);
}

TEST(ListTest, ListAt) {
  ListPtr flat = numbers({7, 8});
  // Position 1 exists but holds an element, so the answer is null; only positions outside the list
  // throw.
  EXPECT_EQ(flat->listAt(1), nullptr);
  EXPECT_THROW(flat->listAt(2), std::out_of_range);
  EXPECT_THROW(flat->listAt(-1), std::out_of_range);
  ListPtr inner = numbers({1});
  EXPECT_EQ(listOf({numbers({0}), inner})->listAt(1), inner);
}

TEST(ListTest, Texts) {
  ListPtr rows = listOf({numbers({1, 2}), numbers({3, 4})});
  // Mode 0 leaves a space before the row separator and mode 1 does not. For entries below, mode 0
  // gives the values alone and mode 1 adds the keys.
  EXPECT_EQ(rows->toString(false, 0), "1 2 ;3 4");
  EXPECT_EQ(rows->toString(false, 1), "1 2;3 4");
  EXPECT_EQ(rows->toString(false, 2), "");

  auto entries = std::make_shared<List>();
  entries->append(List::kEntry, makeEntry(index({1}), 5.0));
  entries->append(List::kEntry, makeEntry(index({2}), 6.0));
  EXPECT_EQ(entries->toString(false, 0), "5 6");
  EXPECT_EQ(entries->toString(false, 1), "[1] -> 5[2] -> 6");

  auto mixed = std::make_shared<List>();
  mixed->append(List::kElem, makeElem(std::string("a b")));
  mixed->append(List::kTuple, std::make_shared<Tuple>(
                                  std::vector<ElemPtr>{makeElem(1.0), makeElem(std::string("x"))}));
  // The quoting flag reaches a text that is an item of its own, but not the text x inside the
  // tuple.
  EXPECT_EQ(mixed->toString(true, 0), "\"a b\" [1, x]");
}

TEST(ListTest, ShapeAndFlatten) {
  // The second row is shorter, yet the shape is 2 by 3: shape does not require rows of equal
  // length.
  ListPtr ragged = listOf({numbers({1, 2, 3}), numbers({4, 5})});
  EXPECT_EQ(ragged->shape(), (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(numbers({1, 2})->shape(), (std::vector<int64_t>{2}));

  ListPtr flat = listOf({numbers({1, 2}), numbers({3, 4})})->flatten();
  EXPECT_EQ(flat->listKind, List::kElem);
  EXPECT_EQ(flat->toString(false, 0), "1 2 3 4");
  // Flattening nested lists gives a list kind but no kinds per item, so code reading the result
  // cannot rely on itemKinds. A list that was already flat comes back with kNone as its kind.
  EXPECT_TRUE(flat->itemKinds.empty());
  ListPtr same = numbers({5, 6})->flatten();
  EXPECT_EQ(same->listKind, List::kNone);
  EXPECT_EQ(same->size(), 2u);

  ListPtr hollow = listOf({std::make_shared<List>()});
  hollow->listKind = List::kList;
  // Marked as holding lists but empty, the inner list offers no first item to descend into, so
  // both calls throw.
  std::get<ListPtr>((*hollow)[0])->listKind = List::kList;  // an empty list of lists
  EXPECT_THROW(hollow->shape(), std::out_of_range);
  EXPECT_THROW(hollow->flatten(), std::out_of_range);
}

TEST(ListTest, CombinePartitioned) {
  // The result is a pointer to the shape, rows first.
  auto shape = [](const ListPtr& list) { return *list->combinePartitioned(); };
  EXPECT_EQ(shape(listOf({numbers({1, 2, 3}), numbers({4, 5, 6})}, List::kStacked)),
            (std::vector<int64_t>{2, 3}));
  // Flat lists count as single rows: widths 2 and 1 add up to 3 while the row count stays 1.
  EXPECT_EQ(shape(listOf({numbers({1, 2}), numbers({3})}, List::kSideBySide)),
            (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(shape(std::make_shared<List>()), (std::vector<int64_t>{0, 0}));

  auto matrix = std::make_shared<TermMatrix>(std::vector<int64_t>{2, 3});
  auto withMatrix = std::make_shared<List>();
  withMatrix->append(List::kElem, makeElem(matrix));
  // Two 2 by 3 blocks stacked add their rows, giving 4 by 3. An element holding a matrix counts
  // with the matrix's own shape.
  withMatrix->append(List::kElem, makeElem(matrix));
  withMatrix->blockLayout = List::kStacked;
  EXPECT_EQ(shape(withMatrix), (std::vector<int64_t>{4, 3}));

  // Two blocks of 2 and 3 rows side by side.
  auto twoRows = listOf({numbers({1}), numbers({2})}, List::kStacked);
  auto threeRows = listOf({numbers({1}), numbers({2}), numbers({3})}, List::kStacked);
  // The error is caught inside the capture, so the printed line is still returned. The printed
  // line carries the detail that the error text lacks.
  std::string out = qarn_test::captureStdout([&] {
    qarn_test::expectError(
        [&] {
          listOf({twoRows, threeRows})->combinePartitioned();
        },
        ErrorKind::RuntimeError, "Partitioned-matrix combine error");
  });
  EXPECT_EQ(out, "Partitioned-matrix combine error: shapes are not match.\n");

  auto withText = std::make_shared<List>();
  withText->append(List::kElem, makeElem(std::string("s")));
  out = qarn_test::captureStdout([&] {
    qarn_test::expectError([&] { withText->combinePartitioned(); }, ErrorKind::RuntimeError,
                           "Partitioned-matrix combine error.");
  });
  EXPECT_EQ(out,
            "Partitioned-matrix combine error: only support numeric or variable expression.\n");

  auto cube = std::make_shared<List>();
  cube->append(List::kElem, makeElem(std::make_shared<TermMatrix>(std::vector<int64_t>{2, 2, 2})));
  out = qarn_test::captureStdout([&] {
    qarn_test::expectError([&] { cube->combinePartitioned(); }, ErrorKind::RuntimeError,
                           "Partitioned-matrix combine error.");
  });
  EXPECT_EQ(out, "Partitioned-matrix combine error: dim of sub-matrix should <= 2.\n");
}

}  // namespace
}  // namespace core
