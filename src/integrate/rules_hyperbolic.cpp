// Rules for the hyperbolic functions: the six functions of x, sinh and cosh of a multiple of x,
// odd powers of sinh and cosh, products of two of them, powers of tanh and coth by reduction,
// sech^m*tanh^n and csch^m*coth^n by u = sech or u = csch, and reciprocals of 1 + f(a*x).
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

// Largest odd power of sinh or cosh expanded in powers of the co-function (one term per two
// powers, each with a binomial coefficient).
constexpr std::int32_t kMaxOddHyperbolicPower = 101;
// Largest power of tanh or coth reduced step by step.
constexpr std::int32_t kMaxTanhCothPower = 12;
// Largest odd power of tanh or coth beside sech^m or csch^m, and largest |m|.
constexpr std::int32_t kMaxSubstitutionPower = 101;

// a of a*x (1 for x itself) with a a nonzero number; 0 when e is no such multiple.
Rational linear_coefficient_of_var(const Expr& e, const std::string& var) {
    // A failed match is folded into zero, so callers test one Rational with is_zero() instead of
    // an optional. Zero can carry that meaning because the rules divide by the coefficient and
    // could not use it anyway.
    if (const std::optional<Rational> a = numeric_multiple_of_var(e, var)) return *a;
    return Rational();
}

// Drops a unit factor, so a = 1 hands back x itself rather than a product with a leading 1.
Expr multiple_of_var(Context& ctx, const Rational& a, const Expr& x) {
    return a.is_one() ? x : product(ctx, {num(ctx, a), x});
}

// Computes C(n, k) by the running product of (n-k+l)/l. After step l the value is C(n-k+l, l), so
// it stays an integer and no factorials are built. For n = 5, k = 2 it goes 1, 4, 4*5/2 = 10; for
// k = 0 the loop is skipped and the result is 1.
Rational binomial(std::int32_t n, std::int32_t k) {
    Rational c = Rational::one();
    for (std::int32_t l = 1; l <= k; ++l) c = c * Rational(n - k + l) / Rational(l);
    return c;
}

// Result of a successful match: name is one of the names the caller listed and a is never zero, so
// the rules below divide by a without testing it again.
struct HyperbolicOfMultiple {
    std::string name;
    Rational a;
};

// name(a*x) for one of the given names and a nonzero number a.
std::optional<HyperbolicOfMultiple> match_function_of_multiple(const Expr& e, const std::string& var,
                                                               std::initializer_list<const char*> names) {
    if (!has_kind(e, ExprKind::Function) || e.children().size() != 1) return std::nullopt;
    for (const char* n : names) {
        if (e.name() != n) continue;
        const Rational a = linear_coefficient_of_var(e.children()[0], var);
        // The name has matched but the argument is not a nonzero numeric multiple of var, for
        // example sinh(x^2) or sinh(x + 1). Trying the remaining names could not change that, so
        // the search ends here.
        if (a.is_zero()) return std::nullopt;
        return HyperbolicOfMultiple{n, a};
    }
    return std::nullopt;
}

}  // namespace

