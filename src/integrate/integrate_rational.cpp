// Integration of quotients of polynomials over Q: polynomial part, Hermite reduction, the
// logarithmic part by closed forms or residues, and the residue fallback with its leftover.
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "factor/factor_poly.h"
#include "factor/partial_fractions.h"
#include "factor/square_free.h"
#include "integrate/engine_methods.h"
#include "integrate/expr_shapes.h"
#include "integrate/integrate.h"
#include "integrate/rational_integration.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_div.h"
#include "poly/poly_to_expr.h"

namespace orvanel {

namespace {

constexpr const char* kIncomplete = "rational integration incomplete";

// The antiderivative of a polynomial, term by term in ascending degree, summed from 0.
Expr polynomial_antiderivative(Context& ctx, const PolyQ& p, const std::string& var) {
    const Expr x = ctx.make_symbol(var);
    Expr s = ctx.make_integer(0);
    for (const auto& t : p.terms()) {
        const std::int32_t e = static_cast<std::int32_t>(t.exponents.total_degree()) + 1;
        s = sum(ctx, {s, product(ctx, {num(ctx, t.coefficient / Rational(e)), power(ctx, x, e)})});
    }
    return s;
}

// A method of the logarithmic part run under a handler: an Error abandons it (the wall clock
// excepted) and the next method runs.
std::optional<Expr> guarded(const std::function<std::optional<Expr>()>& method) {
    try {
        return method();
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return std::nullopt;
    }
}

// The antiderivative of L/V (V square-free, not constant, deg L < deg V) by the closed forms
// and the interpolated residues, in their order; each answers for the whole fraction or not
// at all.
std::optional<Expr> logarithmic_part(Context& ctx, const PolyQ& L, const PolyQ& V, const std::string& var) {
    if (L.is_zero()) return ctx.make_integer(0);
    // The factors over Q serve two forms; an Error while factoring abandons both.
    std::optional<std::vector<PolyQ>> factors;
    guarded([&]() -> std::optional<Expr> {
        factors = factor_polynomial(V);
        return std::nullopt;
    });
    if (factors) {
        if (auto F = guarded([&] { return log_part_by_factors(ctx, L, V, *factors, var); })) return F;
    }
    if (auto F = guarded([&] { return log_part_by_integer_roots(ctx, L, V, var); })) return F;
    if (V.total_degree() == 2 && L.total_degree() < 2) {
        if (auto F = log_part_monic_quadratic(ctx, L, V, var)) return F;
    }
    if (V.total_degree() == 4) {
        if (auto F = log_part_binomial_quartic(ctx, L, V, var)) return F;
    }
    if (auto F = guarded([&]() -> std::optional<Expr> {
            LogPartResult r = rothstein_trager_log_part(ctx, L, V, var);
            if (!r.found) return std::nullopt;
            return std::move(r.log_part);
        }))
        return F;
    if (!factors) return std::nullopt;
    return guarded([&] { return log_part_product_of_quadratics(ctx, L, V, *factors, var); });
}

std::size_t count_factors(const std::vector<PolyQ>& factors) {
    std::size_t n = 0;
    for (const PolyQ& f : factors) n += f.is_constant() ? 0 : 1;
    return n;
}

// One rational piece of a leftover: rational integration, else the quartic-denominator rules
// (1/(x^4 +- 1) and x^2/(x^4 +- 1), whose residues are not rational). Nothing else of the
// driver integrates a quotient these do not.
std::optional<Expr> integrate_rational_piece(Context& ctx, const Expr& piece, const std::string& var) {
    IntegrationResult r = integrate_rational(ctx, piece, var);
    if (r.ok) return simplify_antiderivative(ctx, r.antiderivative);
    for (IntegrationRule quartic : {&integrate_one_over_quartic, &integrate_x_squared_over_quartic}) {
        if (std::optional<IntegrationResult> q = quartic(ctx, piece, var); q && q->ok)
            return simplify_antiderivative(ctx, q->antiderivative);
    }
    return std::nullopt;
}

// The integral of T/W, the part of a fraction that the rational residues left over: its
// partial fractions over Q piece by piece when W has two or more factors or degree 3 or more,
// else T/W itself.
std::optional<Expr> integrate_leftover(Context& ctx, const PolyQ& T, const PolyQ& W, std::size_t factor_count,
                                       const std::string& var) {
    const Expr t = poly_to_expr(ctx, T);
    const Expr w = poly_to_expr(ctx, W);
    if (factor_count < 2 && W.total_degree() < 3) return integrate_rational_piece(ctx, product(ctx, {t, power(ctx, w, -1)}), var);
    const Expr pieces = partial_fractions(ctx, t, w, var);
    if (!has_kind(pieces, ExprKind::Add)) return integrate_rational_piece(ctx, pieces, var);
    std::vector<Expr> parts;
    for (const Expr& piece : pieces.children()) {
        std::optional<Expr> F = integrate_rational_piece(ctx, piece, var);
        if (!F) return std::nullopt;
        parts.push_back(std::move(*F));
    }
    return ctx.add(std::move(parts));
}

// The antiderivative of L/V (V square-free) by rational residues, the factors of V whose
// residues were not found integrated through their partial fractions; empty unless the whole
// fraction is done. Without any rational residue the partial fractions alone are tried, when
// V has two or more factors over Q (one factor would only come back here).
std::optional<Expr> integrate_by_residues(Context& ctx, const PolyQ& L, const PolyQ& V, const std::string& var) {
    std::vector<ResidueLog> terms;
    PolyQ W = V;
    const PolyQ Vp = V.derivative();
    const bool found = rothstein_trager_terms(L, V, Vp, W, terms);
    Expr F = residue_logs_to_expr(ctx, terms);
    if (W.is_constant()) return F;
    const std::size_t factor_count = count_factors(factor_polynomial(W));
    // One irreducible factor without a rational residue: the field of its roots, which only
    // answers for the whole fraction.
    if (!found && factor_count < 2) return factor_count == 1 ? log_part_over_root_field(ctx, L, W, var) : std::nullopt;
    // L/V - sum c G'/G = T/W, so T * (V/W) = L - sum c G' (V/G).
    PolyQ rest = L;
    for (const ResidueLog& t : terms) rest = rest - t.argument.derivative() * poly_div(V, t.argument) * t.residue;
    auto [T, remainder] = poly_divmod(rest, poly_div(V, W));
    if (!remainder.is_zero()) return std::nullopt;
    if (T.is_zero()) return F;
    std::optional<Expr> G = integrate_leftover(ctx, T, W, factor_count, var);
    if (!G) return std::nullopt;  // never a partial sum
    return sum(ctx, {F, *G});
}

// Arithmetic of rational functions for rational_function_of, each result normalised.
RationalFunction rf_add(const RationalFunction& a, const RationalFunction& b) {
    return RationalFunction(a.numerator * b.denominator() + b.numerator * a.denominator(), a.denominator() * b.denominator());
}
RationalFunction rf_mul(const RationalFunction& a, const RationalFunction& b) {
    return RationalFunction(a.numerator * b.numerator, a.denominator() * b.denominator());
}
bool within_degree_limit(const RationalFunction& r) {
    return r.numerator.total_degree() <= kMaxRationalIntegrandDegree &&
           r.denominator().total_degree() <= kMaxRationalIntegrandDegree;
}

}  // namespace

std::optional<RationalFunction> rational_function_of(Context& ctx, const Expr& e, const std::string& var) {
    const std::vector<std::string> vars{var};
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational: return RationalFunction(PolyQ(vars, e.to_rational()), PolyQ(vars, Rational::one()));
        case ExprKind::Symbol:
            if (!is_var(e, var)) return std::nullopt;
            return RationalFunction(PolyQ::from_variable(vars, 0), PolyQ(vars, Rational::one()));
        case ExprKind::Add:
        case ExprKind::Mul: {
            std::optional<RationalFunction> r;
            for (const Expr& c : e.children()) {
                std::optional<RationalFunction> v = rational_function_of(ctx, c, var);
                if (!v) return std::nullopt;
                r = !r ? std::move(*v) : e.kind() == ExprKind::Add ? rf_add(*r, *v) : rf_mul(*r, *v);
                if (!within_degree_limit(*r)) return std::nullopt;
            }
            return r;
        }
        case ExprKind::Pow: {
            const std::optional<std::int32_t> k = small_integer_value(e.children()[1]);
            if (!k || *k > static_cast<std::int32_t>(kMaxRationalIntegrandDegree) ||
                *k < -static_cast<std::int32_t>(kMaxRationalIntegrandDegree))
                return std::nullopt;
            std::optional<RationalFunction> b = rational_function_of(ctx, e.children()[0], var);
            if (!b) return std::nullopt;
            if (*k < 0) {
                if (b->numerator.is_zero()) return std::nullopt;
                b = RationalFunction(b->denominator(), b->numerator);
            }
            RationalFunction r(PolyQ(vars, Rational::one()), PolyQ(vars, Rational::one()));
            for (std::int32_t i = 0; i < (*k < 0 ? -*k : *k); ++i) {
                r = rf_mul(r, *b);
                if (!within_degree_limit(r)) return std::nullopt;
            }
            return r;
        }
        case ExprKind::Function: return std::nullopt;
    }
    return std::nullopt;
}

