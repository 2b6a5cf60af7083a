#pragma once
// Recombination of the fractional terms of a sum over one common denominator.
#include <optional>
#include <utility>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// {numerator, denominator} of a term with exactly one reciprocal factor: d^(-1) gives {1, d};
/// a product with one factor d^(-1) gives {Context::mul of the other factors in order, d}.
/// Nothing for a product with two or more reciprocal factors, or for any other term.
std::optional<std::pair<Expr, Expr>> split_reciprocal_factors(Context& ctx, const Expr& term);

/// For a sum with two or more fractional terms (split_reciprocal_factors): the candidate
/// (sum of numerators times the other denominators) / (product of the distinct denominators),
/// plus the other terms, collected. The candidate is returned when its infix text is shorter
/// than e's, or when its numerator is a single term and its text is at most 8 bytes longer;
/// otherwise e itself. Only the top-level sum is examined; anything else is returned as is.
/// Numerator products are merged as polynomials where distributing them would pass 10000
/// terms; one that passes 10000 terms even merged leaves e itself (no candidate is formed).
Expr recombine_fractions(Context& ctx, const Expr& e);

}  // namespace orvanel