// Substitutes u for the co-function: one factor of the odd power becomes du, and the even
// remainder is rewritten in u^2 and expanded binomially. A bare sinh(x) or cosh(x) counts as the
// power m = 1. The argument has to be var itself; multiples such as sinh(2x) are declined.
std::optional<IntegrationResult> integrate_odd_hyperbolic_power(Context& ctx, const Expr& f, const std::string& var) {
    const Expr x = ctx.make_symbol(var);
    Expr base = f;
    std::int32_t m = 1;
    if (has_kind(f, ExprKind::Pow)) {
        base = f.children()[0];
        const std::optional<std::int32_t> e = small_integer_value(f.children()[1]);
        // An even exponent leaves no single factor to serve as du, so it is refused. The empty
        // optional is tested first because the later conditions dereference it, and the upper
        // bound limits the sum to 51 terms.
        if (!e || *e < 1 || *e % 2 == 0 || *e > kMaxOddHyperbolicPower) return std::nullopt;
        m = *e;
    }
    const bool cosh = is_call_of_var(base, "cosh", var);
    if (!cosh && !is_call_of_var(base, "sinh", var)) return std::nullopt;
    const std::int32_t n = (m - 1) / 2;
    // cosh^(2n+1) = (1 + sinh^2)^n cosh, sinh^(2n+1) = (cosh^2 - 1)^n sinh
    const Expr u = call(ctx, cosh ? "sinh" : "cosh", x);
    std::vector<Expr> terms;
    for (std::int32_t k = 0; k <= n; ++k) {
        Rational c = binomial(n, k);
        // The sign comes from (u^2 - 1)^n, where u^(2k) carries (-1)^(n-k); the cosh case expands
        // (1 + u^2)^n and has no negative terms. For sinh^3, n = 1: k = 0 gives -cosh(x) and k = 1
        // gives cosh(x)^3/3.
        if (!cosh && (n - k) % 2 == 1) c = -c;
        terms.push_back(product(ctx, {num(ctx, c / Rational(2 * k + 1)), power(ctx, u, 2 * k + 1)}));
    }
    const Expr F = terms.size() == 1 ? terms[0] : ctx.add(std::move(terms));
    return IntegrationResult::answer(F, cosh ? "∫cosh^(2k+1) dx" : "∫sinh^(2k+1) dx");
}

// Table lookup for a single function whose argument is exactly var. Scaled arguments fail the
// is_var test and are left to the other rules.
std::optional<IntegrationResult> integrate_hyperbolic_basic(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Function) || f.children().size() != 1 || !is_var(f.children()[0], var)) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const std::string& n = f.name();
    if (n == "sinh") return IntegrationResult::answer(call(ctx, "cosh", x), "∫sinh(x) dx = cosh(x)");
    if (n == "cosh") return IntegrationResult::answer(call(ctx, "sinh", x), "∫cosh(x) dx = sinh(x)");
    // cosh(x) is at least 1 for real x, so the logarithm needs no abs here. sinh(x) changes sign
    // at 0, which is why the coth case wraps it in abs.
    if (n == "tanh") return IntegrationResult::answer(call(ctx, "log", call(ctx, "cosh", x)), "∫tanh(x) dx = log(cosh(x))");
    if (n == "coth")
        return IntegrationResult::answer(call(ctx, "log", call(ctx, "abs", call(ctx, "sinh", x))), "∫coth(x) dx = log|sinh(x)|");
    // Checks by differentiation: cosh(x)/(1 + sinh(x)^2) = 1/cosh(x), which is sech(x).
    if (n == "sech") return IntegrationResult::answer(call(ctx, "atan", call(ctx, "sinh", x)), "∫sech(x) dx = atan(sinh(x))");
    if (n == "csch")
        return IntegrationResult::answer(
            product(ctx, {num(ctx, -1), call(ctx, "log", sum(ctx, {call(ctx, "coth", x), call(ctx, "csch", x)}))}),
            "∫csch(x) dx = -log|coth(x)+csch(x)|");
    return std::nullopt;
}

std::optional<IntegrationResult> integrate_hyperbolic_linear(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Function) || f.children().size() != 1) return std::nullopt;
    const Expr& u = f.children()[0];
    // Requires a two-factor product, so a plain x is declined here and stays with the rule for the
    // unscaled functions.
    if (!has_kind(u, ExprKind::Mul) || u.children().size() != 2) return std::nullopt;
    const Rational a = linear_coefficient_of_var(u, var);
    if (a.is_zero()) return std::nullopt;
    // Reciprocal of the inner derivative: differentiating cosh(a*x) brings out a factor a, which
    // this cancels. The zero test above has to come first.
    const Expr inv = num(ctx, Rational::one() / a);
    if (f.name() == "sinh") return IntegrationResult::answer(product(ctx, {inv, call(ctx, "cosh", u)}), "∫sinh(ax) dx = cosh(ax)/a");
    if (f.name() == "cosh") return IntegrationResult::answer(product(ctx, {inv, call(ctx, "sinh", u)}), "∫cosh(ax) dx = sinh(ax)/a");
    return std::nullopt;
}

