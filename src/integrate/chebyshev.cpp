// Binomial differentials x^m (a + b x^n)^p by Chebyshev's three integrable cases.
#include <optional>
#include <utility>
#include <vector>

#include "integrate/algebraic_methods.h"
#include "integrate/expr_shapes.h"
#include "integrate/integrate.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "simplify/expand.h"

namespace orvanel {

namespace {

constexpr const char* kChebyshevSymbol = "_ch_u";
constexpr std::uint64_t kChebyshevExpansionTerms = 100000;

struct BinomialDifferential {
    Rational m, p, a, b, n;
};

// The terms a + b x^n of a binomial base: at most one number and exactly one term in x.
bool read_binomial_base(const Expr& base, const std::string& var, BinomialDifferential& d) {
    bool x_term = false, number = false;
    for (const Expr& t : base.children()) {
        std::optional<Rational> coefficient, exponent;
        if (t.is_number()) {
            if (number) return false;
            number = true;
            d.a = t.to_rational();
            continue;
        }
        if (is_var(t, var)) {
            coefficient = Rational::one();
            exponent = Rational::one();
        } else if (has_kind(t, ExprKind::Pow) && is_var(t.children()[0], var) && t.children()[1].is_number()) {
            coefficient = Rational::one();
            exponent = t.children()[1].to_rational();
        } else if (has_kind(t, ExprKind::Mul) && t.children().size() == 2) {
            for (std::size_t i = 0; i < 2; ++i) {
                const Expr& k = t.children()[i];
                const Expr& v = t.children()[1 - i];
                if (!k.is_number()) continue;
                if (is_var(v, var)) {
                    exponent = Rational::one();
                } else if (has_kind(v, ExprKind::Pow) && is_var(v.children()[0], var) && v.children()[1].is_number()) {
                    exponent = v.children()[1].to_rational();
                }
                if (exponent) coefficient = k.to_rational();
                break;
            }
        }
        if (!coefficient || x_term) return false;
        x_term = true;
        d.b = *coefficient;
        d.n = *exponent;
    }
    return x_term;
}

std::optional<BinomialDifferential> match_binomial_differential(const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    BinomialDifferential d;
    bool x_power = false, binomial = false;
    for (const Expr& g : f.children()) {
        if (has_kind(g, ExprKind::Pow) && is_var(g.children()[0], var) && g.children()[1].is_number()) {
            d.m = g.children()[1].to_rational();
            x_power = true;
        } else if (is_var(g, var)) {
            d.m = Rational::one();
            x_power = true;
        } else {
            Expr base;
            if (is_call(g, "sqrt") && has_kind(g.children()[0], ExprKind::Add)) {
                base = g.children()[0];
                d.p = Rational::one_half();
            } else if (has_kind(g, ExprKind::Pow) && g.children()[1].is_number() && has_kind(g.children()[0], ExprKind::Add)) {
                base = g.children()[0];
                d.p = g.children()[1].to_rational();
            } else {
                continue;
            }
            if (!read_binomial_base(base, var, d)) return std::nullopt;
            binomial = true;
        }
    }
    if (!x_power || !binomial || d.n.is_zero()) return std::nullopt;
    return d;
}

// The expanded integrand through the driver; empty when nothing expands (the driver would
// only come back here) or it does not answer. Errors count as no answer.
std::optional<Expr> integrate_expanded(Context& ctx, const Expr& f, const std::string& var) {
    try {
        const Expr E = expand_expression(ctx, f, kChebyshevExpansionTerms);
        if (E == f) return std::nullopt;
        IntegrationResult r = integrate_step(ctx, E, var);
        if (!r.ok) return std::nullopt;
        return simplify_antiderivative(ctx, r.antiderivative);
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return std::nullopt;
    }
}

// u = a + b x^n: ((u - a)/b)^K u^p du / (n b), expanded by the binomial theorem, K >= 0.
std::optional<Expr> integrate_by_substitution(Context& ctx, const BinomialDifferential& d, std::int32_t K,
                                              const std::string& var) {
    try {
        const Expr u = ctx.make_symbol(kChebyshevSymbol);
        const Rational denominator = rational_pow(d.b, static_cast<std::uint64_t>(K) + 1) * d.n;
        Expr G = ctx.make_integer(0);
        for (std::int32_t j = 0; j <= K; ++j) {
            Rational f = binomial_rational(K, j) * rational_pow(-d.a, static_cast<std::uint64_t>(K - j)) / denominator;
            const Rational e = Rational(j) + d.p;
            Expr term;
            if (e == Rational(-1)) {
                term = product(ctx, {num(ctx, f), call(ctx, "log", u)});
            } else if (!f.is_zero()) {
                const Rational e1 = e + Rational::one();
                term = product(ctx, {num(ctx, f / e1), power(ctx, u, num(ctx, e1))});
            } else {
                continue;
            }
            G = sum(ctx, {G, term});
        }
        const Expr X = ctx.make_symbol(var);
        const Expr base = sum(ctx, {num(ctx, d.a), product(ctx, {num(ctx, d.b), power(ctx, X, num(ctx, d.n))})});
        return simplify_antiderivative(ctx, ctx.substitute(G, u, base));
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return std::nullopt;
    }
}

}  // namespace

Rational binomial_rational(std::int32_t n, std::int32_t k) {
    if (k < 0 || n < k) return Rational();
    mpz_class c;
    mpz_bin_uiui(c.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(k));
    return Rational(c, 1);
}

std::optional<IntegrationResult> integrate_chebyshev(Context& ctx, const Expr& f, const std::string& var) {
    const std::optional<BinomialDifferential> d = match_binomial_differential(f, var);
    if (!d) return std::nullopt;
    const Rational q = (d->m + Rational::one()) / d->n;
    const bool p_integer = d->p.is_integer();
    const bool q_integer = q.is_integer();
    const bool qp_integer = (q + d->p).is_integer();
    if (!p_integer && !q_integer && !qp_integer)
        return IntegrationResult::non_elementary_report(f, "Chebyshev: non-elementary");
    if (p_integer) {
        if (auto F = integrate_expanded(ctx, f, var)) return IntegrationResult::answer(*F, "Chebyshev p∈ℤ executed");
    }
    if (q_integer) {
        const Rational K = q - Rational::one();
        if (sgn(K.num()) >= 0 && K <= Rational(kMaxChebyshevTerms)) {
            if (auto F = integrate_by_substitution(ctx, *d, static_cast<std::int32_t>(K.num().get_si()), var))
                return IntegrationResult::answer(*F, "Chebyshev (m+1)/n∈ℤ executed");
        }
    }
    if (qp_integer) {
        if (auto F = integrate_expanded(ctx, f, var)) return IntegrationResult::answer(*F, "Chebyshev (m+1)/n+p∈ℤ executed");
    }
    return std::nullopt;
}

}  // namespace orvanel