Expr rational_function_to_expr(Context& ctx, const PolyQ& numerator, const PolyQ& denominator) {
    const RationalFunction rf(numerator, denominator);
    if (rf.denominator().is_constant()) return poly_to_expr(ctx, rf.numerator);
    std::vector<Expr> factors;
    Rational lead = Rational::one();
    for (const PolyFactor& f : square_free_decomposition(rf.denominator())) {
        if (f.factor.is_constant()) continue;
        lead *= rational_pow(f.factor.leading_coefficient(), static_cast<std::uint64_t>(f.multiplicity));
        factors.push_back(power(ctx, poly_to_expr(ctx, f.factor), -f.multiplicity));
    }
    // The denominator is monic: it is the product of the factors divided by their leading
    // coefficients.
    factors.push_back(poly_to_expr(ctx, rf.numerator * lead));
    return ctx.mul(std::move(factors));
}

IntegrationResult integrate_rational(Context& ctx, Expr integrand, const std::string& var) {
    std::optional<RationalFunction> rf = expr_to_rational_function(ctx, integrand, var);
    if (!rf) return IntegrationResult::failure(std::move(integrand), "not a rational function in " + var);
    const PolyQ& N = rf->numerator;
    const PolyQ& D = rf->denominator();
    if (D.is_constant()) return IntegrationResult::answer(polynomial_antiderivative(ctx, N, var), "polynomial integration");
    if (D.total_degree() > kMaxRationalIntegrandDegree)
        return IntegrationResult::failure(std::move(integrand), "rational integration: denominator degree above the limit");

    PolyQ Q(D.variables(), Rational());
    PolyQ R = N;
    if (N.total_degree() >= D.total_degree()) std::tie(Q, R) = poly_divmod(N, D);

    // A/D = (P/Q)' + L/V with V square-free; without it no logarithmic method applies.
    HermiteResult h = hermite_reduce(R, D);
    if (!h.ok) return IntegrationResult::failure(std::move(integrand), kIncomplete);
    const bool has_rational_part = !h.rational_numerator.is_zero();
    const auto assemble = [&](Expr F) {
        if (has_rational_part)
            F = sum(ctx, {F, rational_function_to_expr(ctx, h.rational_numerator, h.rational_denominator)});
        if (!Q.is_zero()) F = sum(ctx, {polynomial_antiderivative(ctx, Q, var), F});
        return F;
    };

    if (std::optional<Expr> L = logarithmic_part(ctx, h.log_numerator, h.log_denominator, var))
        return IntegrationResult::answer(simplify_antiderivative(ctx, assemble(std::move(*L))), "Hermite + RT/partial fraction");

    std::optional<Expr> L;
    try {
        L = integrate_by_residues(ctx, h.log_numerator, h.log_denominator, var);
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
    }
    if (L)
        return IntegrationResult::answer(assemble(std::move(*L)), has_rational_part ? "Hermite reduction (square-free part)"
                                                                                    : "Rothstein-Trager logarithmic part");
    return IntegrationResult::failure(std::move(integrand), kIncomplete);
}

}  // namespace orvanel
