// Expression instructions on large index sets, for n = 10^4, 10^5, 10^6:
//   sum {i in 1..n} i*i
//   card(union {i in 1..n} {i})
//   a set literal of n members
//   sum {i in I, (i, j) in E} 1 with I = 1..n and |E| = n (a join)
// The code trees are built as the grammar builds them; only their evaluation
// is timed. Each size runs in a fresh child process (so one size's heap does
// not slow the next); its figure is the best of three runs. The ratio to the
// previous size shows the scaling (10 means linear).
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "frontend/Stmt.h"
#include "instance/ModelInstance.h"
#include "interp/CodeNode.h"
#include "sets/Set.h"
#include "values/StringPool.h"

namespace {

using core::CodeNode;
using core::NodePtr;

class Trees {
 public:
  Trees() { instance_.parser().setCurrentStmt(std::make_shared<core::Stmt>("bench", "bench;", 1)); }

  NodePtr num(double x) { return CodeNode::createNumber(p(), x); }
  NodePtr name(const char* text) { return CodeNode::createName(p(), core::poolString(text)); }
  NodePtr op(core::Instruction instruction, std::vector<NodePtr> children) {
    NodePtr node = CodeNode::create(p(), instruction, static_cast<int32_t>(children.size()));
    for (NodePtr& child : children) node->addChild(std::move(child));
    return node;
  }
  NodePtr local(const char* index) { return op(core::i_local_deref, {name(index)}); }
  NodePtr elems(std::vector<NodePtr> items) {
    NodePtr chain;
    for (NodePtr& item : items)
      chain = chain ? op(core::i_elem_list_add, {chain, item}) : op(core::i_elem_list_new, {item});
    return chain;
  }
  NodePtr tuple(std::vector<NodePtr> items) {
    return op(core::i_tuple_new, {elems(std::move(items))});
  }
  NodePtr range(double n) { return op(core::i_set_range, {num(1), num(n), num(1)}); }
  NodePtr idx(NodePtr pattern, NodePtr set) {
    return op(core::i_idxset_new, {std::move(pattern), std::move(set), op(core::i_bool_true, {})});
  }

 private:
  core::BaseParser* p() { return &instance_.parser(); }
  core::ModelInstance instance_;
};

double lastPeakMiB = 0;

struct Case {
  const char* title;
  // Builds the tree for size n; the tree's evaluation is what is timed.
  std::function<NodePtr(Trees&, int64_t)> build;
  // The value the evaluation must give, for a sanity check.
  std::function<double(int64_t)> expected;
  std::function<double(const NodePtr&)> read;
};

double timeInProcess(const Case& c, int64_t n, bool& correct) {
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    Trees trees;
    NodePtr tree = c.build(trees, n);
    qarn_bench::Stopwatch watch;
    NodePtr result = tree->eval();
    double seconds = watch.seconds();
    correct = correct && c.read(result) == c.expected(n);
    if (seconds < best) best = seconds;
  }
  return best;
}

// Runs timeInProcess in a child process; a negative time reports a wrong result.
double timeCase(const Case& c, int64_t n) {
  struct Timing {
    bool sent = false;
    double seconds = -1;
    double peakMiB = 0;
  };
  const Timing timing = qarn_bench::figuresFromChild<Timing>([&] {
    bool correct = true;
    const double seconds = timeInProcess(c, n, correct);
    return Timing{true, correct ? seconds : -1, qarn_bench::peakMemoryMiB()};
  });
  if (!timing.sent) return -1;
  lastPeakMiB = timing.peakMiB;
  return timing.seconds;
}

}  // namespace

int main() {
  const std::vector<Case> cases = {
      {"sum {i in 1..n} i*i",
       [](Trees& t, int64_t n) {
         return t.op(core::i_expr_sum,
                     {t.idx(t.tuple({t.name("i")}), t.range(static_cast<double>(n))),
                      t.op(core::i_expr_mul, {t.local("i"), t.local("i")})});
       },
       [](int64_t n) {
         double sum = 0;
         for (int64_t i = 1; i <= n; ++i) sum += static_cast<double>(i) * static_cast<double>(i);
         return sum;
       },
       [](const NodePtr& r) { return r->asNumber(); }},
      {"card(union {i in 1..n} {i})",
       [](Trees& t, int64_t n) {
         NodePtr body = t.op(core::i_set_new_elem, {t.elems({t.local("i")})});
         NodePtr unite =
             t.op(core::i_set_union2,
                  {t.idx(t.tuple({t.name("i")}), t.range(static_cast<double>(n))), body});
         return t.op(core::i_expr_card, {unite});
       },
       [](int64_t n) { return static_cast<double>(n); },
       [](const NodePtr& r) { return r->asNumber(); }},
      {"set literal of n members",
       [](Trees& t, int64_t n) {
         std::vector<NodePtr> items;
         items.reserve(static_cast<size_t>(n));
         for (int64_t i = 0; i < n; ++i) items.push_back(t.num(static_cast<double>(i * 7 % n)));
         return t.op(core::i_set_new_elem, {t.elems(std::move(items))});
       },
       [](int64_t n) { return static_cast<double>(n); },
       [](const NodePtr& r) { return static_cast<double>(r->asSet()->count()); }},
      {"sum {i in I, (i, j) in E} 1",
       [](Trees& t, int64_t n) {
         NodePtr chain;
         for (int64_t k = 1; k <= n; ++k) {
           NodePtr pair =
               t.tuple({t.num(static_cast<double>(k)), t.num(static_cast<double>(k + 1))});
           chain = chain ? t.op(core::i_tuple_list_add, {chain, pair})
                         : t.op(core::i_tuple_list_new, {pair});
         }
         // E is built before the timed evaluation, as a declared set would be.
         NodePtr edges = t.op(core::i_set_new_tuple, {chain});
         edges->eval();
         NodePtr edgeSet = CodeNode::create(nullptr, nullptr, 0);
         edgeSet->copyValueFrom(edges);
         NodePtr pattern = t.op(core::i_tuple_combine,
                                {t.tuple({t.name("i")}), t.tuple({t.local("i"), t.name("j")})});
         NodePtr index =
             t.idx(pattern, t.op(core::i_set_cross, {t.range(static_cast<double>(n)), edgeSet}));
         return t.op(core::i_expr_sum, {index, t.num(1)});
       },
       [](int64_t n) { return static_cast<double>(n); },
       [](const NodePtr& r) { return r->asNumber(); }},
  };
  std::printf("%-30s %9s %9s %10s %6s %9s\n", "expression", "n", "seconds", "ns/member", "ratio",
              "peak MiB");
  bool correct = true;
  for (const Case& c : cases) {
    double previous = 0;
    for (int64_t n : {int64_t{10000}, int64_t{100000}, int64_t{1000000}}) {
      double seconds = timeCase(c, n);
      if (seconds < 0) {
        std::printf("%-30s %9lld  WRONG RESULT OR FAILED RUN\n", c.title,
                    static_cast<long long>(n));
        correct = false;
        continue;
      }
      std::string ratio = previous > 0 ? std::to_string(seconds / previous).substr(0, 5) : "";
      std::printf("%-30s %9lld %9.4f %10.1f %6s %9.1f\n", c.title, static_cast<long long>(n),
                  seconds, seconds * 1e9 / static_cast<double>(n), ratio.c_str(), lastPeakMiB);
      previous = seconds;
    }
  }
  return correct ? 0 : 1;
}
