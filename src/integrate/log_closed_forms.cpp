// Closed forms of the logarithmic part of a rational integral: factor by factor, integer
// roots, one quadratic, the binomial quartic and products of quadratics.
#include <utility>
#include <vector>

#include "factor/apart.h"
#include "integrate/expr_shapes.h"
#include "integrate/rational_integration.h"
#include "kernel/context.h"
#include "kernel/int_util.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"
#include "poly/poly_to_expr.h"
#include "poly/rational_function.h"

namespace orvanel {

namespace {

// Writes the integral of L/V as logarithms and arctangents when V has a shape simple enough for
// real closed forms. Each log_part function handles one kind of denominator and returns empty when
// the input does not fit, so a caller can try another. The factor-based ones find the numerator
// over each factor, by a residue or by a modular inverse, and pass quadratics to the two
// discriminant helpers. Those helpers append terms to vectors owned by the caller, and the terms
// are added up at the end in the order in which they were collected.
Expr sum_from_zero(Context& ctx, const std::vector<Expr>& terms) {
    Expr s = ctx.make_integer(0);
    for (const Expr& t : terms) s = sum(ctx, {s, t});
    return s;
}

// The numerator A x + B of the part of L/V over the factor f of V (extended Euclid with the
// cofactor); empty when the cofactor and f are not coprime.
std::optional<std::pair<Rational, Rational>> numerator_over_factor(const PolyQ& L, const PolyQ& V, const PolyQ& f) {
    // With C = V/f, the partial-fraction numerator is L times the inverse of C modulo f. For L =
    // 1, V = (x^2 + 1)(x^2 + 4) and f = x^2 + 1, C leaves 3 modulo f, so the inverse is 1/3 and
    // the result is A = 0, B = 1/3.
    const PolyQ C = poly_div(V, f);
    const ExtendedGcdResult e = poly_extended_gcd(C, f);
    if (!e.g.is_constant()) return std::nullopt;
    // The cofactor s serves directly as the inverse of C, which relies on the gcd being scaled to
    // 1. Reducing modulo f leaves degree at most 1 for a quadratic f, so two coefficients describe
    // the whole remainder.
    const PolyQ r = poly_divmod(e.s * L, f).second;
    return std::make_pair(coefficient_of_degree(r, 1), coefficient_of_degree(r, 0));
}

// Coefficients of a x^2 + b x + c. The sign of d() decides between the arctangent and the
// logarithm form.
struct Quadratic {
    Rational a, b, c;
    Rational d() const { return b * b - Rational(4) * a * c; }
};

Quadratic read_quadratic(const PolyQ& f) {
    return {coefficient_of_degree(f, 2), coefficient_of_degree(f, 1), coefficient_of_degree(f, 0)};
}

// Selects how the arctangent coefficient is written: exact_square_test merges a rational
// sqrt(Delta) into the number in front, while plain keeps the inverse root as a separate factor.
// The value is the same either way.
enum class AtanForm { exact_square_test, plain };

// (A x + B)/f for a quadratic f with negative discriminant: (A/(2a)) log f and
// (K/a) Delta^(-1/2) atan((2a x + b)/sqrt(Delta)), K = 2aB - bA, Delta = 4ac - b^2.
void negative_discriminant_terms(Context& ctx, const Rational& A, const Rational& B, const Quadratic& q,
                                 const Expr& f_expr, const Expr& x, AtanForm form, std::vector<Expr>& logs,
                                 std::vector<Expr>& atans) {
    if (!A.is_zero()) logs.push_back(product(ctx, {num(ctx, A / (Rational(2) * q.a)), call(ctx, "log", f_expr)}));
    const Rational K = Rational(2) * q.a * B - q.b * A;
    // K = 0 means that the numerator is a multiple of the derivative of f, so the logarithm above
    // is already the whole integral.
    if (K.is_zero()) return;
    // Callers come here only with a negative discriminant, so delta is positive and its root is
    // real.
    const Rational delta = -q.d();
    const Expr inv_root = sqrt_of_number(ctx, Rational::one() / delta);
    const Expr theta = call(ctx, "atan", product(ctx, {inv_root, sum(ctx, {product(ctx, {num(ctx, Rational(2) * q.a), x}), num(ctx, q.b)})}));
    if (form == AtanForm::exact_square_test) {
        // For 1/(x^2 + 4), K = 2, delta = 16 and rho = 4, so the coefficient is 2/4 and the term
        // is (1/2) atan(2x/4).
        if (auto rho = rational_sqrt_if_square(delta)) {
            atans.push_back(product(ctx, {num(ctx, K / (q.a * *rho)), theta}));
            return;
        }
        // Here K/a is 1, so the numeric factor is left out of the product.
        if (K == q.a) {
            atans.push_back(product(ctx, {theta, inv_root}));
            return;
        }
    }
    atans.push_back(product(ctx, {num(ctx, K / q.a), inv_root, theta}));
}

// (A x + B)/f for a quadratic f with positive discriminant d and roots -h -+ r (h = b/(2a),
// r = sqrt(d)/(2|a|)): (A/(2a)) log f and (K/(4a^2)) r^-1 (log(x + h - r) - log(x + h + r)),
// K = 2aB - bA. The logarithms are those of (2a x + b -+ sqrt(d)) divided by 2a.
void positive_discriminant_terms(Context& ctx, const Rational& A, const Rational& B, const Quadratic& q,
                                 const Expr& f_expr, const Expr& x, std::vector<Expr>& terms) {
    if (!A.is_zero()) terms.push_back(product(ctx, {num(ctx, A / (Rational(2) * q.a)), call(ctx, "log", f_expr)}));
    const Rational K = Rational(2) * q.a * B - q.b * A;
    if (K.is_zero()) return;
    // Dividing d by 4a^2 under the root gives r = sqrt(d)/(2|a|), which is positive for either
    // sign of a.
    const Rational four_a2 = Rational(4) * q.a * q.a;
    const Rational d = q.d();
    const Expr r = sqrt_of_number(ctx, d / four_a2);
    const Expr shifted = sum(ctx, {x, num(ctx, q.b / (Rational(2) * q.a))});
    const Expr logs = sum(ctx, {call(ctx, "log", sum(ctx, {shifted, product(ctx, {num(ctx, -1), r})})),
                                product(ctx, {num(ctx, -1), call(ctx, "log", sum(ctx, {shifted, r}))})});
    // For 1/(x^2 - 1), K = 2, d = 4 and 4a^2 = 4, so r = 1 and the term is (1/2)(log(x - 1) -
    // log(x + 1)).
    terms.push_back(product(ctx, {num(ctx, K / four_a2), sqrt_of_number(ctx, four_a2 / d), logs}));
}

}  // namespace

std::optional<Rational> rational_sqrt_if_square(const Rational& q) {
    if (sgn(q.num()) < 0) return std::nullopt;
    mpz_class rn, rd;
    // Numerator and denominator are tested separately, which finds every rational square as long
    // as the fraction is in lowest terms: 9/4 gives 3/2, while 2 gives empty.
    if (!is_perfect_square(q.num(), &rn) || !is_perfect_square(q.den(), &rd)) return std::nullopt;
    return Rational(rn, rd);
}

std::optional<Expr> log_part_by_factors(Context& ctx, const PolyQ& L, const PolyQ& V, const std::vector<PolyQ>& factors,
                                        const std::string& var) {
    // No factors, or a lone constant factor, leaves nothing to attach a logarithm to.
    if (factors.empty() || (factors.size() == 1 && factors[0].total_degree() == 0)) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const PolyQ Vp = V.derivative();
    std::vector<Expr> logs, atans;
    for (const PolyQ& f : factors) {
        const std::uint32_t deg = f.total_degree();
        if (deg == 1) {
            // A linear factor contributes its residue L(x0)/V'(x0) at the root x0. For L = 1 and V
            // = x^2 - 1, the root 1 gives 1/2 and the root -1 gives -1/2.
            const Rational x0 = -coefficient_of_degree(f, 0) / coefficient_of_degree(f, 1);
            const Rational v = Vp.evaluate_univariate(x0);
            if (v.is_zero()) return std::nullopt;  // V is square-free: cannot happen
            const Rational r = L.evaluate_univariate(x0) / v;
            if (!r.is_zero()) logs.push_back(product(ctx, {num(ctx, r), call(ctx, "log", sum(ctx, {x, num(ctx, -x0)}))}));
        } else if (deg == 2) {
            const Quadratic q = read_quadratic(f);
            // A quadratic with real roots makes the whole call decline, and so does a factor of
            // degree above 2; terms already collected are dropped, so no partial answer gets out.
            if (sgn(q.d().num()) >= 0) return std::nullopt;
            const auto AB = numerator_over_factor(L, V, f);
            if (!AB) return std::nullopt;
            negative_discriminant_terms(ctx, AB->first, AB->second, q, poly_to_expr(ctx, f), x,
                                        AtanForm::exact_square_test, logs, atans);
        } else {
            return std::nullopt;
        }
    }
    if (logs.empty() && atans.empty()) return std::nullopt;
    // Logarithms of all factors come first and arctangents after them, whatever the order of the
    // factors.
    logs.insert(logs.end(), atans.begin(), atans.end());
    return sum_from_zero(ctx, logs);
}

std::optional<Expr> log_part_by_integer_roots(Context& ctx, const PolyQ& L, const PolyQ& V, const std::string& var) {
    const RationalFunction F(L, V);
    const mpz_class h = abs(V.constant_term().num());
    // The limit handed to apart follows the size h of the constant term's numerator, since a
    // nonzero integer root of an integer polynomial divides its constant term. Small h gets 30, h
    // = 50 gets 60, h = 990 gets 1000, and larger values stay at 1000.
    std::int32_t bound = 1000;
    if (h < 20) {
        bound = 30;
    } else if (h <= 990) {
        bound = static_cast<std::int32_t>(h.get_si()) + 10;
    }
    const std::vector<ApartTerm> parts = apart(F, bound);
    if (parts.empty()) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    std::vector<Expr> terms;
    for (const ApartTerm& t : parts)
        terms.push_back(product(ctx, {num(ctx, t.coefficient), call(ctx, "log", sum(ctx, {x, num(ctx, -t.root)}))}));
    return sum_from_zero(ctx, terms);
}

std::optional<Expr> log_part_monic_quadratic(Context& ctx, const PolyQ& L, const PolyQ& V, const std::string& var) {
    // Dividing both L and V by the leading coefficient leaves L/V unchanged and makes a = 1. Only
    // coefficients up to x^2 in V and up to x in L are read, so the caller must pass a quadratic V
    // and an L of degree at most 1.
    const Rational l = V.leading_coefficient();
    const Quadratic q{Rational::one(), coefficient_of_degree(V, 1) / l, coefficient_of_degree(V, 0) / l};
    const Rational p = coefficient_of_degree(L, 1) / l;
    const Rational c0 = coefficient_of_degree(L, 0) / l;
    const Expr x = ctx.make_symbol(var);
    const Expr f_expr = sum(ctx, {power(ctx, x, 2), product(ctx, {num(ctx, q.b), x}), num(ctx, q.c)});
    const int sign = sgn(q.d().num());
    // A double root has neither an arctangent nor a two-logarithm form, so it is declined.
    if (sign == 0) return std::nullopt;
    std::vector<Expr> terms, atans;
    if (sign < 0) {
        negative_discriminant_terms(ctx, p, c0, q, f_expr, x, AtanForm::exact_square_test, terms, atans);
        terms.insert(terms.end(), atans.begin(), atans.end());
    } else {
        positive_discriminant_terms(ctx, p, c0, q, f_expr, x, terms);
    }
    return sum_from_zero(ctx, terms);
}

std::optional<Expr> log_part_binomial_quartic(Context& ctx, const PolyQ& L, const PolyQ& V, const std::string& var) {
    const Rational e4 = coefficient_of_degree(V, 4), e0 = coefficient_of_degree(V, 0);
    // With both coefficients positive, k = e0/e4 is positive: its square root below is real and
    // x^4 + k has no real zero.
    if (sgn(e4.num()) <= 0 || sgn(e0.num()) <= 0) return std::nullopt;
    for (std::uint32_t k = 1; k <= 3; ++k) {
        if (!coefficient_of_degree(V, k).is_zero()) return std::nullopt;
    }
    const Rational k = e0 / e4;
    const Expr x = ctx.make_symbol(var);
    const std::uint32_t deg = L.total_degree();
    // L must be a single term n x or n x^3; these are the cases that a substitution settles at
    // once.
    if (L.size() != 1 || (deg != 1 && deg != 3)) return std::nullopt;
    const Rational n = L.terms()[0].coefficient;
    if (deg == 1) {
        // Substituting u = x^2 turns x dx into du/2 and leaves an arctangent. For x/(2x^4 + 8), k
        // = 4 and the result is (1/4)(1/2) atan(x^2/2).
        const Expr inv_root = sqrt_of_number(ctx, Rational::one() / k);
        return product(ctx, {num(ctx, n / (Rational(2) * e4)), inv_root, call(ctx, "atan", product(ctx, {inv_root, power(ctx, x, 2)}))});
    }
    // The derivative of x^4 + k is 4x^3, hence the 4 in the denominator. The logarithm needs no
    // absolute value because its argument is positive.
    return product(ctx, {num(ctx, n / (Rational(4) * e4)), call(ctx, "log", sum(ctx, {power(ctx, x, 4), num(ctx, k)}))});
}

std::optional<Expr> log_part_product_of_quadratics(Context& ctx, const PolyQ& L, const PolyQ& V,
                                                   const std::vector<PolyQ>& factors, const std::string& var) {
    // A single quadratic is left to the other forms; here V has to split into at least two.
    if (factors.size() < 2) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    std::vector<Expr> terms;
    for (const PolyQ& f : factors) {
        if (f.total_degree() != 2) return std::nullopt;
        const auto AB = numerator_over_factor(L, V, f);
        if (!AB) return std::nullopt;
        const Quadratic q = read_quadratic(f);
        const int sign = sgn(q.d().num());
        if (sign < 0) {
            std::vector<Expr> atans;
            negative_discriminant_terms(ctx, AB->first, AB->second, q, poly_to_expr(ctx, f), x, AtanForm::plain, terms, atans);
            // The arctangent follows the logarithm of its own factor, so terms stay grouped by
            // factor, unlike in log_part_by_factors.
            terms.insert(terms.end(), atans.begin(), atans.end());
        } else if (sign > 0) {
            // Real roots are accepted here, so the result may mix arctangents with logarithms that
            // contain square roots.
            positive_discriminant_terms(ctx, AB->first, AB->second, q, poly_to_expr(ctx, f), x, terms);
        }
    }
    if (terms.empty()) return std::nullopt;
    return sum_from_zero(ctx, terms);
}

}  // namespace orvanel
