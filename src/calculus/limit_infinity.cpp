// Limit stages at plus infinity (the engine turns minus infinity into plus infinity first).
#include <algorithm>
#include <functional>
#include <numeric>

#include "calculus/limit_internal.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "poly/expr_to_poly.h"
#include "poly/poly_to_expr.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"
#include "simplify/substitute.h"

namespace orvanel::limit_detail {

namespace {

bool is_number_equal(const Expr& e, std::int32_t v) { return e.is_number() && e.to_rational() == Rational(v); }

bool is_call(const Expr& e, const char* f) {
    return e.kind() == ExprKind::Function && e.name() == f && e.children().size() == 1;
}

// A non-fatal Error thrown inside step becomes an empty result, so the calling stage can fall
// through to its next rule. Only Error is caught here; an exception of another type passes
// straight through.
std::optional<Expr> guarded(const std::function<Expr()>& step) {
    try {
        return step();
    } catch (const Error& e) {
        rethrow_if_fatal(e);
        return std::nullopt;
    }
}

// c when e is x or a product of x with numbers only (c = their product), empty otherwise.
std::optional<Rational> numeric_multiple_of_x(const Expr& e, const std::string& var) {
    if (is_variable_symbol(e, var)) return Rational::one();
    if (e.kind() != ExprKind::Mul) return std::nullopt;
    Rational c = Rational::one();
    bool has_x = false;
    for (const Expr& f : e.children()) {
        // Only the first x is accepted. A second one is not a number either, so it falls through
        // to the empty return and x*x is not taken for a multiple of x. A factor 0 does pass and
        // gives c = 0, which is why callers test for zero.
        if (is_variable_symbol(f, var) && !has_x)
            has_x = true;
        else if (f.is_number())
            c *= f.to_rational();
        else
            return std::nullopt;
    }
    if (!has_x) return std::nullopt;
    return c;
}

// Sign at plus infinity of a factor that grows at most like a power of x: constants by
// constant_sign, powers of x and of log(x) positive, polynomials by their leading coefficient.
std::optional<int> tame_sign(Context& ctx, const Expr& f, const std::string& var) {
    // The order of the tests matters: from here on f contains x, so the symbol, power and
    // polynomial tests never have to deal with a bare constant. An empty result means that the
    // sign is unknown, not that it is zero.
    if (free_of(f, var)) return constant_sign(ctx, f);
    if (is_variable_symbol(f, var) || is_call_of_variable(f, var, "log")) return 1;
    if (f.kind() == ExprKind::Pow && f.children()[1].is_number() &&
        (is_variable_symbol(f.children()[0], var) || is_call_of_variable(f.children()[0], var, "log")))
        return 1;
    if (const std::optional<PolyQ> p = expr_to_univariate_poly(ctx, f, var); p && !p->is_zero())
        return sgn(p->leading_coefficient().num());
    if (f.kind() == ExprKind::Pow && f.children()[1].is_number() && f.children()[1].to_rational().is_integer()) {
        const std::optional<int> s = tame_sign(ctx, f.children()[0], var);
        if (!s) return std::nullopt;
        // An odd exponent keeps the sign of the base and an even one gives 1. The base 1 - x has
        // sign -1 by its leading coefficient, so its power -3 gets -1 and its power -2 gets 1.
        return mpz_odd_p(f.children()[1].to_rational().num().get_mpz_t()) ? *s : 1;
    }
    return std::nullopt;
}

// The rate c r of exp(c x)^r or (e^(c x))^r (r = 1 without the outer power); empty for any
// other factor.
std::optional<Rational> exponential_rate(const Expr& f, const std::string& var) {
    Rational r = Rational::one();
    const Expr* g = &f;
    auto is_e = [](const Expr& b) { return b.is_symbol() && (b.name() == "e" || b.name() == "E"); };
    auto is_exponential = [&](const Expr& h) {
        return is_call(h, "exp") || (h.kind() == ExprKind::Pow && is_e(h.children()[0]));
    };
    // The outer power counts only when its base is itself an exponential, so e^(c x) is not
    // mistaken for an outer power of e. For exp(2 x)^3 this sets r = 3 and g to exp(2 x); the
    // inner multiple is 2 and the rate returned is 6.
    if (f.kind() == ExprKind::Pow && f.children()[1].is_number() && is_exponential(f.children()[0])) {
        r = f.children()[1].to_rational();
        g = &f.children()[0];
    }
    const Expr* u = nullptr;
    if (is_call(*g, "exp"))
        u = &g->children()[0];
    else if (g->kind() == ExprKind::Pow && is_e(g->children()[0]))
        u = &g->children()[1];
    if (!u) return std::nullopt;
    const std::optional<Rational> c = numeric_multiple_of_x(*u, var);
    if (!c) return std::nullopt;
    return *c * r;
}

}  // namespace

// Handles b^x through the limit L of x (b - 1). If L is finite, b - 1 shrinks like L/x, so x
// log(b) has the same limit and b^x tends to exp(L). For (1 + 2/x)^x the product x * 2/x gives L =
// 2 and the result is exp(2).
StageResult stage_power_with_variable_exponent(const LimitProblem& p, const Expr& f) {
    if (f.kind() != ExprKind::Pow || !is_variable_symbol(f.children()[1], p.var)) return std::nullopt;
    Context& ctx = p.ctx;
    const Expr b = auto_simplify(ctx, f.children()[0]);
    Expr l0 = auto_simplify(ctx, ctx.mul({p.x, auto_simplify(ctx, ctx.add({b, ctx.minus_one()}))}));
    // For a base written as a quotient n/d, b - 1 is formed as (n - d)/d, so the leading terms
    // cancel exactly as polynomials before a limit is taken. With b = (x + 3)/(x + 1) the
    // difference is 2 and l0 becomes 2 x/(x + 1), which tends to 2.
    if (b.kind() == ExprKind::Mul) {
        std::vector<Expr> num, den;
        for (const Expr& g : b.children()) {
            // Factors with a negative numeric exponent go to the denominator with the exponent
            // negated, so d is built from positive powers and can be read as a polynomial.
            if (g.kind() == ExprKind::Pow && g.children()[1].is_number() && sgn(g.children()[1].to_rational().num()) < 0)
                den.push_back(ctx.pow(g.children()[0], ctx.make_number(-g.children()[1].to_rational())));
            else
                num.push_back(g);
        }
        if (!den.empty()) {
            const Expr n = num.size() == 1 ? num[0] : ctx.mul(num);
            const Expr d = den.size() == 1 ? den[0] : ctx.mul(den);
            const auto pn = expr_to_univariate_poly(ctx, n, p.var);
            const auto pd = expr_to_univariate_poly(ctx, d, p.var);
            // When either part is not a polynomial in x with rational coefficients, l0 keeps the
            // general form x (b - 1) computed above.
            if (pn && pd) {
                SimplifyOptions opts;
                opts.expand = 0;
                opts.max_expand_terms = 10000;
                const Expr pdiff = poly_to_expr(ctx, *pn - *pd);
                l0 = simplify_with_options(ctx, ctx.mul({p.x, pdiff, ctx.pow(d, ctx.minus_one())}), opts);
            }
        }
    }
    const std::optional<Expr> L = guarded_limit(p, l0);
    if (!L) return std::nullopt;
    if (const std::optional<int> s = infinity_sign(*L)) {
        // Growth of x (b - 1) to plus infinity is left undecided here, and the empty result lets
        // another stage try.
        if (*s > 0) return std::nullopt;
        // x (b - 1) -> -inf: b^x -> 0 provided b tends to a limit in (0, 1].
        const std::optional<Expr> lb = guarded_limit(p, b);
        // The argument rests on log(b) <= b - 1 for b > 0: x log(b) is then also driven to minus
        // infinity. The positive limit guarantees that b is eventually positive; with a limit of 0
        // or below that is not known, so the stage declines.
        if (lb && lb->is_number() && sgn(lb->to_rational().num()) > 0 && lb->to_rational() <= Rational::one())
            return ctx.zero();
        return std::nullopt;
    }
    return limit_of_exp(ctx, *L);
}

StageResult stage_atan_at_infinity(const LimitProblem& p, const Expr& f) {
    if (!is_call(f, "atan")) return std::nullopt;
    const std::optional<Rational> c = numeric_multiple_of_x(f.children()[0], p.var);
    // With c = 0 the argument does not grow and the sign of c would say nothing. Otherwise only
    // that sign matters: atan(-3 x) gives -Pi/2.
    if (!c || c->is_zero()) return std::nullopt;
    return half_pi(p.ctx, sgn(c->num()) > 0);
}

// Covers two shapes: x times a negative power of sqrt(q), and sqrt(q) + c x where the two leading
// terms cancel. In both, q must be a quadratic in x with numeric coefficients a and b.
StageResult stage_square_roots(const LimitProblem& p, const Expr& f) {
    Context& ctx = p.ctx;
    if (f.kind() == ExprKind::Mul) {
        bool has_x = false, extra = false;
        std::optional<Expr> q;
        Rational k;
        for (const Expr& g : f.children()) {
            if (is_variable_symbol(g, p.var)) {
                has_x = true;
            } else if (std::optional<Expr> r = sqrt_factor_radicand(g)) {
                q = r;
                // k is the exponent on the square root itself, so the factor is q^(k/2); a plain
                // sqrt call counts as k = 1 and is rejected below because k must be negative.
                k = g.kind() == ExprKind::Pow ? g.children()[1].to_rational() : Rational::one();
            } else {
                extra = true;
            }
        }
        Rational a, b;
        if (!has_x || !q || extra || sgn(k.num()) >= 0 || !quadratic_coefficients(ctx, *q, p.var, a, b) ||
            sgn(a.num()) <= 0)
            return std::nullopt;
        // x (a x^2 + ...)^(k/2) behaves like a^(k/2) x^(1 + k).
        if (k == Rational(-1)) return ctx.pow(ctx.make_function("sqrt", {ctx.make_number(a)}), ctx.minus_one());
        // The sign of 1 + k decides: below k = -1 the root outweighs x and the product vanishes,
        // between -1 and 0 x wins and it diverges. At k = -1 the powers balance, as in x/sqrt(4
        // x^2 + 1), which tends to 1/sqrt(4).
        if (k < Rational(-1)) return ctx.zero();
        return make_signed_infinity(ctx, true);
    }
    if (f.kind() == ExprKind::Add && f.children().size() == 2) {
        for (int i = 0; i < 2; ++i) {
            const std::optional<Expr> q = sqrt_factor_radicand(f.children()[i]);
            // Only a bare sqrt call qualifies in the sum; a power of one is skipped, because the
            // cancellation below holds for exponent 1 alone.
            if (!q || f.children()[i].kind() != ExprKind::Function) continue;
            const std::optional<Rational> c = numeric_multiple_of_x(f.children()[1 - i], p.var);
            Rational a, b;
            if (!c || !quadratic_coefficients(ctx, *q, p.var, a, b)) return std::nullopt;
            // The terms cancel to leading order only if c = -sqrt(a). This is tested exactly as
            // c^2 = a with c < 0, which also forces a to be positive.
            if (c->is_zero() || *c * *c != a || sgn(c->num()) >= 0) return std::nullopt;
            const Expr two_sqrt_a = ctx.mul({ctx.make_integer(2), ctx.make_function("sqrt", {ctx.make_number(a)})});
            // Multiplying by the conjugate turns the difference into (b x + const)/(sqrt(q) +
            // sqrt(a) x), which tends to b/(2 sqrt(a)). For sqrt(4 x^2 + 3 x) - 2 x the values are
            // a = 4, b = 3, c = -2 and the limit is 3/4.
            return ctx.mul({ctx.make_number(b), ctx.pow(two_sqrt_a, ctx.minus_one())});
        }
    }
    return std::nullopt;
}

// Reduces each term of a sum to the total rate of its exponentials and the sign of its other
// factors, then compares rates. A single term is treated as a sum of one. In x exp(2 x) - exp(3 x)
// the rates are 2 and 3, the leader has sign -1, and the result is minus infinity.
StageResult stage_exponential_growth(const LimitProblem& p, const Expr& f) {
    Context& ctx = p.ctx;
    struct Term {
        Rational rate;
        std::optional<int> sign;
    };
    std::vector<Term> terms;
    bool any_exponential = false;
    const bool is_sum = f.kind() == ExprKind::Add;
    const std::size_t count = is_sum ? f.children().size() : 1;
    for (std::size_t i = 0; i < count; ++i) {
        const Expr& t = is_sum ? f.children()[i] : f;
        Term term{Rational(), 1};
        const bool is_product = t.kind() == ExprKind::Mul;
        const std::size_t n = is_product ? t.children().size() : 1;
        for (std::size_t j = 0; j < n; ++j) {
            const Expr& g = is_product ? t.children()[j] : t;
            if (const std::optional<Rational> r = exponential_rate(g, p.var)) {
                // Multiplied exponentials add their rates, so exp(3 x) exp(-x) counts as one
                // exponential of rate 2.
                term.rate += *r;
                any_exponential = true;
                continue;
            }
            const std::optional<int> s = tame_sign(ctx, g, p.var);
            if (!s) {
                // A bounded factor of unknown sign, or a constant of unknown sign: the term still
                // decays with its exponential, but the sign of its growth is not known.
                if (!free_of(g, p.var) && !is_bounded_call(g)) return std::nullopt;
                // Once emptied, the sign stays empty for the rest of the term, since later factors
                // multiply it only while it is set. Such a term can still take part in the decay
                // test but cannot decide a divergence.
                term.sign.reset();
                continue;
            }
            if (term.sign) *term.sign *= *s;
        }
        terms.push_back(std::move(term));
    }
    // Without an exponential the rates are all zero and would say nothing about the limit, so the
    // expression is left to other stages.
    if (!any_exponential) return std::nullopt;
    // Every term decays exponentially: the sum tends to 0.
    bool all_decay = true;
    // The remaining factors are bounded or grow at most like powers, so a negative rate outweighs
    // them: x^5 exp(-x) tends to 0. One term of rate 0 is enough to make this test fail.
    for (const Term& t : terms) all_decay = all_decay && sgn(t.rate.num()) < 0;
    if (all_decay) return ctx.zero();
    // One term of the largest positive rate decides the sign of the divergence.
    Rational top = terms[0].rate;
    for (const Term& t : terms) top = t.rate > top ? t.rate : top;
    // If the largest rate is 0, the terms without net exponential growth decide the limit, and
    // rates cannot compare those.
    if (sgn(top.num()) <= 0) return std::nullopt;
    const Term* lead = nullptr;
    for (const Term& t : terms) {
        if (t.rate != top) continue;
        // Two terms sharing the top rate may cancel or differ only in their tame factors, as in x
        // exp(x) - exp(x), so neither may be picked as leader.
        if (lead) return std::nullopt;
        lead = &t;
    }
    if (!lead->sign || *lead->sign == 0) return std::nullopt;
    return make_signed_infinity(ctx, *lead->sign > 0);
}

StageResult stage_negated_difference(const LimitProblem& p, const Expr& f) {
    if (f.kind() != ExprKind::Add || f.children().size() != 2) return std::nullopt;
    std::optional<Expr> u = match_negation(f.children()[0]);
    Expr o = f.children()[1];
    if (!u) {
        u = match_negation(f.children()[1]);
        o = f.children()[0];
    }
    // The substitution is meant for differences where neither side has a numeric value at the
    // point. If either has one, the stage declines before doing any rewriting.
    if (!u || value_at_point(p, o) || value_at_point(p, *u)) return std::nullopt;
    Context& ctx = p.ctx;
    return guarded([&] {
        const Expr t = ctx.make_symbol("__lim_t");
        const Expr g = auto_simplify(ctx, substitute_symbol(ctx, f, p.var, ctx.pow(t, ctx.minus_one())));
        return p.recurse_at(g, "__lim_t", false);
    });
}

namespace {

// Rewrites a sum of logarithms and arctangent terms into S, in which the parts with known limits
// are already replaced, and then takes the limit of S. It gives up unless at least one part was
// really replaced, because the limit of S would otherwise be no easier than that of f.
std::optional<Expr> log_and_atan_terms(const LimitProblem& p, const Expr& f) {
    Context& ctx = p.ctx;
    LogTerms lt;
    collect_log_terms(f, lt);
    if (lt.logs.empty() && lt.others.empty()) return std::nullopt;
    Expr log_part = ctx.zero();
    bool resolved = false;
    if (lt.logs.size() >= 2) {
        mpz_class m = 1;
        // m is the least common multiple of the coefficient denominators, so every exponent c m is
        // an integer and the sum equals log(P)/m. For 1/2 log(x + 1) - 1/3 log(x), m = 6 and P =
        // (x + 1)^3 x^-2.
        for (const auto& [c, u] : lt.logs) m = lcm(m, c.den());
        const Rational mr(m, mpz_class(1));
        std::vector<Expr> factors{ctx.one()};
        for (const auto& [c, u] : lt.logs) factors.push_back(ctx.pow(u, ctx.make_number(c * mr)));
        const Expr P = auto_simplify(ctx, ctx.mul(std::move(factors)));
        const std::optional<Expr> L = guarded_limit(p, P);
        const Expr inv_m = ctx.make_number(Rational::one() / mr);
        // log(1) = 0, so log_part keeps its initial zero. For log(2 x + 1) - log(x) the product
        // tends to 2 instead, and the next branch stores log(2).
        if (L && L->is_number() && L->to_rational().is_one()) {
            resolved = true;
        } else if (L && L->is_number() && sgn(L->to_rational().num()) > 0) {
            log_part = ctx.mul({inv_m, ctx.make_function("log", {*L})});
            resolved = true;
        } else {
            // The merged logarithm is kept although its limit is unknown, and resolved stays
            // false. It is used only if an arctangent replacement below changes the sum.
            log_part = ctx.mul({inv_m, ctx.make_function("log", {P})});
        }
    } else if (lt.logs.size() == 1) {
        const auto& [c, u] = lt.logs[0];
        log_part = c.is_one() ? ctx.make_function("log", {u}) : ctx.mul({ctx.make_number(c), ctx.make_function("log", {u})});
        if (const auto nd = combine_over_common_denominator(ctx, u)) {
            const auto dn = degree_and_leading_coefficient(ctx, nd->first, p.var);
            const auto dd = degree_and_leading_coefficient(ctx, nd->second, p.var);
            // With equal degrees the argument tends to the ratio of the leading coefficients. If
            // the numerator leads with 4 x and the denominator with 2 x, r = 2 and the term
            // becomes c log(2).
            if (dn && dd && dn->first == dd->first) {
                const Expr r = auto_simplify(ctx, ctx.mul({dn->second, ctx.pow(dd->second, ctx.minus_one())}));
                if (r.is_number() && r.to_rational().is_one()) {
                    log_part = ctx.zero();
                    resolved = true;
                } else if (r.is_number() && sgn(r.to_rational().num()) > 0) {
                    log_part = ctx.mul({ctx.make_number(c), ctx.make_function("log", {r})});
                    resolved = true;
                }
            }
        }
    }
    // An arctangent factor with a cofactor free of x tends to +-Pi/2 times that cofactor.
    bool changed = false;
    std::vector<Expr> parts{log_part};
    for (const Expr& t : lt.others) {
        Expr replaced = t;
        const bool is_product = t.kind() == ExprKind::Mul;
        const std::size_t n = is_product ? t.children().size() : 1;
        for (std::size_t j = n; j-- > 0;) {
            const Expr& g = is_product ? t.children()[j] : t;
            const bool atan_power = g.kind() == ExprKind::Pow && g.children()[1].is_number() && is_call(g.children()[0], "atan");
            if (!is_call(g, "atan") && !atan_power) continue;
            std::vector<Expr> cofactor;
            for (std::size_t k = 0; k < n; ++k)
                if (k != j) cofactor.push_back(t.children()[k]);
            const Expr co = ctx.mul(cofactor);
            // An x in the cofactor would magnify the gap between the arctangent and its limit. For
            // instance x atan(x) - Pi x/2 tends to -1, while replacing atan(x) by Pi/2 would give
            // 0.
            if (!free_of(co, p.var)) break;
            const Expr& u = atan_power ? g.children()[0].children()[0] : g.children()[0];
            const std::optional<Expr> L = guarded_limit(p, u);
            const std::optional<int> s = L ? infinity_sign(*L) : std::nullopt;
            // The replacement holds only if the argument of atan tends to a signed infinity;
            // otherwise the term goes into the sum unchanged.
            if (!s) break;
            Expr v = half_pi(ctx, *s > 0);
            if (atan_power) v = ctx.pow(v, g.children()[1]);
            replaced = ctx.mul({co, v});
            changed = true;
            break;
        }
        parts.push_back(replaced);
    }
    if (!resolved && !changed) return std::nullopt;
    const Expr S = auto_simplify(ctx, ctx.add(std::move(parts)));
    // When the replacements removed every x, S is already the limit and no further recursion is
    // needed.
    if (free_of(S, p.var)) return S;
    return guarded_limit(p, S);
}

}  // namespace

// Tries its rules in order, from direct limits to a change of variable. A rule that cannot decide
// falls through to the next, so the costlier rewritings run only after the simple ones have
// failed.
StageResult stage_sums_functions_rationals(const LimitProblem& p, const Expr& f) {
    Context& ctx = p.ctx;
    // 1. A sum from the limits of its terms, unless they are inf and -inf together.
    if (f.kind() == ExprKind::Add) {
        std::vector<Expr> limits;
        bool ok = true;
        for (const Expr& t : f.children()) {
            std::optional<Expr> L = guarded_limit(p, t);
            if (!L) {
                // One term without a limit makes this rule useless, but not the stage:
                // cancellation between terms may still be found by the later rules.
                ok = false;
                break;
            }
            limits.push_back(std::move(*L));
        }
        if (ok)
            if (std::optional<Expr> s = limit_of_sum(ctx, limits)) return s;
    }
    // 2. Functions of x itself.
    if (f.kind() == ExprKind::Function && f.children().size() == 1 && is_variable_symbol(f.children()[0], p.var)) {
        const std::string& n = f.name();
        if (n == "tanh" || n == "coth") return ctx.one();
        if (n == "sech" || n == "csch") return ctx.zero();
        if (n == "sinh" || n == "cosh" || n == "log") return make_signed_infinity(ctx, true);
    }
    // 3. Logarithms through the limit of their argument.
    if (is_call(f, "log")) {
        if (const std::optional<Expr> L = guarded_limit(p, f.children()[0])) {
            if (L->is_number() && L->to_rational().is_zero()) return make_signed_infinity(ctx, false);
            if (L->is_number() && L->to_rational().is_one()) return ctx.zero();
            if (infinity_sign(*L) == 1) return make_signed_infinity(ctx, true);
            // Passing the limit through log needs a finite value known to be positive. An unknown
            // sign falls through to the rules below.
            if (!mentions_infinity(*L) && constant_sign(ctx, *L) == 1) return ctx.make_function("log", {*L});
        }
    }
    // 4. Rational functions by degrees and leading coefficients.
    if (const auto nd = split_numerator_denominator(ctx, f)) {
        const auto pn = expr_to_univariate_poly(ctx, nd->first, p.var);
        const auto pd = expr_to_univariate_poly(ctx, nd->second, p.var);
        if (pn && pd && !pd->is_zero()) {
            if (pn->is_zero()) return ctx.zero();
            const std::int64_t dn = pn->total_degree(), dd = pd->total_degree();
            const Rational ln = pn->leading_coefficient(), ld = pd->leading_coefficient();
            // With the higher degree on top the quotient diverges, and it is positive exactly when
            // both leading coefficients have the same sign. With equal degrees the ratio is the
            // limit: (3 x^2 + 1)/(2 x^2 - x) gives 3/2.
            if (dn > dd) return make_signed_infinity(ctx, sgn(ln.num()) == sgn(ld.num()));
            if (dn < dd) return ctx.zero();
            return ctx.make_number(ln / ld);
        }
        // Second attempt for coefficients that are not plain numbers, such as symbols. The same
        // degree comparison applies, but the sign of a divergence must come from constant_sign,
        // and if that is unknown the later rules are tried.
        const auto cn = degree_and_leading_coefficient(ctx, nd->first, p.var);
        const auto cd = degree_and_leading_coefficient(ctx, nd->second, p.var);
        if (cn && cd) {
            const Expr ratio = auto_simplify(ctx, ctx.mul({cn->second, ctx.pow(cd->second, ctx.minus_one())}));
            if (cn->first < cd->first) return ctx.zero();
            if (cn->first > cd->first) {
                const std::optional<int> s = constant_sign(ctx, ratio);
                if (s && *s != 0) return make_signed_infinity(ctx, *s > 0);
            } else if (!(ratio.is_number() && ratio.to_rational().is_zero())) {
                return ratio;
            }
        }
    }
    // 5. Polynomials by their leading coefficient.
    if (const auto pf = expr_to_univariate_poly(ctx, f, p.var); pf && !pf->is_zero() && pf->total_degree() != 0)
        return make_signed_infinity(ctx, sgn(pf->leading_coefficient().num()) > 0);
    // 6. c (linear)^s with a symbolic exponent known to be negative.
    {
        SymbolicPowerScan scan;
        if (f.kind() == ExprKind::Mul)
            for (const Expr& g : f.children()) find_symbolic_power_factor(g, p.var, scan);
        else
            find_symbolic_power_factor(f, p.var, scan);
        if (!scan.bad && scan.found) {
            const std::optional<int> s = constant_sign(ctx, scan.found.children()[1]);
            // A linear base grows without bound, so a negative exponent sends the factor to 0
            // whatever its size. The sign of a symbolic exponent comes from the assumptions held
            // by the context.
            if (s && *s < 0) return ctx.zero();
        }
    }
    // 7. Logarithmic terms merged, arctangents replaced by their limits.
    if (std::optional<Expr> r = log_and_atan_terms(p, f)) return r;
    // 8. x = 1/t, t -> 0 from above.
    return guarded([&] {
        const Expr t = ctx.make_symbol("__limit_t");
        // Turns behaviour at infinity into behaviour near 0, where other rules apply: x sin(1/x)
        // becomes sin(t)/t. An error that is not fatal in the rewriting or the recursion leaves
        // the stage without an answer.
        const Expr g = auto_simplify(ctx, substitute_symbol(ctx, f, p.var, ctx.pow(t, ctx.minus_one())));
        return p.recurse_at(g, "__limit_t", false);
    });
}

// Recognises (1 + a/x + smaller terms)^(c x) and returns exp(a c). For (1 + 3/x + 5 x^-2)^(2 x), a
// = 3 and c = 2 give exp(6).
StageResult stage_compound_interest(const LimitProblem& p, const Expr& f) {
    if (f.kind() != ExprKind::Pow || f.children()[0].kind() != ExprKind::Add) return std::nullopt;
    const Expr& b = f.children()[0];
    const Expr& e = f.children()[1];
    bool one = false;
    Rational a;
    for (const Expr& t : b.children()) {
        if (is_number_equal(t, 1)) {
            one = true;
            continue;
        }
        const auto is_reciprocal_x = [&](const Expr& g) {
            return g.kind() == ExprKind::Pow && is_variable_symbol(g.children()[0], p.var) && is_number_equal(g.children()[1], -1);
        };
        if (t.kind() == ExprKind::Mul && t.children().size() == 2 && t.children()[0].is_number() &&
            is_reciprocal_x(t.children()[1])) {
            a = t.children()[0].to_rational();
            continue;
        }
        if (is_reciprocal_x(t)) {
            if (a.is_zero()) a = Rational::one();
            continue;
        }
        // Further terms must vanish faster than 1/x: c x^k with k < -1.
        const Expr* pw = &t;
        if (t.kind() == ExprKind::Mul && t.children().size() == 2 && t.children()[0].is_number()) pw = &t.children()[1];
        // A term x^k with k < -1 adds only about x^(k + 1) to the exponent after multiplication by
        // c x, and that tends to 0. Terms of any other shape end the match.
        if (pw->kind() == ExprKind::Pow && is_variable_symbol(pw->children()[0], p.var) && pw->children()[1].is_number() &&
            pw->children()[1].to_rational() < Rational(-1))
            continue;
        return std::nullopt;
    }
    const std::optional<Rational> bx = numeric_multiple_of_x(e, p.var);
    // All parts must be present: the constant 1, a non-zero 1/x coefficient and an exponent that
    // is a non-zero multiple of x. An exponent such as 2 x + 1 is not matched.
    if (!one || a.is_zero() || !bx || bx->is_zero()) return std::nullopt;
    return p.ctx.make_function("exp", {p.ctx.make_number(a * *bx)});
}

namespace {

// log(S) for a sum S whose terms are products of exponentials exp(c x) and tame factors, one term
// of the largest positive rate r with a known positive sign: r x + log(S exp(-r x)), the
// exponentials of every term rescaled. Empty for any other call.
std::optional<Expr> split_dominant_exponential(Context& ctx, const Expr& call, const std::string& var) {
    if (!is_call(call, "log") || call.children()[0].kind() != ExprKind::Add) return std::nullopt;
    const Expr& sum = call.children()[0];
    struct Term {
        Rational rate;
        std::vector<Expr> others;
        std::optional<int> sign = 1;
    };
    std::vector<Term> terms;
    for (const Expr& t : sum.children()) {
        Term term;
        const bool product = t.kind() == ExprKind::Mul;
        const std::size_t n = product ? t.children().size() : 1;
        for (std::size_t j = 0; j < n; ++j) {
            const Expr& g = product ? t.children()[j] : t;
            if (const std::optional<Rational> r = exponential_rate(g, var)) {
                term.rate += *r;
                continue;
            }
            const std::optional<int> s = tame_sign(ctx, g, var);
            // Stricter than stage_exponential_growth: a factor of unknown sign in any term ends
            // the attempt, even if its exponential decays.
            if (!s) return std::nullopt;
            if (term.sign) *term.sign *= *s;
            term.others.push_back(g);
        }
        terms.push_back(std::move(term));
    }
    Rational top;
    for (const Term& t : terms) top = t.rate > top ? t.rate : top;
    // This also keeps the rewriting from repeating on its own result: after the split the largest
    // rate inside the new logarithm is 0, so a second pass declines it.
    if (sgn(top.num()) <= 0) return std::nullopt;
    int leaders = 0;
    for (const Term& t : terms)
        if (t.rate == top) {
            ++leaders;
            // The leading term must be positive, since it decides the sign of the whole sum and
            // the logarithm needs a positive argument for large x.
            if (!t.sign || *t.sign <= 0) return std::nullopt;
        }
    if (leaders != 1) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    std::vector<Expr> scaled;
    for (Term& t : terms) {
        const Rational rate = t.rate - top;
        // The leader has rate 0 after rescaling and gets no exponential, while the others receive
        // negative rates. For log(exp(2 x) + x exp(x)), top = 2 and the result is 2 x + log(1 + x
        // exp(-x)).
        if (!rate.is_zero()) t.others.push_back(ctx.make_function("exp", {ctx.mul({ctx.make_number(rate), x})}));
        scaled.push_back(ctx.mul(std::move(t.others)));
    }
    return ctx.add({ctx.mul({ctx.make_number(top), x}), ctx.make_function("log", {ctx.add(std::move(scaled))})});
}

// The first log(S) of e that split_dominant_exponential rewrites, with its rewriting.
std::optional<std::pair<Expr, Expr>> find_dominant_log(Context& ctx, const Expr& e, const std::string& var) {
    // Tests the node itself before its children, so an outer logarithm is split before one nested
    // inside it. One match is returned per call; the recursion in the stage can then pick up the
    // next.
    if (std::optional<Expr> r = split_dominant_exponential(ctx, e, var)) return std::pair{e, *r};
    for (const Expr& c : e.children())
        if (auto r = find_dominant_log(ctx, c, var)) return r;
    return std::nullopt;
}

}  // namespace

// log(exp(x) + x) = x + log(1 + x exp(-x)): logarithms of sums led by one exponential are split
// into the exponent and a logarithm of a bounded sum.
StageResult stage_dominant_exponential_logs(const LimitProblem& p, const Expr& f) {
    const auto found = find_dominant_log(p.ctx, f, p.var);
    if (!found) return std::nullopt;
    return guarded([&] {
        return p.recurse(auto_simplify(p.ctx, replace_subexpression(p.ctx, found->first, found->second, f)));
    });
}

StageResult stage_growth_classes(const LimitProblem& p, const Expr& f) {
    const auto nd = split_numerator_denominator(p.ctx, f);
    if (!nd) return std::nullopt;
    const GrowthFactor n = classify_growth_factor(nd->first, p.var);
    const GrowthFactor d = classify_growth_factor(nd->second, p.var);
    if (n.kind < 0 || d.kind < 0) return std::nullopt;
    const bool rd = sgn(d.exponent.num()) > 0, rn = sgn(n.exponent.num()) > 0;
    // Orders the classes as log(x) below x below exp(c x). A denominator of a faster class with a
    // positive exponent wins whatever the numerator's exponent: log(x)^3/x^(1/2) tends to 0. Two
    // factors of the same class are left undecided.
    if ((n.kind == 1 && d.kind == 0 && rd) || (n.kind == 1 && d.kind == 2 && rd) || (n.kind == 0 && d.kind == 2 && rd))
        return p.ctx.zero();
    if ((n.kind == 0 && d.kind == 1 && rn) || (n.kind == 2 && d.kind == 0 && rn) || (n.kind == 2 && d.kind == 1 && rn))
        return make_signed_infinity(p.ctx, true);
    return std::nullopt;
}

StageResult stage_most_rapidly_varying(const LimitProblem& p, const Expr& f) {
    Context& ctx = p.ctx;
    const std::int32_t n = growth_level(f, p.var);
    std::int32_t level = n;
    std::vector<Expr> candidates;
    // Stops at the lowest level that yields candidates. If none does, level keeps the value n and
    // the list stays empty, so the first rewriting is skipped.
    for (std::int32_t l = 1; l <= n; ++l) {
        candidates = collect_growth_candidates(f, l, p.var);
        if (!candidates.empty()) {
            level = l;
            break;
        }
    }
    std::vector<Expr> distinct;
    for (Expr& c : candidates)
        if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(std::move(c));
    // The first candidate serves as representative. A bare x is excluded because replacing it by
    // 1/t would just be the plain substitution used by stage_sums_functions_rationals.
    if (!distinct.empty() && distinct.size() <= 3 && !is_variable_symbol(distinct[0], p.var)) {
        const Expr& w = distinct[0];
        const std::optional<Expr> r = guarded([&]() -> Expr {
            // Only a representative that itself tends to plus infinity may become 1/t, and only
            // when x then disappears from the expression.
            if (infinity_sign(p.recurse(w)) != 1) throw Error(kErrUnsupported, "representative does not grow");
            const Expr t = ctx.make_symbol("__gruntz_t");
            const Expr g = auto_simplify(ctx, replace_subexpression(ctx, w, ctx.pow(t, ctx.minus_one()), f));
            if (!free_of(g, p.var)) throw Error(kErrUnsupported, "variable left after rewriting");
            return p.recurse_at(g, "__gruntz_t", false);
        });
        if (r) return r;
    }
    // Fallback for level 1 only: the expression is rewritten in a new variable w at the scale
    // exp(w). Since w also runs to plus infinity, the recursion is at infinity here, unlike the
    // 1/t substitutions, which recurse at 0.
    if (level == 1) {
        return guarded([&] {
            const Expr w = ctx.make_symbol("__gruntz_w");
            const Expr g = auto_simplify(ctx, rewrite_at_exp_scale(ctx, p.var, ctx.make_function("exp", {w}), w, f));
            return p.recurse_at(g, "__gruntz_w", true);
        });
    }
    return std::nullopt;
}

}  // namespace orvanel::limit_detail
