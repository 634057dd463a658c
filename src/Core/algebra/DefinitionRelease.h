// core::releaseDefinitions: takes apart the chains of definitions that
// auxiliary variables form (a variable defined by an expression whose
// monomials have variables defined by expressions, ...) one variable at a
// time and without allocating. The variable being taken apart holds the one
// it came from in a link of its own, so no destructor recurses with the
// length of the chain, and releasing works when memory has run out.
//
// `Chain` tells the shape, for scalar and for tensor variables alike:
//   using Var = ...;  static ExprPtr* definition(Var&);  (null: none)
//   static std::vector<MonoPtr>& monos(Expr&);
//   static size_t factorCount(const Mono&);  static VarPtr takeLastFactor(Mono&);
//   static VarPtr& up(Var&);  (only asked of a variable with a definition)
#pragma once

#include <memory>

namespace core {

namespace definition_release {

template <typename Chain>
bool hasDefinition(typename Chain::Var& var) {
  const auto* definition = Chain::definition(var);
  return definition && *definition;
}

// The last factor of `var`'s definition that nothing else holds and that has
// a definition itself; what the walk passes on the way is let go.
template <typename Chain>
std::shared_ptr<typename Chain::Var> takeDefinedFactor(typename Chain::Var& var) {
  auto* definition = Chain::definition(var);
  if (!definition || !*definition) return nullptr;
  if (definition->use_count() == 1) {
    auto& monos = Chain::monos(**definition);
    for (; !monos.empty(); monos.pop_back()) {
      auto& mono = monos.back();
      if (!mono || mono.use_count() != 1) continue;
      while (Chain::factorCount(*mono) > 0) {
        auto factor = Chain::takeLastFactor(*mono);
        if (factor && factor.use_count() == 1 && hasDefinition<Chain>(*factor)) return factor;
      }
    }
  }
  definition->reset();
  return nullptr;
}

}  // namespace definition_release

template <typename Chain>
void releaseDefinitions(typename Chain::Var& root) noexcept {
  using VarPtr = std::shared_ptr<typename Chain::Var>;
  VarPtr at;  // the variable being taken apart; none while it is the root
  for (;;) {
    typename Chain::Var& var = at ? *at : root;
    if (VarPtr next = definition_release::takeDefinedFactor<Chain>(var)) {
      Chain::up(*next) = std::move(at);
      at = std::move(next);
    } else if (!at) {
      return;
    } else {
      // `at` has no definition left: it goes here, and its destructor returns at once.
      VarPtr up = std::move(Chain::up(*at));
      at = std::move(up);
    }
  }
}

}  // namespace core