// Rewrites a product of two functions as half a sum or difference of functions of (a+b)x and
// (a-b)x, then integrates each part. For sinh(3x)*cosh(x), s = 4 and d = 2, giving cosh(4x)/8 +
// cosh(2x)/4.
std::optional<IntegrationResult> integrate_hyperbolic_product_to_sum(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    auto p = match_function_of_multiple(f.children()[0], var, {"sinh", "cosh"});
    auto q = match_function_of_multiple(f.children()[1], var, {"sinh", "cosh"});
    if (!p || !q) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const bool mixed = p->name != q->name;
    // The mixed identity sinh(ax)*cosh(bx) = (sinh((a+b)x) + sinh((a-b)x))/2 is not symmetric in a
    // and b. Without the swap, cosh(x)*sinh(3x) would get d = -2 instead of 2 and the second term
    // would have the wrong sign.
    if (mixed && p->name == "cosh") std::swap(p, q);  // a belongs to sinh, b to cosh
    const Rational s = p->a + q->a;
    const Rational d = p->a - q->a;
    const auto at = [&](const Rational& k) { return multiple_of_var(ctx, k, x); };
    // C(k) integrates cosh(k x)/2, S(k) integrates sinh(k x)/2.
    const auto C = [&](const Rational& k) {
        // With k = 0 the integrand is the constant 1/2, whose integral is x/2; the general formula
        // below would divide by zero. This happens when a = b or a = -b.
        if (k.is_zero()) return product(ctx, {num(ctx, Rational::one_half()), x});
        return product(ctx, {num(ctx, Rational::one() / (Rational(2) * k)), call(ctx, "sinh", at(k))});
    };
    const auto S = [&](const Rational& k) {
        // sinh(0) is 0 and contributes nothing, so k = 0 yields an empty Expr, which the loop over
        // s and d leaves out of the sum.
        return k.is_zero() ? Expr() : product(ctx, {num(ctx, Rational::one() / (Rational(2) * k)), call(ctx, "cosh", at(k))});
    };
    if (!mixed && p->name == "cosh")
        return IntegrationResult::answer(sum(ctx, {C(s), C(d)}), "∫cosh(ax)·cosh(bx) via product-to-sum");
    if (!mixed)
        return IntegrationResult::answer(sum(ctx, {C(s), product(ctx, {num(ctx, -1), C(d)})}), "∫sinh(ax)·sinh(bx) via product-to-sum");
    std::vector<Expr> terms;
    for (const Rational& k : {s, d}) {
        if (Expr t = S(k)) terms.push_back(std::move(t));
    }
    if (terms.empty()) return std::nullopt;  // a = b = 0 cannot occur for nonzero multiples
    const Expr F = terms.size() == 1 ? terms[0] : ctx.add(std::move(terms));
    return IntegrationResult::answer(F, "∫sinh(ax)·cosh(bx) via product-to-sum");
}

