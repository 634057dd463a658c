// The code trees that grammar actions build, written as compact terms:
// instruction(children...), leaves by value, flags in braces.
#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "FrontendFixture.h"
#include "frontend/EntryTable.h"
#include "frontend/LiteralTable.h"
#include "frontend/VarProperties.h"
#include "interp/Define.h"
#include "sets/SimpleSets.h"
#include "values/Symbol.h"

namespace core {
namespace {

std::string leafText(CodeNode& node) {
  switch (node.kind()) {
    case ValueKind::Number:
      return fmt::format("{}", node.asNumber());
    case ValueKind::String:
      return fmt::format("\"{}\"", node.asString());
    case ValueKind::Name:
      return fmt::format("'{}'", node.asName());
    case ValueKind::Size:
      return fmt::format("size:{}", node.asSize());
    case ValueKind::VarClass:
      return fmt::format("class:{}", node.asVarClass());
    case ValueKind::ConType:
      return fmt::format("type:{}", node.asConType());
    case ValueKind::Bits:
      return fmt::format("bits:{}", node.asBits());
    case ValueKind::Symbol:
      return "sym:" + node.asSymbol()->name();
    case ValueKind::Def:
      return "def:" + std::string(node.asDef()->name());
    case ValueKind::Bound:
      return fmt::format("bound:{}", node.asBound().kind);
    default:
      return "?";
  }
}

// Small trees only: the helper recurses.
std::string shape(const NodePtr& node) {
  if (!node) return "null";
  std::string text;
  if (node->instruction() == &i_nop && node->childCount() == 0 &&
      node->kind() != ValueKind::Uninitialized) {
    text = leafText(*node);
  } else {
    const char* name = node->instruction() ? instructionName(node->instruction()) : "wrapper";
    text = std::string(name ? name : "?") + "(";
    for (size_t i = 0; i < node->childCount(); ++i) text += (i ? ", " : "") + shape(node->child(i));
    text += ")";
  }
  if (node->singleRow()) text += "{first}";
  if (node->stackedRows()) text += "{append}";
  if (node->matrixLiteral()) text += "{literal}";
  if (node->copyOnUse()) text += "{copy}";
  if (node->roleCode() != 0) text += fmt::format("{{role:{}}}", node->roleCode());
  return text;
}

class TreeShapesTest : public FrontendTest {
 protected:
  TreeShapesTest() {
    const struct {
      const char* name;
      SymbolKind kind;
    } symbols[] = {{"I", SymbolKind::Set}, {"J", SymbolKind::Set},  {"x", SymbolKind::Var},
                   {"y", SymbolKind::Var}, {"p", SymbolKind::Numb}, {"c", SymbolKind::Constraint}};
    for (const auto& s : symbols)
      model().symbols().add(s.name, static_cast<int32_t>(s.kind), std::make_shared<SetPseudo>(), 1,
                            nullptr);
  }
  std::string treeOf(const std::string& text) { return shape(firstTree(text)); }
};

constexpr const char* kX = "i_symbol_deref(sym:x, i_tuple_empty()){copy}";
constexpr const char* kY = "i_symbol_deref(sym:y, i_tuple_empty()){copy}";

TEST_F(TreeShapesTest, VariableExpressions) {
  const std::string x = kX, y = kY;
  const struct {
    std::string text;
    std::string tree;
  } cases[] = {
      {"e = x + 1;", "i_term_add(" + x + ", 1, 'r')"},
      {"e = 1 + 2 + x;", "i_term_add(i_expr_add(1, 2), " + x + ", 'l')"},
      {"e = x + y;", "i_term_add(" + x + ", " + y + ")"},
      {"e = 2 * 3 * x;", "i_term_coeff(i_expr_mul(2, 3), " + x + ", 'l')"},
      {"e = x / 4;", "i_term_coeff(" + x + ", i_expr_div(1, 4))"},
      {"e = 4 / x;", "i_term_frac(4, " + x + ")"},
      {"e = x / y;", "i_term_div(" + x + ", " + y + ")"},
      {"e = - - x;", "i_term_neg(i_term_neg(" + x + "))"},
      {"e = -x^2^3;", "i_term_neg(i_term_power(" + x + ", i_expr_pow(2, 3)))"},
      {"e = (x')';", "i_term_transpose(i_term_transpose(" + x + "){copy}){copy}"},
      {"e = if p > 0 then x else 0 end;",
       "i_expr_if_else(i_bool_gt(i_symbol_deref(sym:p, i_tuple_empty()), 0), " + x +
           ", i_term_expr(0))"},
      {"e = expectation(x + 1);", "i_term_add(" + x + ", 1, 'r')"},
      {"e = [x, 1; 2, y];", "i_elem_list_add(i_elem_list_new(i_elem_list_add(i_elem_list_new(" + x +
                                "), 1)){first}, i_elem_list_add(i_elem_list_new(2), " + y +
                                ")){append}"},
      {"e = sum {i in I} p * x + y;",
       "i_term_add(i_term_sum(i_idxset_new(i_tuple_new(i_elem_list_new('i')), "
       "i_symbol_deref(sym:I, i_tuple_empty()), i_bool_true()), i_term_coeff(i_symbol_deref(sym:p, "
       "i_tuple_empty()), " +
           x + ", 'l')), " + y + ")"},
  };
  for (const auto& c : cases) {
    NodePtr assign = firstTree(c.text);
    auto list = std::dynamic_pointer_cast<CodeList>(assign->child(0)->hirNode());
    ASSERT_TRUE(list && list->size() == 1) << c.text;
    EXPECT_EQ(shape((*list)[0]->child(1)), c.tree) << c.text;
  }
}

TEST_F(TreeShapesTest, ConstantExpressionsAndIndexSets) {
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {"print 2^3^2;", "i_print(i_elem_list_new(i_expr_pow(2, i_expr_pow(3, 2))))"},
      {"print 10 - 4 - 3;", "i_print(i_elem_list_new(i_expr_sub(i_expr_sub(10, 4), 3)))"},
      {"print -2^-1;", "i_print(i_elem_list_new(i_expr_neg(i_expr_pow(2, i_expr_neg(1)))))"},
      {"print [1, 2; 3, 4];",
       "i_print(i_elem_list_new(i_elem_list_add(i_elem_list_new(i_elem_list_add("
       "i_elem_list_new(1), 2)){first}, i_elem_list_add(i_elem_list_new(3), 4))"
       "{append}{literal}))"},
      {"print 3 in I;",
       "i_print(i_bool_is_elem(i_tuple_new(i_elem_list_new(3)), i_symbol_deref(sym:I, "
       "i_tuple_empty())))"},
      {"print I > J;",
       "i_print(i_bool_subs(i_symbol_deref(sym:J, i_tuple_empty()), i_symbol_deref(sym:I, "
       "i_tuple_empty())))"},
      {"print 1 < 2 or 2 < 3 and not 3 < 4;",
       "i_print(i_bool_or(i_bool_lt(1, 2), i_bool_and(i_bool_lt(2, 3), i_bool_not(i_bool_lt(3, "
       "4)))))"},
      {"set S := {i in I, j in J | i < j};",
       "i_newsym_set1('S', i_idxset_pseudo_new(i_bool_true()), i_set_idxset(i_idxset_new("
       "i_tuple_combine(i_tuple_new(i_elem_list_new('i')), i_tuple_new(i_elem_list_new("
       "i_local_deref('j')))), i_set_cross(i_symbol_deref(sym:I, i_tuple_empty()), "
       "i_symbol_deref(sym:J, i_tuple_empty())), i_bool_lt(i_local_deref('i'), "
       "i_local_deref('j')))))"},
      {"print {1..5};", "i_print(i_set_range(1, 5, 1))"},
      {"print {1 to 5 by 2};", "i_print(i_set_range2(1, 5, 2))"},
      {"print {};", "i_print(i_set_empty(size:0))"},
      {"print argmin(3) {i in I} p;",
       "i_print(i_set_argmin(3, i_idxset_new(i_tuple_new(i_elem_list_new('i')), "
       "i_symbol_deref(sym:I, i_tuple_empty()), i_bool_true()), i_symbol_deref(sym:p, "
       "i_tuple_empty())))"},
      {"print x.val;",
       "i_print(i_elem_list_new(i_object_getter(i_object_deref(sym:x, i_tuple_empty()), "
       "'val')))"},
      {"print c;", "i_print(sym:c)"},
      {"print c[1] : \"f\";",
       "i_writefile(i_symbol_deref(sym:c, i_tuple_new(i_elem_list_new(1))), i_nop(\"f\", "
       "\"w\"))"},
      {"print 1 >> \"f\";", "i_writefile(i_elem_list_new(1), i_nop(\"f\", \"a\"))"},
      {"print \"{}\" % 1;", "i_fprint(\"{}\", wrapper())"},
      {"solve now please;", "i_command(\"solve\", \"now\", \"please\")"},
  };
  for (const auto& c : cases) EXPECT_EQ(treeOf(c.text), c.tree) << c.text;
}

TEST_F(TreeShapesTest, Declarations) {
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {"set S;", "i_newsym_set1('S', i_idxset_pseudo_new(i_bool_true()), i_set_empty(size:0))"},
      {"set S := subsets(I, 2);",
       "i_newsym_set2('S', i_idxset_pseudo_new(i_bool_true()), "
       "i_entry_list_subsets(i_symbol_deref(sym:I, i_tuple_empty()), 2, -1))"},
      {"param q[I] := default 5;",
       "i_newsym_para2('q', i_idxset_new(i_tuple_empty(), i_symbol_deref(sym:I, "
       "i_tuple_empty()), i_bool_true()), 5, i_nop())"},
      {"param q := [1, 2];",
       "i_assign(\"q\", i_matrix_literal(i_elem_list_new(i_elem_list_add(i_elem_list_new(1), "
       "2)){first}{literal})){role:4}"},
      {"param q2 := 2 * [1];",
       "i_assign(\"q2\", i_expr_mul(2, i_elem_list_new(i_elem_list_new(1)){first}{literal}))"
       "{role:4}"},
      {"var v;",
       "i_newsym_var('v', i_idxset_pseudo_new(i_bool_true()), class:0, bound:2, bound:1, 0, 0)"},
      {"var v binary <= 5;",
       "i_newsym_var('v', i_idxset_pseudo_new(i_bool_true()), class:2, i_bound_new(0), "
       "i_bound_new(5), 0, 0)"},
      {"var v implicit binary priority 5 >= 1 >= 2;",
       "i_newsym_var('v', i_idxset_pseudo_new(i_bool_true()), class:3, i_bound_new(2), bound:1, "
       "5, 0)"},
      {"var v(2, 3) := 1;",
       "i_newsym_var('v', i_idxset_pseudo_new(i_bool_true()), class:0, bound:2, bound:1, 0, 1, "
       "i_elem_list_add(i_elem_list_new(2), 3))"},
      {"var v <= if p > 0 then infinity else 10 end;",
       "i_newsym_var('v', i_idxset_pseudo_new(i_bool_true()), class:0, bound:2, "
       "i_expr_if_else(i_bool_gt(i_symbol_deref(sym:p, i_tuple_empty()), 0), bound:1, "
       "i_bound_new(10)), 0, 0)"},
      {"var v[I] in {1, 2};",
       "i_newsym_mulval_var('v', i_idxset_new(i_tuple_empty(), i_symbol_deref(sym:I, "
       "i_tuple_empty()), i_bool_true()), class:0, bound:2, bound:1, 0, 0, "
       "i_set_new_elem(i_elem_list_add(i_elem_list_new(1), 2)))"},
      {"minimize x;",
       "i_object_min('_o', "
       "i_symbol_deref(sym:x, i_tuple_empty()){copy})"},
      {"subto x <= 1;",
       "i_subto('_', i_constraint_list(i_constraint(i_symbol_deref(sym:x, i_tuple_empty()){copy}, "
       "type:2, i_term_expr(1), bits:0), i_nop()))"},
      {"subto k: 1 <= x <= 2, scale, indicator, scale;",
       "i_subto('k', i_constraint_list(i_rangeconst(i_term_expr(1), i_symbol_deref(sym:x, "
       "i_tuple_empty()){copy}, i_term_expr(2), type:2, type:2, bits:9), i_nop()))"},
      {"subto k: { x >= 1; x = 2 };",
       "i_subto('k', i_constraint_list(i_constraint_list_inblock_start(i_constraint_list("
       "i_constraint(i_symbol_deref(sym:x, i_tuple_empty()){copy}, type:1, i_term_expr(1), "
       "bits:0), i_nop())), i_constraint_list(i_constraint(i_symbol_deref(sym:x, "
       "i_tuple_empty()){copy}, type:4, i_term_expr(2), bits:0), i_nop()), \"block\"))"},
      {"sos s: type2 priority 3: x;",
       "i_sos('s', i_soset(i_symbol_deref(sym:x, i_tuple_empty()){copy}, 2, 3))"},
      {"def f(a) := a > 1;",
       "i_newdef(def:f, i_tuple_new(i_elem_list_new('a')), i_bool_gt(i_local_deref('a'), 1))"},
  };
  for (const auto& c : cases) EXPECT_EQ(treeOf(c.text), c.tree) << c.text;
}

