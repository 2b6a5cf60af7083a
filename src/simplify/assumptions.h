#pragma once
// Sign facts about symbols and the rewrite of sqrt(x^2), abs(x) and x*x^(-1) they allow. The
// facts themselves live in the Context's Assumptions record (kernel/context.h).
#include <cstdint>
#include <string>

#include "kernel/context.h"

namespace orvanel {

/// Codes of the sign facts stored per symbol in Assumptions::by_symbol.
enum class SignFact : std::int32_t { positive = 0, nonnegative = 1, negative = 2, nonzero = 3 };

/// Answer of a sign query.
enum class Truth : std::uint8_t { no = 0, undecided = 1, yes = 2 };

/// True when no symbol has an entry.
bool assumptions_empty(const Assumptions& a) noexcept;

/// What the facts recorded for `symbol` say about `fact`: yes when it is recorded; for positive,
/// no when negative is recorded; for negative, no when positive or nonnegative is recorded;
/// undecided otherwise (nonnegative and nonzero are never derived) and for an unknown symbol.
Truth query_sign(const Assumptions& a, const std::string& symbol, SignFact fact);

/// e rebuilt bottom-up through the canonical constructors (every node, whether or not a child
/// changed), with, for a symbol x: sqrt(x^2) and abs(x) replaced by x when x is known positive or
/// nonnegative, by -x when known negative; and the two-factor product x*x^(-1) replaced by 1 when
/// x is known nonzero. Nothing else is derived. Kernel errors pass through.
Expr apply_assumptions(Context& ctx, const Expr& e, const Assumptions& a);

}  // namespace orvanel