// Tries three shapes in turn: the reciprocal of 1 + cosh(ax), a lone tanh or coth with an optional
// power, and a product pairing sech with tanh or csch with coth. A shape that does not fit falls
// through to the next, but a tanh or coth power with an unsuitable exponent ends the search at
// once.
std::optional<IntegrationResult> integrate_hyperbolic_powers(Context& ctx, const Expr& f, const std::string& var) {
    const Expr x = ctx.make_symbol(var);
    // 1/(1 + cosh(a x)) = tanh(a x/2)' / a
    if (is_power_with_exponent(f, Rational(-1)) && has_kind(f.children()[0], ExprKind::Add) &&
        f.children()[0].children().size() == 2) {
        const Expr& s = f.children()[0];
        std::optional<HyperbolicOfMultiple> h;
        bool one = false;
        for (const Expr& t : s.children()) {
            if (is_number_equal(t, Rational::one())) {
                one = true;
            } else {
                h = match_function_of_multiple(t, var, {"cosh"});
            }
        }
        // Both flags are needed: two terms that are not 1 can still set h. The formula rests on 1
        // + cosh(ax) = 2*cosh(ax/2)^2, so the integrand is half of sech(ax/2)^2.
        if (one && h)
            return IntegrationResult::answer(
                product(ctx, {num(ctx, Rational::one() / h->a), call(ctx, "tanh", multiple_of_var(ctx, h->a / Rational(2), x))}),
                "∫dx/(1+cosh(ax)) = tanh(ax/2)/a");
    }

    // tanh(a x)^n and coth(a x)^n by I(n) = -f^(n-1)/(a (n-1)) + I(n-2).
    std::optional<HyperbolicOfMultiple> tc;
    // Stays 1 for a bare tanh or coth; the branch for a power replaces it with the exponent.
    std::int32_t n = 1;
    if (has_kind(f, ExprKind::Pow) && f.children()[1].is_number() && f.children()[1].to_rational().is_integer()) {
        tc = match_function_of_multiple(f.children()[0], var, {"tanh", "coth"});
        if (tc) {
            const std::optional<std::int32_t> e = small_integer_value(f.children()[1]);
            if (!e || *e <= 0 || *e > kMaxTanhCothPower) return std::nullopt;
            n = *e;
        }
    } else if (has_kind(f, ExprKind::Function)) {
        tc = match_function_of_multiple(f, var, {"tanh", "coth"});
    }
    if (tc) {
        const Rational& a = tc->a;
        const Expr ax = multiple_of_var(ctx, a, x);
        const bool tanh = tc->name == "tanh";
        const Expr base = call(ctx, tanh ? "tanh" : "coth", ax);
        const Expr inv_a = num(ctx, Rational::one() / a);
        // Starting value of the recurrence. Odd n begins from I(1), the logarithm divided by a;
        // even n begins from I(2) = x - f/a, which already includes one reduction step from I(0) =
        // x.
        Expr I = n % 2 == 1 ? product(ctx, {inv_a, call(ctx, "log", tanh ? call(ctx, "cosh", ax) : call(ctx, "abs", call(ctx, "sinh", ax)))})
                            : sum(ctx, {x, product(ctx, {num(ctx, -Rational::one() / a), base})});
        // Builds upward in steps of two from the starting value, so k keeps the parity of n. For n
        // = 5 the passes k = 3 and k = 5 add -f^2/(2a) and -f^4/(4a); for n = 1 or 2 the loop does
        // not run.
        for (std::int32_t k = n % 2 == 1 ? 3 : 4; k <= n; k += 2)
            I = sum(ctx, {product(ctx, {num(ctx, -Rational::one() / (a * Rational(k - 1))), power(ctx, base, k - 1)}), I});
        return IntegrationResult::answer(I, tanh ? "∫tanh^n(ax) via reduction" : "∫coth^n(ax) via reduction");
    }

    // sech(a x)^m tanh(a x)^n and csch(a x)^m coth(a x)^n.
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    // Collects the numeric factors, which stay out of the matching and are multiplied back in at
    // the end.
    Rational c = Rational::one();
    std::int32_t m = 1;
    n = 1;
    std::optional<Rational> a;
    bool sech = false, csch = false, tanh = false, coth = false;
    for (const Expr& g : f.children()) {
        if (g.is_number()) {
            c *= g.to_rational();
            continue;
        }
        Expr fn = g;
        // A factor without a numeric exponent counts as a first power. For a numeric exponent that
        // small_integer_value cannot supply, e becomes empty and the whole product is rejected
        // below.
        std::optional<std::int32_t> e = 1;
        if (has_kind(g, ExprKind::Pow) && g.children()[1].is_number()) {
            fn = g.children()[0];
            e = small_integer_value(g.children()[1]);
        }
        const auto h = match_function_of_multiple(fn, var, {"sech", "csch", "tanh", "coth"});
        // All factors must share one multiple a, since the substitution has a single u.
        // sech(x)*tanh(2x) is therefore rejected.
        if (!h || !e || (a && *a != h->a)) return std::nullopt;
        a = h->a;
        if (h->name == "sech" || h->name == "csch") {
            (h->name == "sech" ? sech : csch) = true;
            m = *e;
        } else {
            (h->name == "tanh" ? tanh : coth) = true;
            n = *e;
        }
    }
    // Only the matching pairs work, because the derivative of sech is -sech*tanh and that of csch
    // is -csch*coth. Mixed products such as sech*coth have no such du.
    const bool sech_pair = sech && tanh && !csch && !coth;
    const bool csch_pair = csch && coth && !sech && !tanh;
    if ((!sech_pair && !csch_pair) || m < -kMaxSubstitutionPower || m > kMaxSubstitutionPower) return std::nullopt;
    const Expr ax = multiple_of_var(ctx, *a, x);
    const Expr U = call(ctx, sech_pair ? "sech" : "csch", ax);
    Expr F;
    const char* text = nullptr;
    if (n == 1) {
        // From du = -a*u*t dx, the derivative of u^m is -a*m*u^m*t, so dividing by -a*m restores
        // the integrand.
        F = product(ctx, {num(ctx, -Rational::one() / (*a * Rational(m))), power(ctx, U, m)});
        text = "∫u^m·t via u-sub";
    } else if (n == 2) {
        // With an even power of t no factor is left over for du, so just sech*tanh^2 has a closed
        // form here. It comes from tanh^2 = 1 - sech^2 and the known integrals of sech and sech^3.
        if (!sech_pair || m != 1) return std::nullopt;
        F = product(ctx, {num(ctx, Rational::one() / (Rational(2) * *a)),
                          sum(ctx, {call(ctx, "atan", call(ctx, "sinh", ax)), product(ctx, {num(ctx, -1), U, call(ctx, "tanh", ax)})})});
        text = "∫sech·tanh² = ½(atan(sinh)−sech·tanh)/a";
    } else if (n > 2 && n % 2 == 1 && n <= kMaxSubstitutionPower) {
        // u = sech: tanh^2 = 1 - u^2; u = csch: coth^2 = 1 + u^2; du = -a u t dx.
        const std::int32_t N = (n - 1) / 2;
        std::vector<Expr> terms;
        for (std::int32_t i = 0; i <= N; ++i) {
            Rational coeff = binomial(N, i);
            if (sech_pair && i % 2 == 1) coeff = -coeff;
            // Term i integrates u^(p-1) to u^p/p. For sech^2*tanh^3, N = 1 gives p = 2 and 4, so
            // the sum is u^2/2 - u^4/4, later multiplied by -1/a.
            const std::int32_t p = m + 2 * i;
            // Reached when m is negative and even and the sum gets as far as i = -m/2. For m = -2,
            // n = 3 this is i = 1 with coeff = -1, so the term added is +log(cosh(ax)).
            if (p == 0) {
                // u^-1 integrates to log(u) = -log(cosh) or -log|sinh|
                const Expr log_u = sech_pair ? call(ctx, "log", call(ctx, "cosh", ax))
                                             : call(ctx, "log", call(ctx, "abs", call(ctx, "sinh", ax)));
                terms.push_back(product(ctx, {num(ctx, -coeff), log_u}));
            } else {
                terms.push_back(product(ctx, {num(ctx, coeff / Rational(p)), power(ctx, U, p)}));
            }
        }
        F = product(ctx, {num(ctx, -Rational::one() / *a), ctx.add(std::move(terms))});
        text = "∫u^m·t^n via u-sub (odd n)";
    } else {
        return std::nullopt;
    }
    if (!c.is_one()) F = product(ctx, {num(ctx, c), F});
    return IntegrationResult::answer(F, text);
}

