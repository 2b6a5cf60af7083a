/*
 * Rewrites a quotient of two polynomials in one variable as a sum over the factors of its
 * denominator. partial_fractions converts the expressions, divides off the polynomial part and
 * calls itself on the remainder; then it factors the denominator and hands the list to
 * simple_fractions, which groups equal factors and finds the numerators of each group
 * independently of the others. Where no decomposition is found, the quotient is returned in one
 * piece.
 */
#include "factor/partial_fractions.h"

#include <optional>
#include <utility>
#include <vector>

#include "factor/factor_poly.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"
#include "poly/poly_to_expr.h"

namespace orvanel {

namespace {

Expr reciprocal(Context& ctx, Expr e) { return ctx.pow(std::move(e), ctx.make_integer(-1)); }

// Distinct non-constant factors of the list with their multiplicities; equal
// factors up to a constant are merged. Linear factors are made monic.
std::vector<std::pair<PolyQ, int32_t>> group_factors(const std::vector<PolyQ>& list) {
    // groups[i] and monics[i] describe the same factor and must grow together. The list 2, x - 1,
    // 2x - 2, x^2 + 1 gives (x - 1, 2) and (x^2 + 1, 1), as 2x - 2 has the monic form x - 1.
    std::vector<std::pair<PolyQ, int32_t>> groups;
    std::vector<PolyQ> monics;
    for (const PolyQ& f : list) {
        if (f.is_constant()) continue;
        PolyQ m = f.monic();
        bool found = false;
        for (std::size_t i = 0; i < groups.size() && !found; ++i) {
            if (monics[i] == m) {
                ++groups[i].second;
                found = true;
            }
        }
        if (found) continue;
        groups.emplace_back(f.total_degree() == 1 ? m : f, 1);
        monics.push_back(std::move(m));
    }
    return groups;
}

}  // namespace

std::optional<std::vector<SimpleFraction>> simple_fractions(const PolyQ& numerator, const PolyQ& denominator,
                                                            const std::vector<PolyQ>& factor_list) {
    std::vector<SimpleFraction> fractions;
    for (const auto& [q, m] : group_factors(factor_list)) {
        // A constant by which q^m differs from its share of the denominator ends up in the
        // cofactor: for 2(x - 1)(x + 1) and q = x - 1 it is 2x + 2, so the digits need no
        // rescaling.
        PolyQ power = q;
        for (int32_t k = 1; k < m; ++k) power = power * q;
        // d = cofactor * power with gcd(cofactor, power) = 1, so the part over
        // power is A / power with A = n * cofactor^-1 mod power.
        auto [cofactor, rem] = poly_divmod(denominator, power);
        if (!rem.is_zero()) return std::nullopt;
        const ExtendedGcdResult eg = poly_extended_gcd(cofactor, power);
        // A common root leaves the cofactor without an inverse, as when (x - 1)^2 comes with x - 1
        // listed once.
        if (!eg.g.is_constant() || eg.g.is_zero()) return std::nullopt;
        // s * cofactor is g modulo power, so dividing by the constant g turns s into the inverse.
        PolyQ a = poly_divmod(numerator * eg.s / eg.g.constant_term(), power).second;
        // q-adic digits: a = sum B_k q^(m-k), each B_k of degree below deg q.
        for (int32_t k = m; k >= 1 && !a.is_zero(); --k) {
            // The lowest digit comes out first and belongs to the highest power: (x + 2)/(x - 1)^2
            // has x + 2 = 3 + 1*(x - 1), giving 3/(x - 1)^2 and then 1/(x - 1).
            auto [next, digit] = poly_divmod(a, q);
            if (!digit.is_zero()) fractions.push_back({std::move(digit), q, k});
            a = std::move(next);
        }
    }
    return fractions;
}

Expr partial_fractions(Context& ctx, const Expr& numerator, const Expr& denominator, const std::string& variable) {
    const std::optional<PolyQ> n = expr_to_univariate_poly(ctx, numerator, variable);
    const std::optional<PolyQ> d = expr_to_univariate_poly(ctx, denominator, variable);
    if (!n || !d) return ctx.mul({numerator, reciprocal(ctx, denominator)});
    if (d->is_zero()) throw Error(kErrDivisionByZero, "partial_fractions: zero denominator", Span{});

    if (n->total_degree() >= d->total_degree()) {
        auto [q, r] = poly_divmod(*n, *d);
        // r has lower degree than d, so the recursion goes one level deep and skips this block.
        Expr rest = r.is_zero() ? ctx.make_integer(0) : partial_fractions(ctx, poly_to_expr(ctx, r), denominator, variable);
        return ctx.add({poly_to_expr(ctx, q), std::move(rest)});
    }

    const std::vector<PolyQ> list = factor_polynomial(*d);
    const auto undecomposed = [&] { return ctx.mul({poly_to_expr(ctx, *n), reciprocal(ctx, poly_to_expr(ctx, *d))}); };
    // Repeated factors are separate entries, so (x - 1)^2 has two and is still decomposed.
    if (list.size() <= 1) return undecomposed();

    const std::optional<std::vector<SimpleFraction>> fractions = simple_fractions(*n, *d, list);
    if (!fractions) return undecomposed();
    std::vector<Expr> terms;
    for (const SimpleFraction& f : *fractions) {
        Expr q_expr = poly_to_expr(ctx, f.factor);
        Expr den_k = f.power == 1 ? reciprocal(ctx, std::move(q_expr))
                                  : ctx.pow(std::move(q_expr), ctx.make_integer(-f.power));
        terms.push_back(ctx.mul({poly_to_expr(ctx, f.numerator), std::move(den_k)}));
    }
    // A zero numerator yields no digits at all, and the sum below needs at least one term.
    if (terms.empty()) return undecomposed();
    return ctx.add(std::move(terms));
}

}  // namespace orvanel
