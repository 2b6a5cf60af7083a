// Rules for the error functions and the Gaussian: e^x*erf(x), e^(-x^2)*erf(x), erf(x) and
// erfc(x) alone, x*erf(x), erf(x)^2, and x^n*e^(c*x^2).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// Largest power n of x^n*e^(c*x^2): the answer has about n/2 terms with coefficients that grow
// like n!, so a larger n declines rather than building a huge closed form.
constexpr std::int32_t kMaxGaussianPower = 60;

// none marks a factor that is neither function, so callers can test a plain value without an
// optional.
enum class ErfKind { none, erf, erfc };

// Only the bare variable is accepted as the argument, since the closed forms in these rules are
// written for erf(x) and erfc(x).
ErfKind erf_factor(const Expr& e, const std::string& var) {
    if (is_call_of_var(e, "Erf", var)) return ErfKind::erf;
    if (is_call_of_var(e, "Erfc", var)) return ErfKind::erfc;
    return ErfKind::none;
}

// Pi is a function node without arguments, so the answers stay exact and hold no decimal
// approximation.
Expr pi(Context& ctx) { return ctx.make_function("Pi", {}); }
Expr sqrt_pi(Context& ctx) { return call(ctx, "sqrt", pi(ctx)); }
Expr gaussian(Context& ctx, const Expr& x) { return call(ctx, "exp", product(ctx, {num(ctx, -1), power(ctx, x, 2)})); }

bool is_var_squared(const Expr& e, const std::string& var) {
    return is_power_with_exponent(e, Rational(2)) && is_var(e.children()[0], var);
}

// -x^2 as the product of -1 and x^2, in either order.
bool is_minus_var_squared(const Expr& e, const std::string& var) {
    // The coefficient must be exactly -1: the rule that uses this test relies on e^(-x^2) being a
    // multiple of the derivative of erf(x).
    if (!has_kind(e, ExprKind::Mul) || e.children().size() != 2) return false;
    const Expr& a = e.children()[0];
    const Expr& b = e.children()[1];
    return (is_number_equal(a, Rational(-1)) && is_var_squared(b, var)) ||
           (is_number_equal(b, Rational(-1)) && is_var_squared(a, var));
}

// c of c*x^2 (1 for x^2 itself).
std::optional<Rational> match_scaled_var_squared(const Expr& w, const std::string& var) {
    if (is_var_squared(w, var)) return Rational::one();
    if (!has_kind(w, ExprKind::Mul) || w.children().size() != 2) return std::nullopt;
    const Expr& a = w.children()[0];
    const Expr& b = w.children()[1];
    if (a.is_number() && is_var_squared(b, var)) return a.to_rational();
    if (b.is_number() && is_var_squared(a, var)) return b.to_rational();
    return std::nullopt;
}

// The pair (other factor, erf kind) of a two-factor product with one erf factor.
std::optional<std::pair<Expr, ErfKind>> split_erf_product(const Expr& f, const std::string& var) {
    // Two factors are required, so a leading number, as in 2*e^x*erf(x), makes the split fail.
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    for (int i = 0; i < 2; ++i) {
        const ErfKind k = erf_factor(f.children()[i], var);
        // 1 - i picks the partner of the factor just found. If both factors are error functions,
        // the left one is reported and the right one becomes the other factor, which the callers
        // then refuse.
        if (k != ErfKind::none) return std::make_pair(f.children()[1 - i], k);
    }
    return std::nullopt;
}

Expr erf_of(Context& ctx, ErfKind k, const Expr& u) { return call(ctx, k == ErfKind::erf ? "Erf" : "Erfc", u); }

}  // namespace

// By parts, the remaining integral is (2/sqrt(pi))*e^(x - x^2). Completing the square turns it
// into e^(1/4)*erf(x - 1/2).
std::optional<IntegrationResult> integrate_exp_times_erf(Context& ctx, const Expr& f, const std::string& var) {
    const auto split = split_erf_product(f, var);
    if (!split || !is_call_of_var(split->first, "exp", var)) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    // x - x^2 = 1/4 - (x - 1/2)^2
    const Expr shifted = call(ctx, "Erf", sum(ctx, {x, num(ctx, -Rational::one_half())}));
    const Expr e_quarter = call(ctx, "exp", num(ctx, Rational(1) / Rational(4)));
    const Expr P = product(ctx, {call(ctx, "exp", x), erf_of(ctx, split->second, x)});
    if (split->second == ErfKind::erf)
        return IntegrationResult::answer(sum(ctx, {P, product(ctx, {num(ctx, -1), e_quarter, shifted})}),
                                         "∫e^x·erf(x) dx = e^x·erf(x) − e^{1/4}erf(x−1/2)");
    // The derivative of erfc is minus that of erf, so the shifted term changes sign. It still uses
    // Erf, not Erfc.
    return IntegrationResult::answer(sum(ctx, {P, product(ctx, {e_quarter, shifted})}),
                                     "∫e^x·erfc(x) dx = e^x·erfc(x) + e^{1/4}erf(x−1/2)");
}

