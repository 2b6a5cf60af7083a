#pragma once
// The bottom-up simplifier: one memoised pass over an expression with the
// per-kind rewrites and the ordered table of function rewrite rules.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// Per-thread record, zeroed on a thread's first use and kept for its lifetime.
struct ThreadLocalState {
    /// Active auto_simplify levels on this thread that missed the memo (guard on).
    std::uint64_t simplify_depth = 0;
    /// Nesting of integration by parts on this thread (owned by the integrator).
    std::uint64_t parts_depth = 0;
};

/// The calling thread's ThreadLocalState.
ThreadLocalState& thread_local_state() noexcept;

/// A function rewrite: (context, called name, simplified arguments) -> replacement, or empty
/// when the rule does not apply. Rules hold no state and never throw for a form they do not
/// handle; errors of the kernel's constructors pass through.
using SimplifyRule = std::optional<Expr> (*)(Context& ctx, const std::string& name,
                                             const std::vector<Expr>& args);

/// Number of entries of simplify_rules.
inline constexpr std::size_t kSimplifyRuleCount = 16;

/// The rewrite rules of function calls in the order they are tried:
///  0 exp(log u), exp(c*log u)   1 log(exp u)          2 abs(u^even)       3 log(u^integer)
///  4 log(e), log(E)             5 abs(-r)             6 sin(2x)           7 cos(2x)
///  8 sinh(2x)                   9 trig at r*Pi        10 exact numbers     11 tan
///  12 sec                       13 csc                14 cot               15 exp(a+b+...)
extern const std::array<SimplifyRule, kSimplifyRuleCount> simplify_rules;

/// One bottom-up pass: children first, then the node rebuilt from them with at most one rewrite
/// of its kind (sum identities, product cancellation and distribution, power rules, the first
/// applicable entry of simplify_rules for a call). A rewrite's result is not simplified again;
/// callers wanting a fixed point call again. Results are memoised in the context's memo cache
/// keyed by node identity (a hit touches nothing else). Every result node has an all-zero span.
/// Error 300 "expression nesting too deep (> N)" when a memo miss would make more than
/// N = ctx.limits().max_depth levels active on this thread (0 switches the guard off); the
/// thread's depth counter is restored however the call ends. Kernel errors pass through.
Expr auto_simplify(Context& ctx, const Expr& e);

}  // namespace orvanel