TEST_F(TreeShapesTest, SeveralVariablesShareTheirProperties) {
  NodePtr tree = firstTree("var u(2, 3), w, z[I] integer >= 0;");
  ASSERT_EQ(tree->instruction(), &i_newsym_ndvar);
  auto names = std::dynamic_pointer_cast<VarIdentifierList>(tree->child(0)->hirNode());
  ASSERT_TRUE(names);
  ASSERT_EQ(names->size(), 3u);
  // The first name joins the list last, with its shape and no index set.
  EXPECT_EQ((*names)[0]->name->asName(), "w");
  EXPECT_EQ((*names)[1]->name->asName(), "z");
  EXPECT_TRUE((*names)[1]->indexSet);
  EXPECT_EQ((*names)[2]->name->asName(), "u");
  EXPECT_EQ(shape((*names)[2]->shape), "i_elem_list_add(i_elem_list_new(2), 3)");
  EXPECT_FALSE((*names)[2]->indexSet);
  EXPECT_EQ(shape(tree->child(1)), "class:1");
  EXPECT_EQ(shape(tree->child(2)), "i_bound_new(0)");
  EXPECT_EQ(tree->childCount(), 6u);
}

// Entries written out in full become rows of one node, however many there
// are; each computed entry is a child of that node, placed among the rows.
TEST_F(TreeShapesTest, EntriesWrittenOutAreRowsOfOneNode) {
  NodePtr tree = firstTree("param w[I] := 1: 2.5, <2> -3, -4, \"a\": \"b\", 5: p, 6: 7, 8: 0 + 9;");
  ASSERT_EQ(tree->instruction(), &i_newsym_para1);
  const NodePtr& list = tree->child(2);
  ASSERT_EQ(list->instruction(), &i_entry_table);
  ASSERT_EQ(list->childCount(), 2u);
  EXPECT_EQ(shape(list->child(0)),
            "i_entry(i_tuple_new(i_elem_list_new(5)), i_symbol_deref(sym:p, i_tuple_empty()))");
  EXPECT_EQ(shape(list->child(1)), "i_entry(i_tuple_new(i_elem_list_new(8)), i_expr_add(0, 9))");
  auto rows = std::dynamic_pointer_cast<EntryRows>(list->hirNode());
  ASSERT_TRUE(rows);
  EXPECT_FALSE(rows->goesOnFromList());
  ASSERT_EQ(rows->computedCount(), 2u);
  EXPECT_EQ(rows->rowsBefore(0), 3u);
  EXPECT_EQ(rows->rowsBefore(1), 4u);
  ASSERT_EQ(rows->rowCount(), 4u);
  EXPECT_EQ(rows->rowSize(0), 2u);
  EXPECT_EQ(rows->number(1), 2.5);
  EXPECT_EQ(rows->number(rows->rowStart(1) + 1), -3);
  EXPECT_EQ(rows->rowSize(2), 3u);
  EXPECT_EQ(rows->number(rows->rowStart(2)), -4);
  EXPECT_EQ(rows->text(rows->rowStart(2) + 1), "a");
  EXPECT_EQ(rows->text(rows->rowStart(2) + 2), "b");
  EXPECT_EQ(rows->number(rows->rowStart(3) + 1), 7);

  // A computed first entry, and entries that go on from a table.
  tree = firstTree("param v := 0 + 1: 2, 3: 4;");
  ASSERT_EQ(tree->child(2)->instruction(), &i_entry_table);
  rows = std::dynamic_pointer_cast<EntryRows>(tree->child(2)->hirNode());
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->computedCount(), 1u);
  EXPECT_EQ(rows->rowsBefore(0), 0u);
  EXPECT_EQ(rows->rowCount(), 1u);
  tree = firstTree("param u[I, I] := | 1 | |1| 2 |, 3, 4: 5;");
  ASSERT_EQ(tree->child(2)->instruction(), &i_entry_table);
  EXPECT_EQ(tree->child(2)->child(0)->instruction(), &i_list_matrix);
  rows = std::dynamic_pointer_cast<EntryRows>(tree->child(2)->hirNode());
  ASSERT_TRUE(rows);
  EXPECT_TRUE(rows->goesOnFromList());
  EXPECT_EQ(rows->computedCount(), 0u);
  EXPECT_EQ(rows->rowCount(), 1u);
}