// e^(-x^2) is sqrt(pi)/2 times the derivative of erf(x), so the integrand has the form F*F' and
// integrates to sqrt(pi)/4*erf(x)^2. For erfc the derivative is negative, hence the factor -1.
std::optional<IntegrationResult> integrate_gaussian_times_erf(Context& ctx, const Expr& f, const std::string& var) {
    const auto split = split_erf_product(f, var);
    if (!split || !is_call(split->first, "exp") || !is_minus_var_squared(split->first.children()[0], var))
        return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const bool erf = split->second == ErfKind::erf;
    const Expr F = product(ctx, {num(ctx, erf ? 1 : -1), product(ctx, {sqrt_pi(ctx), num(ctx, Rational(1) / Rational(4))}),
                                 power(ctx, erf_of(ctx, split->second, x), 2)});
    return IntegrationResult::answer(F, erf ? "∫e^{−x²}erf dx = (√π/4)erf²" : "∫e^{−x²}erfc dx = −(√π/4)erfc²");
}

std::optional<IntegrationResult> integrate_erf_erfc(Context& ctx, const Expr& f, const std::string& var) {
    const ErfKind k = erf_factor(f, var);
    if (k == ErfKind::none) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    // The derivative of G is -2x*e^(-x^2)/sqrt(pi), which cancels the extra term that comes from
    // differentiating x*erf(x). For erfc that extra term has the other sign, so G is subtracted.
    const Expr G = product(ctx, {gaussian(ctx, x), power(ctx, sqrt_pi(ctx), -1)});
    if (k == ErfKind::erf)
        return IntegrationResult::answer(sum(ctx, {product(ctx, {x, f}), G}), "∫erf(x) dx = x·erf(x) + e^{-x²}/√π");
    return IntegrationResult::answer(sum(ctx, {product(ctx, {x, f}), product(ctx, {num(ctx, -1), G})}),
                                     "∫erfc(x) dx = x·erfc(x) − e^{-x²}/√π");
}

// Handles two unrelated shapes in turn: the product x*erf(x), then the square erf(x)^2. A product
// x*erfc(x) fails the first test, falls through to the second and declines there.
std::optional<IntegrationResult> integrate_x_erf_and_erf_squared(Context& ctx, const Expr& f, const std::string& var) {
    const Expr x = ctx.make_symbol(var);
    const Expr inv_sqrt_pi = power(ctx, sqrt_pi(ctx), -1);
    if (const auto split = split_erf_product(f, var); split && split->second == ErfKind::erf && is_var(split->first, var)) {
        const Expr E = call(ctx, "Erf", x);
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {num(ctx, Rational::one_half()), power(ctx, x, 2), E}),
                      product(ctx, {num(ctx, Rational::one_half()), x, gaussian(ctx, x), inv_sqrt_pi}),
                      product(ctx, {num(ctx, Rational(-1) / Rational(4)), E})}),
            "∫x·erf(x) dx = x²erf/2 + xe^{−x²}/(2√π) − erf/4");
    }
    if (!is_power_with_exponent(f, Rational(2)) || erf_factor(f.children()[0], var) != ErfKind::erf) return std::nullopt;
    const Expr E = call(ctx, "Erf", x);
    const Expr root2 = call(ctx, "sqrt", num(ctx, 2));
    // By parts on erf(x)^2 a product of two Gaussians, e^(-2x^2), is left over; its integral is
    // what brings in erf(sqrt(2)*x).
    return IntegrationResult::answer(
        sum(ctx, {product(ctx, {x, power(ctx, E, 2)}), product(ctx, {num(ctx, 2), gaussian(ctx, x), E, inv_sqrt_pi}),
                  product(ctx, {num(ctx, -1), root2, inv_sqrt_pi, call(ctx, "Erf", product(ctx, {root2, x}))})}),
        "∫erf²(x) dx = x·erf² + (2/√π)e^{−x²}erf − (√2/√π)erf(√2x)");
}

