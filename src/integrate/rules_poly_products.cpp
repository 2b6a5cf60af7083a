// Rules for a power of x times trigonometric, hyperbolic or exponential factors: x*sec*tan,
// x*csc*cot, x*sin(x), x*cos(x), x^n*sin(x)*cos(x) and its hyperbolic twin, x^n*e^(a*x) by
// parts through the table, x^n*e^(a*x)*sin(b*x) and cos(b*x) in closed form, x^2*e^(-x^2).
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

// Largest n of x^n*sin(x)*cos(x) (the recurrence builds two expressions per power).
constexpr std::int32_t kMaxPowerSinCos = 6;
// Largest n of x^n*e^(a*x): each power nests one more walk of the table.
constexpr std::int32_t kMaxPowerTimesExp = 20;
// Largest n of x^n*e^(a*x)*sin(b*x).
constexpr std::int32_t kMaxPowerExpTrig = 6;

// The exponent n >= 1 of x (1) or x^n with an integer n, else empty.
std::optional<std::int32_t> positive_power_of_var(const Expr& g, const std::string& var) {
    // A bare x is a symbol with no exponent child, so it has to be answered before the Pow test.
    if (is_var(g, var)) return 1;
    if (!has_kind(g, ExprKind::Pow) || !is_var(g.children()[0], var)) return std::nullopt;
    const std::optional<std::int32_t> n = small_integer_value(g.children()[1]);
    // Zero and negative exponents are refused, so x^(-1) gives empty and callers can count on n >=
    // 1.
    if (!n || *n < 1) return std::nullopt;
    return n;
}

// (n, a) of x^n*exp(a*x) given the power factor p (1 gives n = 0) and the exponential e.
std::optional<std::pair<Rational, Rational>> match_power_times_exp_linear(const std::string& var, const Expr& p, const Expr& e) {
    // The roles of p and e are fixed here, so the caller has to try both orders of the two
    // factors.
    if (!is_call(e, "exp")) return std::nullopt;
    const std::optional<Rational> a = numeric_multiple_of_var(e.children()[0], var);
    if (!a) return std::nullopt;
    if (is_var(p, var)) return std::make_pair(Rational::one(), *a);
    if (is_number_equal(p, Rational::one())) return std::make_pair(Rational(), *a);
    // Fractional and negative exponents still match: x^(1/2)*exp(x) gives (1/2, 1).
    // integrate_power_times_exp has to filter n before it uses the pair.
    if (has_kind(p, ExprKind::Pow) && is_var(p.children()[0], var) && p.children()[1].is_number())
        return std::make_pair(p.children()[1].to_rational(), *a);
    return std::nullopt;
}

// Names of calls on x among the factors, with numbers skipped; false when a factor is neither.
struct TrigFactors {
    bool saw_var = false;
    std::int32_t power = 0;
    std::vector<std::string> names;
};

// Sorts the factors into a power of x and the names of functions applied to plain x. A function
// outside the allowed list, or one with another argument such as sin(2*x), fails the whole scan. A
// number is skipped without being recorded, so callers depend on has_pair to refuse a product that
// holds one.
std::optional<TrigFactors> scan_trig_factors(const Expr& f, const std::string& var, std::initializer_list<const char*> allowed,
                                             bool powers) {
    // The count of three keeps a coefficient from being lost. Two names plus the power of x fill
    // all three places, so a product that passes has_pair has no skipped number. 2*x*sin(x) passes
    // the scan with one name and then fails has_pair, while 2*x*sin(x)*cos(x) has four factors and
    // stops here.
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 3) return std::nullopt;
    TrigFactors out;
    for (const Expr& g : f.children()) {
        if (g.is_number()) continue;
        if (is_var(g, var)) {
            out.saw_var = true;
            out.power = 1;
            continue;
        }
        // With powers false, x^2 falls through to the function test below and ends the scan, so a
        // rule written for plain x is not applied to a higher power.
        if (powers && has_kind(g, ExprKind::Pow) && is_var(g.children()[0], var)) {
            const std::optional<std::int32_t> n = positive_power_of_var(g, var);
            if (!n) return std::nullopt;
            out.saw_var = true;
            out.power = *n;
            continue;
        }
        if (!has_kind(g, ExprKind::Function) || g.children().size() != 1 || !is_var(g.children()[0], var)) return std::nullopt;
        bool known = false;
        for (const char* n : allowed) known = known || g.name() == n;
        if (!known) return std::nullopt;
        out.names.push_back(g.name());
    }
    if (!out.saw_var) return std::nullopt;
    return out;
}

