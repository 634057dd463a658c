// Local binding frames, their scope guard and the scoped symbol table.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "interp/CodeNode.h"
#include "interp/LocalFrame.h"
#include "interp/LocalManager.h"
#include "interp/SymbolTable.h"
#include "values/Elem.h"
#include "values/Tuple.h"

namespace core {
namespace {

// The string_view overload makes a name for the pattern side of a frame; str below uses the
// std::string overload and makes a string value for the member side.
ElemPtr name(std::string_view text) { return makeElem(text); }
ElemPtr num(double value) { return makeElem(value); }
ElemPtr str(const std::string& text) { return makeElem(text); }
Tuple tuple(std::vector<ElemPtr> elems) { return Tuple(std::move(elems)); }

TEST(LocalManagerTest, BindLookupAndClose) {
  LocalManager locals;
  {
    LocalFrame frame(&locals, tuple({name("i"), name("j")}), tuple({num(1), str("a")}));
    EXPECT_EQ(locals.bindingCount(), 3u);  // marker + two bindings
    ASSERT_TRUE(locals.lookup("j"));
    EXPECT_EQ(locals.lookup("j")->asString(), "a");
    EXPECT_EQ(locals.lookup("i")->asNumber(), 1);
    EXPECT_FALSE(locals.lookup("k"));
    // Lookup compares whole names: the bound i and j do not add up to "ij".
    EXPECT_FALSE(locals.lookup("ij"));
  }
  EXPECT_FALSE(locals.lookup("i"));
  EXPECT_EQ(locals.bindingCount(), 0u);
}

TEST(LocalManagerTest, InnerFramesShadowOuterOnesWithoutHidingThem) {
  LocalManager locals;
  // The inner frame rebinds i but not k. A lookup takes the newest match, so i reads 2 inside and
  // 1 again once the inner frame closes.
  LocalFrame outer(&locals, tuple({name("i"), name("k")}), tuple({num(1), num(7)}));
  {
    LocalFrame inner(&locals, tuple({name("i")}), tuple({num(2)}));
    EXPECT_EQ(locals.lookup("i")->asNumber(), 2);
    EXPECT_EQ(locals.lookup("k")->asNumber(), 7);  // frames are no barrier
  }
  EXPECT_EQ(locals.lookup("i")->asNumber(), 1);
}

TEST(LocalManagerTest, FixedComponentsBindNothingAndValuesAreCopied) {
  LocalManager locals;
  ElemPtr value = num(5);
  LocalFrame frame(&locals, tuple({name("i"), num(3)}), tuple({value, num(3)}));
  // One marker plus the binding of i. The fixed 3 in the pattern takes up no entry.
  EXPECT_EQ(locals.bindingCount(), 2u);
  // asNumber returns a reference, so this changes the caller's element in place. The binding must
  // still read 5.
  value->asNumber() = 6;  // the binding holds its own copy
  EXPECT_EQ(locals.lookup("i")->asNumber(), 5);
  EXPECT_NE(locals.lookup("i"), value);
}

TEST(LocalManagerTest, ShortValueTupleKeepsTheFrameIntact) {
  // A pattern longer than the member must not leave part of its frame behind.
  LocalManager locals;
  LocalFrame outer(&locals, tuple({name("x")}), tuple({num(1)}));
  {
    // The pattern has two names and the member one value. The missing j is bound to a None
    // element, so the frame keeps its full size and closes cleanly, leaving only the outer marker
    // and x.
    LocalFrame frame(&locals, tuple({name("i"), name("j")}), tuple({num(4)}));
    ASSERT_TRUE(locals.lookup("j"));
    EXPECT_EQ(locals.lookup("j")->kind(), ElemKind::None);
  }
  EXPECT_EQ(locals.bindingCount(), 2u);
  EXPECT_EQ(locals.lookup("x")->asNumber(), 1);
}

TEST(LocalManagerTest, FrameIsDroppedWhenTheScopeFails) {
  LocalManager locals;
  try {
    LocalFrame frame(&locals, tuple({name("i")}), tuple({num(1)}));
    // Unwinding destroys the frame before the handler runs, so the count is already 0 after the
    // try block.
    throw std::runtime_error("body failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(locals.bindingCount(), 0u);
}

TEST(LocalManagerTest, ValuesTupleHoldsAllFramesOutermostFirst) {
  LocalManager locals;
  EXPECT_TRUE(locals.valuesTuple()->empty());
  LocalFrame outer(&locals, tuple({name("i")}), tuple({num(1)}));
  LocalFrame inner(&locals, tuple({name("j"), num(9)}), tuple({num(2), num(9)}));
  // Markers and the fixed 9 add nothing to the tuple; only the values of i and j appear.
  TuplePtr values = locals.valuesTuple();
  EXPECT_EQ(values->toString(1, false), "[1, 2]");
  EXPECT_NE((*values)[0], locals.lookup("i"));  // copies, not the bindings' own elements
}

TEST(LocalManagerTest, LoopFramesPointAtMembersAndStampsMarkEveryFrameChange) {
  LocalManager locals;
  // Collects one stamp at the start and one after each opening or closing of a frame. The four
  // must all differ, which the set at the end checks by its size.
  std::vector<uint64_t> stamps{locals.stamp()};
  LocalFrame outer(&locals, tuple({name("i")}), tuple({num(1)}));
  stamps.push_back(locals.stamp());
  {
    // A loop frame is opened with the pattern alone. Its values arrive through bind, once per
    // member, without reopening the frame.
    LoopFrame loop(&locals, tuple({name("j"), num(0), name("k")}));
    stamps.push_back(locals.stamp());
    // The position found here can be used with valueAt for as long as the stamp stays the same.
    const int64_t j = locals.indexOf("j");
    ASSERT_GE(j, 0);
    // The bindings point at the elements of this tuple, so it has to stay alive while they are
    // read. Components match by pattern position: the fixed 0 is passed over and k gets the third
    // element, "a".
    Tuple member({num(7), num(0), str("a")});
    loop.bind(member);
    // Binding a member keeps the stamp: remembered positions stay right.
    EXPECT_EQ(locals.stamp(), stamps.back());
    EXPECT_EQ(locals.valueAt(static_cast<size_t>(j)), member[0].get());
    EXPECT_EQ(locals.find("k")->asString(), "a");
    EXPECT_EQ(locals.find("i")->asNumber(), 1);
    EXPECT_EQ(locals.lookup("j")->asNumber(), 7);  // a copy: the binding owns nothing
    Tuple shorter({num(8)});
    loop.bind(shorter);
    // The shorter member has no third component, so k reads None instead of keeping "a" from the
    // member before.
    EXPECT_EQ(locals.find("k")->kind(), ElemKind::None);
  }
  stamps.push_back(locals.stamp());
  EXPECT_FALSE(locals.find("j"));
  EXPECT_EQ(locals.bindingCount(), 2u);
  // Every change of the frames gave a stamp never seen before.
  EXPECT_EQ(std::set<uint64_t>(stamps.begin(), stamps.end()).size(), stamps.size());
}

TEST(LocalManagerTest, DumpListsNewestFirstWithQuotedStrings) {
  LocalManager locals;
  // Frames are opened by hand here, so each pushFrame needs its own popFrame. The marker lies
  // below its bindings and is printed after them as "Frame Bottom".
  locals.pushFrame();
  locals.push("i", num(1));
  locals.pushFrame();
  locals.push("s", str("x"));
  std::ostringstream out;
  locals.dump(out);
  EXPECT_EQ(out.str(), "s = \"x\"\nFrame Bottom\ni = 1\nFrame Bottom\n");
  locals.popFrame();
  locals.popFrame();
  EXPECT_EQ(locals.bindingCount(), 0u);
  locals.popFrame();  // nothing left: no effect
  EXPECT_EQ(locals.bindingCount(), 0u);
}

TEST(LocalManagerTest, BlockAndAndCounters) {
  LocalManager locals;
  // The result is dropped: this call only moves the counter, so that the reset has something to
  // undo and the next call gives 1.
  locals.nextBlockIndex();
  locals.resetBlockIndex();
  EXPECT_EQ(locals.nextBlockIndex(), 1);
  EXPECT_EQ(locals.nextBlockIndex(), 2);
  EXPECT_EQ(locals.nextAndIndex(), 1);
  locals.resetAndIndex();
  EXPECT_EQ(locals.nextAndIndex(), 1);
  EXPECT_EQ(locals.nextBlockIndex(), 3);  // the counters are independent
}

TEST(SymbolTableTest, AssignInsertsThenReplaces) {
  SymbolTable table;
  // Nodes holding plain constants can be created without a parser, and the table only stores them.
  NodePtr first = CodeNode::createNumber(nullptr, 1);
  NodePtr second = CodeNode::createNumber(nullptr, 2);
  EXPECT_FALSE(table.lookup("x").first);
  // assign reports true both when it inserts a new name and when it replaces the node of a known
  // one.
  EXPECT_TRUE(table.assign("x", first));
  EXPECT_TRUE(table.assign("x", second));
  EXPECT_EQ(table.nameCount(0), 1u);
  auto [node, scope] = table.lookup("x");
  EXPECT_EQ(node, second);
  EXPECT_EQ(scope, 0u);
}

TEST(SymbolTableTest, ScopesSearchParentsAndUpdateWhereFound) {
  SymbolTable table;
  NodePtr global = CodeNode::createNumber(nullptr, 1);
  table.insert("g", global);
  table.pushScope();
  EXPECT_EQ(table.currentScope(), 1u);
  // The lookup starts in scope 1, finds nothing and goes on to scope 0. The second member of the
  // pair tells where the name was found.
  EXPECT_EQ(table.lookup("g"), std::make_pair(global, uint64_t{0}));

  NodePtr replaced = CodeNode::createNumber(nullptr, 2);
  table.assign("g", replaced);  // found in scope 0: updated there
  EXPECT_EQ(table.nameCount(1), 0u);
  EXPECT_EQ(table.lookup("g").first, replaced);

  table.assign("local", CodeNode::createNumber(nullptr, 3));  // new: current scope
  EXPECT_EQ(table.nameCount(1), 1u);

  // Only scopes 0 and 1 exist, so an update aimed at scope 2 reports false and changes nothing.
  // The same update aimed at scope 0 works although scope 1 is current.
  EXPECT_FALSE(table.update("g", global, 2));
  EXPECT_EQ(table.lookup("g").first, replaced);
  EXPECT_TRUE(table.update("g", global, 0));
  EXPECT_EQ(table.lookup("g").first, global);
}

}  // namespace
}  // namespace core
