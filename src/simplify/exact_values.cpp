/*
 * Replaces a one-argument call on an exact number by its exact value, or declines with nullopt.
 * The name is looked up first in a table of values at 0, then among the few functions handled one
 * by one. Square roots take a longer path: numerator and denominator are each split into a square
 * and a rest, and the two rests are gathered under one root.
 */
#include "simplify/exact_values.h"

#include <cstring>

#include "kernel/context.h"
#include "kernel/int_util.h"
#include "kernel/rational.h"

namespace orvanel {

namespace {

struct ValueAtZero {
    const char* name;
    int value;
};

/// Functions whose value at 0 is an integer.
constexpr ValueAtZero kValuesAtZero[] = {
    {"sin", 0}, {"cos", 1}, {"tan", 0}, {"sinh", 0}, {"cosh", 1},
    {"tanh", 0}, {"asin", 0}, {"atan", 0}, {"exp", 1},
    {"asinh", 0}, {"atanh", 0}, {"Erf", 0}, {"Erfi", 0}, {"Si", 0}, {"Shi", 0},
    {"FresnelS", 0}, {"FresnelC", 0},
};

// With |p| = s1^2 t1 and q = s2^2 t2, the root is s1 sqrt(t1 t2) / (s2 t2), so none stays in the
// denominator. For c = -12/5 the splits are (2, 3) and (1, 5), giving sqrt(-1) * (2/5) * sqrt(15).
Expr exact_sqrt(Context& ctx, const Rational& c) {
    if (c.is_zero()) return ctx.zero();
    if (c.is_one()) return ctx.one();
    const mpz_class& p = c.num();
    const mpz_class& q = c.den();
    mpz_class rp, rq;
    // Catches squares of primes above the trial bound, which square_part would leave under the
    // root.
    if (p > 0 && is_perfect_square(p, &rp) && is_perfect_square(q, &rq)) {
        return ctx.make_number(Rational(std::move(rp), std::move(rq)));
    }
    auto [s1, t1] = square_part(mpz_abs_copy(p));
    auto [s2, t2] = square_part(q);
    const mpz_class radicand = t1 * t2;
    const Rational coefficient(s1, s2 * t2);
    Expr root = radicand == 1
                    ? ctx.make_number(coefficient)
                    : ctx.mul({ctx.make_number(coefficient),
                               ctx.make_function("sqrt", {ctx.make_integer(radicand)}, Span{})},
                              Span{});
    if (p > 0) return root;
    return ctx.mul({ctx.make_function("sqrt", {ctx.minus_one()}, Span{}), std::move(root)}, Span{});
}

}  // namespace

std::pair<mpz_class, mpz_class> square_part(mpz_class n) {
    mpz_class s = 1, t = 1;
    for (unsigned long d = 2; d <= kSquarePartTrialBound; ++d) {
        // Smaller primes are already divided out, so here n is 1 or a prime. For 72, d = 2 gives s
        // = 2, t = 2, n = 9; d = 3 gives s = 6, n = 1.
        if (mpz_cmp_ui(n.get_mpz_t(), d * d) < 0) break;
        if (mpz_divisible_ui_p(n.get_mpz_t(), d) == 0) continue;
        unsigned long k = 0;
        do {
            mpz_divexact_ui(n.get_mpz_t(), n.get_mpz_t(), d);
            ++k;
        } while (mpz_divisible_ui_p(n.get_mpz_t(), d) != 0);
        if (k / 2 > 0) {
            mpz_class f;
            mpz_ui_pow_ui(f.get_mpz_t(), d, k / 2);
            s *= f;
        }
        if (k % 2 == 1) t *= d;
    }
    if (n > 1) t *= n;
    return {std::move(s), std::move(t)};
}

std::optional<Expr> rewrite_exact_numeric_value(Context& ctx, const std::string& name,
                                                const std::vector<Expr>& args) {
    if (args.size() != 1 || !args[0].is_number()) return std::nullopt;
    const Rational c = args[0].to_rational();
    for (const ValueAtZero& v : kValuesAtZero) {
        if (name == v.name) {
            if (!c.is_zero()) return std::nullopt;
            return v.value == 0 ? ctx.zero() : ctx.one();
        }
    }
    if (name == "log") {
        if (!c.is_one()) return std::nullopt;
        return ctx.zero();
    }
    if (name == "abs") return ctx.make_number(c.num() < 0 ? -c : c);
    if (name == "sqrt") return exact_sqrt(ctx, c);
    return std::nullopt;
}

}  // namespace orvanel