// Accepts the two names in either order. The size test comes first because it also guards the two
// index reads.
bool has_pair(const TrigFactors& t, const char* a, const char* b) {
    return t.names.size() == 2 && ((t.names[0] == a && t.names[1] == b) || (t.names[0] == b && t.names[1] == a));
}

}  // namespace

// Integrates by parts with u = x. sec*tan integrates to sec, which leaves minus the integral of
// sec, log|sec+tan|. csc*cot integrates to -csc, which leaves plus the integral of csc,
// -log|csc+cot|, so both logarithms end up with a minus sign. The scan also lets mixed pairs such
// as sec*cot through; they match neither has_pair test and give empty.
std::optional<IntegrationResult> integrate_x_sec_tan(Context& ctx, const Expr& f, const std::string& var) {
    const auto t = scan_trig_factors(f, var, {"sec", "tan", "csc", "cot"}, false);
    if (!t) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const auto log_abs = [&](const char* p, const char* q) {
        return call(ctx, "log", call(ctx, "abs", sum(ctx, {call(ctx, p, x), call(ctx, q, x)})));
    };
    if (has_pair(*t, "sec", "tan"))
        return IntegrationResult::answer(sum(ctx, {product(ctx, {x, call(ctx, "sec", x)}), product(ctx, {num(ctx, -1), log_abs("sec", "tan")})}),
                                         "∫x·sec(x)tan(x) dx = x·sec(x) − log|sec+tan|");
    if (has_pair(*t, "csc", "cot"))
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {num(ctx, -1), x, call(ctx, "csc", x)}), product(ctx, {num(ctx, -1), log_abs("csc", "cot")})}),
            "∫x·csc(x)cot(x) dx = −x·csc(x) − log|csc+cot|");
    return std::nullopt;
}

std::optional<IntegrationResult> integrate_x_sin_or_cos(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    // Either factor may be x, so each position is tried and the other factor is taken as the
    // function.
    for (int i = 0; i < 2; ++i) {
        if (!is_var(f.children()[i], var)) continue;
        const Expr& t = f.children()[1 - i];
        if (is_call_of_var(t, "sin", var))
            return IntegrationResult::answer(sum(ctx, {product(ctx, {num(ctx, -1), x, call(ctx, "cos", x)}), call(ctx, "sin", x)}),
                                             "∫x·sin(x) dx = sin(x) - x·cos(x)");
        if (is_call_of_var(t, "cos", var))
            return IntegrationResult::answer(sum(ctx, {product(ctx, {x, call(ctx, "sin", x)}), call(ctx, "cos", x)}),
                                             "∫x·cos(x) dx = x·sin(x) + cos(x)");
    }
    return std::nullopt;
}

// Parts with u = x, using -cos^2/2 or sinh^2/2 as the integral of the pair. The leftover integral
// of the square comes from the double-angle identities. For sin*cos it is (1/2)*(x/2 + sin(2x)/4),
// which gives the x/4 and sin(2x)/8 terms.
std::optional<IntegrationResult> integrate_x_sin_cos(Context& ctx, const Expr& f, const std::string& var) {
    const auto t = scan_trig_factors(f, var, {"sin", "cos", "sinh", "cosh"}, false);
    if (!t) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Rational quarter = Rational(1) / Rational(4);
    if (has_pair(*t, "sin", "cos"))
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {num(ctx, -Rational::one_half()), x, power(ctx, call(ctx, "cos", x), 2)}),
                      product(ctx, {num(ctx, quarter), x}),
                      product(ctx, {num(ctx, Rational(1) / Rational(8)), call(ctx, "sin", product(ctx, {num(ctx, 2), x}))})}),
            "∫x·sin(x)cos(x) dx");
    if (has_pair(*t, "sinh", "cosh"))
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {num(ctx, Rational::one_half()), x, power(ctx, call(ctx, "sinh", x), 2)}),
                      product(ctx, {num(ctx, -quarter), product(ctx, {call(ctx, "sinh", x), call(ctx, "cosh", x)})}),
                      product(ctx, {num(ctx, quarter), x})}),
            "∫x·sinh(x)cosh(x) dx");
    return std::nullopt;
}