TEST_F(TreeShapesTest, DataSections) {
  NodePtr tree = firstTree("param : a b =\n\n1 2\n\n-3, +4 w \"s t\"\n-0\n\n;\nprint 1;");
  ASSERT_EQ(tree->instruction(), &i_newsym_parm_table);
  EXPECT_EQ(shape(tree->child(0)), "i_elem_list_add(i_elem_list_new('a'), 'b')");
  auto rows = std::dynamic_pointer_cast<LiteralTable>(tree->child(1)->hirNode());
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->rowCount(), 3u);
  using Cell = std::variant<double, std::string>;
  auto cells = [&](size_t r) {
    std::vector<Cell> all;
    for (size_t c = rows->rowStart(r); c < rows->rowStart(r) + rows->rowSize(r); ++c)
      all.push_back(rows->isText(c) ? Cell(rows->text(c)) : Cell(rows->number(c)));
    return all;
  };
  EXPECT_EQ(cells(0), (std::vector<Cell>{1.0, 2.0}));
  EXPECT_EQ(cells(1), (std::vector<Cell>{-3.0, 4.0, std::string("w"), std::string("s t")}));
  ASSERT_EQ(rows->rowSize(2), 1u);
  EXPECT_TRUE(std::signbit(rows->number(rows->rowStart(2))));
  // The data section is closed again once the statement is complete.
  EXPECT_TRUE(parser().lexicalModes().empty());

  EXPECT_EQ(treeOf("param : K : a b = read_csv\n(\"f\");"),
            "i_newsym_parm_df('K', i_elem_list_add(i_elem_list_new('a'), 'b'), 'read_csv', "
            "wrapper())");
  EXPECT_EQ(treeOf("param d = Ones(2);"),
            "i_newsym_parm_df('', i_elem_list_new('d'), 'Ones', wrapper())");
  EXPECT_TRUE(parser().lexicalModes().empty());
}

}  // namespace
}  // namespace core
