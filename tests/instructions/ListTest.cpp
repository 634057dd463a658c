// Element, tuple and entry lists, entries, subsets, power sets, tables and
// numeric matrix literals.
#include "ExprFixture.h"
#include "algebra/NumericMatrix.h"
#include "sets/SetList.h"
#include "sets/SimpleSets.h"
#include "values/Elem.h"
#include "values/Entry.h"
#include "values/List.h"
#include "values/Tuple.h"

namespace core {
namespace {

// Builds small expression trees by hand, evaluates them with eval() and compares the resulting
// lists, entries and tensors with literals. The helpers shorten node construction and turn results
// into text, so a failed comparison shows the contents. Error cases wrap the evaluation in a
// lambda and state the error kind and the exact message. Some nodes, such as the table head or the
// first matrix row, are shared by several trees of one test, so an evaluated subtree must stay
// usable as a child.
class ListTest : public ExprTest {
 public:
  // Items run together without a separator, so 7, 8, 9 and 10 read "78910" and the text alone does
  // not show where an item ends.
  static std::string text(const List& list) { return list.toString(false, 1); }
  NodePtr tuple(std::initializer_list<NodePtr> items) { return op(i_tuple_new, {elems(items)}); }
  NodePtr entry(NodePtr key, NodePtr value) {
    return op(i_entry, {std::move(key), std::move(value)});
  }
  // std::get throws std::bad_variant_access on an item that is not an entry, so pass entry lists
  // only.
  static std::vector<std::string> entryTexts(const List& list) {
    std::vector<std::string> out;
    for (const ListItem& item : list) out.push_back(std::get<EntryPtr>(item)->toString(2));
    return out;
  }
};

TEST_F(ListTest, ChainsListItemsInSourceOrderEvaluatingLastFirst) {
  NodePtr list = elems({num(1), num(2), num(3)})->eval();
  EXPECT_EQ(list->asList()->listKind, List::kElem);
  EXPECT_EQ(text(*list->asList()), "123");
  // The new node starts the chain with one item and each add node takes the chain so far plus one
  // item, so two tuples need one of each.
  NodePtr tuples = op(i_tuple_list_add, {op(i_tuple_list_new, {tuple({num(1), str("a")})}),
                                         tuple({num(2), str("b")})})
                       ->eval();
  EXPECT_EQ(tuples->asList()->listKind, List::kTuple);
  EXPECT_EQ(tuples->asList()->size(), 2u);

  // A chain may start with a list value (a read result): its items come first.
  NodePtr head = leaf();
  auto read = std::make_shared<List>(std::make_shared<Tuple>(std::vector<ElemPtr>{makeElem(7.0)}));
  read->append(List::kTuple, std::make_shared<Tuple>(std::vector<ElemPtr>{makeElem(8.0)}));
  head->setList(read);
  NodePtr joined =
      op(i_tuple_list_add, {op(i_tuple_list_add, {head, tuple({num(9)})}), tuple({num(10)})})
          ->eval();
  EXPECT_EQ(text(*joined->asList()), "78910");

  // A long chain is walked without recursion.
  NodePtr chain = op(i_elem_list_new, {num(0)});
  // Each pass wraps the chain as the first child of a new node, so the tree becomes 100000 levels
  // deep on its left side.
  for (int i = 1; i < 100000; ++i) chain = op(i_elem_list_add, {chain, num(i)});
  EXPECT_EQ(chain->eval()->asList()->size(), 100000u);
}

TEST_F(ListTest, ElementListsOfTensorsAndUnsupportedValues) {
  NodePtr tensor = leaf();
  auto data = std::make_shared<NumericMatrix>(std::vector<int64_t>{2});
  data->data() = {1, 2};
  tensor->setNdNumber(data);
  // A list whose single element is a tensor evaluates to a tensor, not to a list of one item.
  NodePtr copied = op(i_elem_list_new, {tensor})->eval();
  ASSERT_EQ(copied->kind(), ValueKind::NdNumber);
  // Compares the pointers: the result must hold its own matrix, or a later write to it would
  // change the operand.
  EXPECT_NE(copied->asNdNumber(), data);
  expectStmtError(
      [&] {
        elems({num(1), tensor})->eval();
      },
      ErrorKind::TypeError, "unsupported type");
  // The same mix in the other order, since a leading tensor must not make the following number
  // acceptable.
  expectStmtError(
      [&] {
        elems({tensor, num(1)})->eval();
      },
      ErrorKind::TypeError, "unsupported type");
}

TEST_F(ListTest, Entries) {
  NodePtr e = entry(tuple({num(1)}), num(2.5))->eval();
  EXPECT_EQ(e->asEntry()->asNumber(), 2.5);
  EXPECT_EQ(entry(tuple({num(1)}), str("s"))->eval()->asEntry()->asString(), "s");
  // Building the name node raises nothing; the symbol is looked up when the entry evaluates its
  // value.
  expectStmtError([&] { entry(tuple({num(1)}), name("foo"))->eval(); }, ErrorKind::NameError,
                  "unknown symbol 'foo'");
  expectStmtError([&] { entry(tuple({num(1)}), yes())->eval(); }, ErrorKind::TypeError,
                  "unsupported type");
  NodePtr list = op(i_entry_list_add, {op(i_entry_list_new, {entry(tuple({num(1)}), num(1))}),
                                       entry(tuple({num(2)}), num(4))})
                     ->eval();
  EXPECT_EQ(entryTexts(*list->asList()), (std::vector<std::string>{"1: 1", "2: 4"}));
}

TEST_F(ListTest, SubsetsAndPowerSets) {
  NodePtr three = range(1, 3);
  // An upper size of -1 asks for the size lo alone: with three members, (2, -1) gives the 3 pairs,
  // while sizes 2 to 3 would give 4 subsets.
  auto subsets = [&](double lo, double hi) {
    return op(i_entry_list_subsets, {three, num(lo), num(hi)})->eval()->asList();
  };
  ListPtr pairs = subsets(2, -1);
  ASSERT_EQ(pairs->size(), 3u);
  EXPECT_EQ(std::get<EntryPtr>((*pairs)[2])->key().toString(0, false), "2");
  // Sizes 1 to 3 give 3 + 3 + 1 = 7 subsets.
  EXPECT_EQ(subsets(1, 3)->size(), 7u);
  expectStmtError([&] { subsets(4, -1); }, ErrorKind::RuntimeError,
                  "illegal size for subsets 4, should be between 1 and 3");
  // The lower size is checked against the upper size given, here 1, and not just against the 3
  // members of the set.
  expectStmtError([&] { subsets(2, 1); }, ErrorKind::RuntimeError,
                  "illegal size for subsets 2, should be between 1 and 1");
  expectStmtError([&] { subsets(1, 4); }, ErrorKind::RuntimeError,
                  "illegal size for subsets 4, should be between 1 and 3");
  expectStmtError([&] { subsets(1.5, -1); }, ErrorKind::ValueError,
                  "size for subsets 1.5 is too big or not an integer");
  // A range from 2 up to 1 has no members.
  NodePtr empty = op(i_set_range2, {num(2), num(1), num(1)});
  expectStmtError(
      [&] {
        op(i_entry_list_subsets, {empty, num(1), num(-1)})->eval();
      },
      ErrorKind::ValueError, "tried to build subsets of empty set");

  ListPtr power = op(i_entry_list_powerset, {range(1, 2)})->eval()->asList();
  ASSERT_EQ(power->size(), 4u);
  // The power set includes the empty subset and puts it first; its keys count from 0, so the four
  // subsets end at key 3.
  EXPECT_EQ(std::get<EntryPtr>((*power)[0])->asSet()->count(), 0);
  EXPECT_EQ(std::get<EntryPtr>((*power)[3])->key().toString(0, false), "3");
  expectStmtError([&] { op(i_entry_list_powerset, {empty})->eval(); }, ErrorKind::RuntimeError,
                  "tried to build power-set of empty set");
}

TEST_F(ListTest, Tables) {
  NodePtr head = elems({str("a"), str("b")});
  // A table line is a pair of lists, row key and values, so the add node takes three children: the
  // lines so far, the key and the values. In the result each key joins row key and column key, as
  // in [x, a].
  NodePtr lines =
      op(i_matrix_list_add, {op(i_matrix_list_new, {elems({str("x")}), elems({num(1), num(2)})}),
                             elems({str("y")}), elems({num(3), str("t")})});
  ListPtr cells = op(i_list_matrix, {head, lines})->eval()->asList();
  EXPECT_EQ(entryTexts(*cells),
            (std::vector<std::string>{"[x, a]: 1", "[x, b]: 2", "[y, a]: 3", "[y, b]: \"t\""}));
  NodePtr bad = op(i_matrix_list_new, {elems({str("x")}), elems({num(1), num(2), num(3)})});
  expectStmtError(
      [&] {
        op(i_list_matrix, {head, bad})->eval();
      },
      ErrorKind::RuntimeError, "wrong number of entries (3) in table line, expected 2 entries");
  NodePtr unknown = op(i_matrix_list_new, {elems({str("x")}), elems({num(1), name("zz")})});
  expectStmtError(
      [&] {
        op(i_list_matrix, {head, unknown})->eval();
      },
      ErrorKind::NameError, "unknown symbol 'zz'");

  // Many table lines are appended without recursing once per line.
  NodePtr many = op(i_matrix_list_new, {elems({num(0)}), elems({num(0), num(0)})});
  // 100000 lines with two columns each give 200000 entries.
  for (int i = 1; i < 100000; ++i)
    many = op(i_matrix_list_add, {many, elems({num(i)}), elems({num(i), num(i)})});
  EXPECT_EQ(op(i_list_matrix, {head, many})->eval()->asList()->size(), 200000u);
}

TEST_F(ListTest, NumericMatrixLiterals) {
  auto row = [&](std::initializer_list<NodePtr> items) { return elems(items); };
  // [1, 2, 3]: one row wrapped by the first-row node.
  NodePtr single = op(i_elem_list_new, {row({num(1), num(2), num(3)})});
  // The parser is not involved here, so the row markers that go with a matrix literal are set by
  // hand.
  single->setSingleRow(true);
  NodePtr m = op(i_matrix_literal, {single})->eval();
  ASSERT_EQ(m->kind(), ValueKind::NdNumber);
  EXPECT_EQ(m->asNdNumber()->shape(), (std::vector<int64_t>{1, 3}));
  // [1, 2; 3, 4]
  NodePtr first = op(i_elem_list_new, {row({num(1), num(2)})});
  first->setSingleRow(true);
  NodePtr rows = op(i_elem_list_add, {first, row({num(3), num(4)})});
  // The marker goes on the outermost node of the chain, while the first-row node keeps its own
  // marker.
  rows->setStackedRows(true);
  m = op(i_matrix_literal, {rows})->eval();
  ASSERT_EQ(m->kind(), ValueKind::NdNumber);
  EXPECT_EQ(m->asNdNumber()->shape(), (std::vector<int64_t>{2, 2}));
  EXPECT_EQ(m->asNdNumber()->data(), (std::vector<double>{1, 2, 3, 4}));
  // [1, 2; 3] (ragged) and a row holding a string stay lists.
  NodePtr ragged = op(i_elem_list_add, {first, row({num(3)})});
  // Rows of 2 and 1 numbers have no rectangular shape, so no tensor can be made from them.
  ragged->setStackedRows(true);
  EXPECT_EQ(op(i_matrix_literal, {ragged})->eval()->kind(), ValueKind::List);
  NodePtr words = op(i_elem_list_new, {row({num(1), str("a")})});
  words->setSingleRow(true);
  EXPECT_EQ(op(i_matrix_literal, {words})->eval()->kind(), ValueKind::List);
}

}  // namespace
}  // namespace core