// Rewrites sin(x)*cos(x) as sin(2x)/2, or sinh(x)*cosh(x) as sinh(2x)/2, and then raises the power
// of x one step at a time. Powers below 2 are left out because integrate_x_sin_cos has a closed
// form for them.
std::optional<IntegrationResult> integrate_power_sin_cos_product(Context& ctx, const Expr& f, const std::string& var) {
    const auto t = scan_trig_factors(f, var, {"sin", "cos", "sinh", "cosh"}, true);
    if (!t || t->power < 2 || t->power > kMaxPowerSinCos) return std::nullopt;
    const bool hyperbolic = has_pair(*t, "sinh", "cosh");
    if (!hyperbolic && !has_pair(*t, "sin", "cos")) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr x2 = product(ctx, {num(ctx, 2), x});
    const Expr S = call(ctx, hyperbolic ? "sinh" : "sin", x2);
    const Expr C = call(ctx, hyperbolic ? "cosh" : "cos", x2);
    // Sign that separates the two families: the integral of sin(2x) is -cos(2x)/2, that of
    // sinh(2x) is +cosh(2x)/2. The integral of C is S/2 in both, so B carries no sigma in its own
    // term.
    const Rational sigma(hyperbolic ? 1 : -1);
    const Rational half = Rational::one_half();
    // A_i and B_i integrate x^i*S and x^i*C by parts.
    Expr A = product(ctx, {num(ctx, sigma * half), C});
    Expr B = product(ctx, {num(ctx, half), S});
    // On entry A and B belong to power i-1. Both new values are built before either is stored,
    // because A_next needs the old B and B_next needs the old A. For x^2*sin*cos the loop ends
    // with A = -x^2*C/2 + x*S/2 + C/4.
    for (std::int32_t i = 1; i <= t->power; ++i) {
        const Expr xi = power(ctx, x, i);
        Expr A_next = sum(ctx, {product(ctx, {num(ctx, sigma * half), xi, C}), product(ctx, {num(ctx, -sigma * Rational(i) * half), B})});
        Expr B_next = sum(ctx, {product(ctx, {num(ctx, half), xi, S}), product(ctx, {num(ctx, -Rational(i) * half), A})});
        A = std::move(A_next);
        B = std::move(B_next);
    }
    // The remaining half is the factor from the double-angle rewrite.
    return IntegrationResult::answer(product(ctx, {num(ctx, half), A}), "∫x^n·sin·cos via product-to-sum + recursion");
}

// Does one step of parts, f/a - (n/a) * integral of x^(n-1)*e^(a*x), and hands the smaller
// integral to the rule table. For x^2*exp(3*x) that is f/3 - (2/3) * integral of x*exp(3*x).
std::optional<IntegrationResult> integrate_power_times_exp(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    auto m = match_power_times_exp_linear(var, f.children()[0], f.children()[1]);
    if (!m) m = match_power_times_exp_linear(var, f.children()[1], f.children()[0]);
    if (!m) return std::nullopt;
    const auto& [n, a] = *m;
    // Each step lowers n by one, so only a non-negative integer can come down to the plain
    // exponential; x^(1/2) would step past zero. The test on a has to precede the division by a
    // below.
    if (!n.is_integer() || sgn(n.num()) < 0 || n > Rational(kMaxPowerTimesExp) || a.is_zero()) return std::nullopt;
    const Rational inv_a = Rational::one() / a;
    if (n.is_zero()) return IntegrationResult::answer(a.is_one() ? f : product(ctx, {num(ctx, inv_a), f}), "∫e^(ax) dx = e^(ax)/a");
    Expr E;
    for (const Expr& g : f.children()) {
        if (is_call(g, "exp")) {
            E = g;
            break;
        }
    }
    if (!E) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    // For n = 1 the exponential is passed alone, so the table is not given a needless x^0 factor.
    const Expr J = n.is_one() ? E : product(ctx, {power(ctx, x, num(ctx, n - Rational::one())), E});
    IntegrationResult R = apply_integration_rules(ctx, J, var);
    // If the table can't do the reduced integral, the whole rule gives up and no partial answer is
    // returned.
    if (!R.ok) return std::nullopt;
    return IntegrationResult::answer(sum(ctx, {product(ctx, {num(ctx, inv_a), f}), product(ctx, {num(ctx, -n * inv_a), R.antiderivative})}),
                                     "∫x^n·e^(ax) dx via parts");
}