// Reads the integrand as x^n times one exponential and then takes one of three routes: odd n gives
// an elementary form, n = 0 the plain error function, and even n > 0 a polynomial times the
// Gaussian plus an error function.
std::optional<IntegrationResult> integrate_power_times_gaussian(Context& ctx, const Expr& f, const std::string& var) {
    Expr E;
    std::int32_t n = 0;
    if (has_kind(f, ExprKind::Mul)) {
        for (const Expr& g : f.children()) {
            if (is_call(g, "exp")) {
                if (E) return std::nullopt;
                E = g;
            } else if (is_var(g, var)) {
                ++n;
            } else if (has_kind(g, ExprKind::Pow) && is_var(g.children()[0], var)) {
                const std::optional<std::int32_t> k = small_integer_value(g.children()[1]);
                // Each power is bounded before it is added to n; the sum is checked again after
                // the loop, because several factors together may exceed the limit.
                if (!k || *k < 0 || *k > kMaxGaussianPower) return std::nullopt;
                n += *k;
            } else {
                // A numeric coefficient also ends up here, so the rule handles only products
                // without one.
                return std::nullopt;
            }
        }
    } else {
        // Without a product the whole integrand must be the exponential, which leaves n = 0.
        E = f;
    }
    if (!is_call(E, "exp") || n > kMaxGaussianPower) return std::nullopt;
    const std::optional<Rational> c = match_scaled_var_squared(E.children()[0], var);
    if (!c || c->is_zero()) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const bool positive = sgn(c->num()) > 0;
    // m is |c|, so the square roots and powers below work with a positive number, and the sign is
    // carried by positive alone.
    const Rational m = positive ? *c : -*c;

    if (n % 2 == 1) {
        // u = |c|*x^2: x^(2k+1)*e^(+-u) dx = u^k*e^(+-u) du / (2*|c|^(k+1))
        const std::int32_t k = (n - 1) / 2;
        const Expr u = product(ctx, {num(ctx, m), power(ctx, x, 2)});
        Rational d = Rational::one();
        std::vector<Expr> terms;
        for (std::int32_t i = 0; i <= k; ++i) {
            // d runs through 1, k, k(k-1), ..., the falling factorials that repeated integration
            // by parts of u^k produces.
            if (i > 0) d *= Rational(k - i + 1);
            // The signs alternate only for e^(+u); for e^(-u) all terms share one sign, and the
            // minus is put in front of the whole body. For x^3*e^(x^2), k = 1 gives P = u - 1 and
            // the answer (x^2 - 1)*e^(x^2)/2.
            const Rational coeff = positive && i % 2 == 1 ? -d : d;
            terms.push_back(product(ctx, {num(ctx, coeff), power(ctx, u, k - i)}));
        }
        const Expr P = terms.size() == 1 ? terms[0] : ctx.add(std::move(terms));
        const Expr body = positive ? product(ctx, {P, call(ctx, "exp", u)})
                                   : product(ctx, {num(ctx, -1), product(ctx, {P, call(ctx, "exp", product(ctx, {num(ctx, -1), u}))})});
        const Rational G = Rational::one() / (Rational(2) * rational_pow(m, static_cast<std::uint64_t>(k) + 1));
        return IntegrationResult::answer(product(ctx, {num(ctx, G), body}), "∫x^n·e^{c·x²} dx (u = |c|x² substitution)");
    }

    // g*S is the integral of the plain Gaussian e^(c*x^2), needed both for n = 0 and as the last
    // step of the reduction. A positive c calls for Erfi, a negative one for Erf.
    const Expr g = product(ctx, {num(ctx, Rational::one_half()), call(ctx, "sqrt", product(ctx, {num(ctx, Rational::one() / m), pi(ctx)}))});
    const Expr S = call(ctx, positive ? "Erfi" : "Erf", product(ctx, {sqrt_of_number(ctx, m), x}));
    // This case returns through special_function and not answer, so its record is built
    // differently from those of the other cases. It must come before the reduction, whose term
    // list would be empty for k = 0.
    if (n == 0)
        return IntegrationResult::special_function(product(ctx, {g, S}), positive ? "∫exp(c·x²)dx = (1/2)√(π/c)·erfi(√c·x)"
                                                                                 : "∫exp(-c·x²)dx = (1/2)√(π/c)·erf(√c·x)");
    // I_k = x^(2k-1)*e^(c x^2)/(2c) - (2k-1)/(2c)*I_(k-1), unrolled down to the plain Gaussian.
    const std::int32_t k = n / 2;
    const Rational two_c = Rational(2) * *c;
    std::vector<Expr> terms;
    Rational e = Rational::one() / two_c;
    for (std::int32_t i = 0; i < k; ++i) {
        // e is the coefficient of the current term, each being the previous one times -(2j-1)/(2c)
        // with j = k - i + 1. For n = 4, k = 2 and the coefficients are 1/(2c) for x^3 and
        // -3/(2c)^2 for x.
        if (i > 0) e *= -Rational(2 * k - 2 * i + 1) / two_c;
        terms.push_back(product(ctx, {num(ctx, e), power(ctx, x, 2 * k - 1 - 2 * i)}));
    }
    const Rational A = -e;  // the coefficient of the plain Gaussian: -(1/(2c)) times that of I_1
    const Expr T = terms.size() == 1 ? terms[0] : ctx.add(std::move(terms));
    const Expr E2 = call(ctx, "exp", product(ctx, {num(ctx, *c), power(ctx, x, 2)}));
    // For x^2*e^(-x^2), c = -1 and k = 1 give e = -1/2 and A = 1/2, so the answer is -x*e^(-x^2)/2
    // + sqrt(pi)/4*erf(x).
    return IntegrationResult::answer(sum(ctx, {product(ctx, {T, E2}), product(ctx, {num(ctx, A), product(ctx, {g, S})})}),
                                     "∫x^{2k}·e^{c·x²} dx (IBP + erf/erfi)");
}

}  // namespace orvanel