// Splits the denominator into the number 1 and one other term, reads that term as a function with
// an optional numeric power, and picks a closed form by name and power. Combinations not listed
// return nullopt, including the first power of cosh, which integrate_hyperbolic_powers handles.
std::optional<IntegrationResult> integrate_one_over_one_plus_hyperbolic(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_power_with_exponent(f, Rational(-1)) || !has_kind(f.children()[0], ExprKind::Add) ||
        f.children()[0].children().size() != 2)
        return std::nullopt;
    Expr term;
    bool one = false;
    for (const Expr& t : f.children()[0].children()) {
        if (is_number_equal(t, Rational::one())) {
            one = true;
        } else {
            term = t;
        }
    }
    // If neither child is 1, term holds the last child and the flag stays false, so both have to
    // be checked.
    if (!one || !term) return std::nullopt;
    Rational n = Rational::one();
    Expr fn = term;
    if (has_kind(term, ExprKind::Pow) && term.children()[1].is_number()) {
        fn = term.children()[0];
        n = term.children()[1].to_rational();
    }
    const auto h = match_function_of_multiple(fn, var, {"tanh", "sinh", "cosh"});
    if (!h) return std::nullopt;
    const Rational& a = h->a;
    const Expr x = ctx.make_symbol(var);
    const Expr ax = multiple_of_var(ctx, a, x);
    const Expr r2 = call(ctx, "sqrt", num(ctx, 2));
    const Expr inv_r2 = power(ctx, r2, -1);
    const Rational inv_a = Rational::one() / a;
    if (h->name == "tanh" && n == Rational(2)) {
        // t = tanh(a x): dt/((1 + t^2)(1 - t^2)) = (1/(1 + t^2) + 1/(1 - t^2)) dt/2
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {num(ctx, Rational::one_half()), x}),
                      product(ctx, {num(ctx, inv_a / Rational(2)), call(ctx, "atan", call(ctx, "tanh", ax))})}),
            "∫dx/(1+tanh²(ax)) via t=tanh");
    }
    // 1 + sinh^2 equals cosh^2, so the integrand is sech(ax)^2, the derivative of tanh(ax)/a.
    if (h->name == "sinh" && n == Rational(2))
        return IntegrationResult::answer(product(ctx, {num(ctx, inv_a), call(ctx, "tanh", ax)}), "∫dx/(1+sinh²) = tanh(ax)/a");
    if (h->name == "cosh" && n == Rational(2)) {
        const Expr t = call(ctx, "tanh", ax);
        // With t = tanh(ax), cosh^2 = 1/(1 - t^2) and the integral becomes dt/(a*(2 - t^2)).
        // Partial fractions then give the logarithm of this quotient over 2*sqrt(2)*a.
        const Expr q = product(ctx, {sum(ctx, {r2, t}), power(ctx, sum(ctx, {r2, product(ctx, {num(ctx, -1), t})}), -1)});
        return IntegrationResult::answer(
            product(ctx, {num(ctx, inv_a / Rational(2)), inv_r2, call(ctx, "log", call(ctx, "abs", q))}), "∫dx/(1+cosh²) via t=tanh");
    }
    // 1/(1 + tanh(ax)) simplifies to (1 + e^(-2ax))/2, which is integrated term by term.
    if (h->name == "tanh" && n.is_one())
        return IntegrationResult::answer(
            sum(ctx, {product(ctx, {num(ctx, Rational::one_half()), x}),
                      product(ctx, {num(ctx, -inv_a / Rational(4)), call(ctx, "exp", product(ctx, {num(ctx, Rational(-2) * a), x}))})}),
            "∫dx/(1+tanh(ax)) = x/2 − e^{−2ax}/(4a)");
    if (h->name == "sinh" && n.is_one()) {
        const Expr e = call(ctx, "exp", ax);
        // With u = e^(ax) the integral is 2 du/(a*(u^2 + 2u - 1)). The roots of the quadratic are
        // -1 + sqrt(2) and -1 - sqrt(2), which supply the numerator and denominator here. The abs
        // around q is needed because the numerator is negative while u is below sqrt(2) - 1.
        const Expr q = product(ctx, {sum(ctx, {e, num(ctx, 1), product(ctx, {num(ctx, -1), r2})}),
                                     power(ctx, sum(ctx, {e, num(ctx, 1), r2}), -1)});
        return IntegrationResult::answer(product(ctx, {num(ctx, inv_a), inv_r2, call(ctx, "log", call(ctx, "abs", q))}),
                                         "∫dx/(1+sinh(ax)) via u=e^(ax)");
    }
    return std::nullopt;
}

}  // namespace orvanel