// Treats the sine or cosine as the imaginary or real part of e^(i*b*x), so one complex sum serves
// both. The loop takes factors in any order and multiplies numeric ones together. A second power
// of x, a second exponential or a second trigonometric factor gives empty.
std::optional<IntegrationResult> integrate_power_exp_trig(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    std::optional<std::int32_t> n;
    std::optional<Rational> a, b;
    bool is_sin = false;
    Rational numbers = Rational::one();
    bool saw_number = false;
    for (const Expr& g : f.children()) {
        if (g.is_number()) {
            numbers *= g.to_rational();
            saw_number = true;
        } else if (const std::optional<std::int32_t> k = positive_power_of_var(g, var)) {
            if (n) return std::nullopt;
            n = k;
        } else if (is_call(g, "exp") && !a) {
            a = numeric_multiple_of_var(g.children()[0], var);
            if (!a) return std::nullopt;
        } else if ((is_call(g, "sin") || is_call(g, "cos")) && !b) {
            b = numeric_multiple_of_var(g.children()[0], var);
            if (!b) return std::nullopt;
            is_sin = g.name() == "sin";
        } else {
            return std::nullopt;
        }
    }
    if (!n || *n < 1 || *n > kMaxPowerExpTrig || !a || !b) return std::nullopt;
    // x^n e^(z x) integrates to e^(z x) sum_k (-1)^k n!/((n-k)! z^(k+1)) x^(n-k), z = a + b i.
    std::vector<std::pair<Rational, Rational>> coeffs;
    // re + im*i holds the running power of z, starting at z^0 = 1, and d holds n!/(n-k)!. Both are
    // updated from the previous pass, so the terms have to be visited in rising k.
    Rational re = Rational::one(), im;
    Rational d = Rational::one();
    for (std::int32_t k = 0; k <= *n; ++k) {
        // Multiplies by z = a + b*i. Both parts are computed from the old re and im before either
        // is overwritten.
        const Rational t = re * *a - im * *b;
        const Rational o = re * *b + im * *a;
        re = t;
        im = o;
        const Rational X = t * t + o * o;
        // X is |z|^2 raised to the power k+1, so it is zero only when a and b are both zero; the
        // divisions below need it nonzero.
        if (X.is_zero()) return std::nullopt;
        if (k > 0) d *= Rational(*n - k + 1);
        const Rational signed_d = k % 2 == 1 ? -d : d;
        // Dividing by t + o*i means multiplying by t - o*i and dividing by X, hence the minus sign
        // in the second part. For n = 1 and a = b = 1 the pairs are (1/2, -1/2) and (0, 1/2).
        coeffs.emplace_back(signed_d * t / X, -signed_d * o / X);
    }
    const Expr x = ctx.make_symbol(var);
    const Expr E = call(ctx, "exp", product(ctx, {num(ctx, *a), x}));
    const Expr S = call(ctx, "sin", product(ctx, {num(ctx, *b), x}));
    const Expr C = call(ctx, "cos", product(ctx, {num(ctx, *b), x}));
    std::vector<Expr> terms;
    for (std::int32_t i = 0; i <= *n; ++i) {
        const auto& [r, s] = coeffs[static_cast<std::size_t>(i)];
        // With coefficient r + s*i, the imaginary part of (r + s*i)*(C + S*i) is r*S + s*C and the
        // real part is r*C - s*S. The pairs above give e^x*(x*(S - C)/2 + C/2) for x*e^x*sin(x).
        const Expr T = is_sin ? sum(ctx, {product(ctx, {num(ctx, r), S}), product(ctx, {num(ctx, s), C})})
                              : sum(ctx, {product(ctx, {num(ctx, r), C}), product(ctx, {num(ctx, -s), S})});
        const Expr P = i == *n ? num(ctx, 1) : power(ctx, x, *n - i);
        terms.push_back(product(ctx, {E, P, T}));
    }
    Expr F = ctx.add(std::move(terms));
    if (saw_number) F = product(ctx, {num(ctx, numbers), F});
    return IntegrationResult::answer(F, "∫x^n·e^(ax)·sin/cos(bx) via complex Q_n");
}

// Parts with u = x, since x*e^(-x^2) integrates to -e^(-x^2)/2. What is left is half the integral
// of e^(-x^2), which the rule table supplies.
std::optional<IntegrationResult> integrate_x_squared_gaussian(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    const auto is_x2 = [&](const Expr& e) { return is_power_with_exponent(e, Rational(2)) && is_var(e.children()[0], var); };
    bool poly = false, gauss = false;
    for (const Expr& g : f.children()) {
        if (is_x2(g)) {
            poly = true;
        } else if (is_call(g, "exp") && has_kind(g.children()[0], ExprKind::Mul) && g.children()[0].children().size() == 2) {
            // The coefficient has to be exactly -1, in either position. An exponent such as -2*x^2
            // is refused, because the fixed halves in the answer hold only for -1.
            const Expr& p = g.children()[0].children()[0];
            const Expr& q = g.children()[0].children()[1];
            gauss = (is_number_equal(p, Rational(-1)) && is_x2(q)) || (is_number_equal(q, Rational(-1)) && is_x2(p));
        }
    }
    if (!poly || !gauss) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr E = call(ctx, "exp", product(ctx, {num(ctx, -1), power(ctx, x, 2)}));
    IntegrationResult G = apply_integration_rules(ctx, E, var);
    // A result flagged non_elementary is accepted as well as an ok one, because its antiderivative
    // is still needed for the second term.
    if (!G.ok && !G.non_elementary) return std::nullopt;
    // -x e^(-x^2)/2 + (1/2) * integral of e^(-x^2): never an elementary answer.
    return IntegrationResult::special_function(
        sum(ctx, {product(ctx, {num(ctx, -Rational::one_half()), x, E}), product(ctx, {num(ctx, Rational::one_half()), G.antiderivative})}),
        "∫x²·e^(-x²) dx via parts (erf)");
}

// The n = 1 case written out directly, with D = a^2 + b^2. The answer is x*e^(a*x)*first/D -
// e^(a*x)*second/D^2, where first and second are the numerators that come from 1/z and 1/z^2 for z
// = a + b*i.
std::optional<IntegrationResult> integrate_x_exp_trig(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 3) return std::nullopt;
    bool saw_var = false, is_sin = false;
    std::optional<Rational> a, b;
    for (const Expr& g : f.children()) {
        if (is_var(g, var)) {
            saw_var = true;
        } else if (is_call(g, "exp")) {
            a = numeric_multiple_of_var(g.children()[0], var);
        } else if (is_call(g, "sin") || is_call(g, "cos")) {
            b = numeric_multiple_of_var(g.children()[0], var);
            is_sin = g.name() == "sin";
        }
    }
    // The loop skips factors it doesn't recognise, but nothing can be lost: three requirements on
    // exactly three factors mean that each factor has met one of them.
    if (!saw_var || !a || !b) return std::nullopt;
    const Rational D = *a * *a + *b * *b;
    if (D.is_zero()) return std::nullopt;
    const Rational a2b2 = *a * *a - *b * *b;
    const Rational ab2 = Rational(2) * *a * *b;
    const Expr x = ctx.make_symbol(var);
    const Expr E = call(ctx, "exp", product(ctx, {num(ctx, *a), x}));
    const Expr S = call(ctx, "sin", product(ctx, {num(ctx, *b), x}));
    const Expr C = call(ctx, "cos", product(ctx, {num(ctx, *b), x}));
    const Expr invD = num(ctx, Rational::one() / D);
    const Expr invD2 = num(ctx, Rational::one() / (D * D));
    const auto lin = [&](const Rational& p, const Expr& P, const Rational& q, const Expr& Q) {
        return sum(ctx, {product(ctx, {num(ctx, p), P}), product(ctx, {num(ctx, q), Q})});
    };
    // For a = b = 1 and sine, D = 2, first = S - C and second = -2*C, so the result is x*e^x*(S -
    // C)/2 + e^x*C/2.
    const Expr first = is_sin ? lin(*a, S, -*b, C) : lin(*a, C, *b, S);
    const Expr second = is_sin ? lin(a2b2, S, -ab2, C) : lin(a2b2, C, ab2, S);
    return IntegrationResult::answer(sum(ctx, {product(ctx, {x, product(ctx, {E, first, invD})}),
                                               product(ctx, {num(ctx, -1), product(ctx, {E, second, invD2})})}),
                                     "∫x·e^{ax}·sin/cos(bx) dx (integration by parts)");
}

}  // namespace orvanel
