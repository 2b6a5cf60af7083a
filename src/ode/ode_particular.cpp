#include "ode/ode_particular.h"

#include <utility>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "ode/ode_records.h"
#include "ode/ode_support.h"
#include "simplify/collect.h"
#include "simplify/expand.h"
#include "simplify/simplifier.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kForcingExpandTerms = 10000;
constexpr std::uint64_t kTidyExpandTerms = 10000;

/// A Gaussian rational re + i*im.
struct Gauss {
    Rational re, im;
    bool is_zero() const { return re.is_zero() && im.is_zero(); }
};
Gauss operator+(const Gauss& a, const Gauss& b) { return {a.re + b.re, a.im + b.im}; }
Gauss operator-(const Gauss& a, const Gauss& b) { return {a.re - b.re, a.im - b.im}; }
Gauss operator*(const Gauss& a, const Gauss& b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
Gauss operator/(const Gauss& a, const Gauss& b) {
    const Rational n = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / n, (a.im * b.re - a.re * b.im) / n};
}
Gauss scaled(const Gauss& a, const Rational& r) { return {a.re * r, a.im * r}; }

/// slope*x + offset with a rational slope and an x-free offset.
struct LinearForm {
    Rational slope;
    Expr offset;
};

std::optional<LinearForm> linear_form(Context& ctx, const Expr& u, const std::string& x) {
    LinearForm f{Rational(0), ctx.zero()};
    std::vector<Expr> offsets;
    auto take = [&](const Expr& t) {
        if (free_of(t, x)) {
            offsets.push_back(t);
            return true;
        }
        if (t.is_symbol()) {  // x itself
            f.slope += Rational(1);
            return true;
        }
        if (t.kind() == ExprKind::Mul && t.children().size() == 2 && t.children()[0].is_number() &&
            t.children()[1].is_symbol() && t.children()[1].name() == x) {
            f.slope += t.children()[0].to_rational();
            return true;
        }
        return false;
    };
    if (u.kind() == ExprKind::Add) {
        for (const Expr& t : u.children())
            if (!take(t)) return std::nullopt;
    } else if (!take(u)) {
        return std::nullopt;
    }
    if (!offsets.empty()) f.offset = auto_simplify(ctx, ctx.add(std::move(offsets)));
    return f;
}

LinearForm combine(Context& ctx, const LinearForm& a, const LinearForm& b, std::int32_t sign) {
    return {sign > 0 ? a.slope + b.slope : a.slope - b.slope,
            auto_simplify(ctx, sign > 0 ? ctx.add({a.offset, b.offset}) : difference(ctx, a.offset, b.offset))};
}

Expr form_expr(Context& ctx, const LinearForm& f, const Expr& xs) {
    return ctx.add({ctx.mul({ctx.make_number(f.slope), xs}), f.offset});
}

enum class Trig { None, Sin, Cos };

/// coefficient * trig(argument), coefficient x-free.
struct TrigTerm {
    Expr coefficient;
    Trig kind = Trig::None;
    LinearForm argument;
};

/// trig(a) * trig(b) as a sum of single sines and cosines (product-to-sum).
void multiply_trig(Context& ctx, const TrigTerm& t, Trig kind, const LinearForm& b, std::vector<TrigTerm>& out) {
    if (t.kind == Trig::None) {
        out.push_back({t.coefficient, kind, b});
        return;
    }
    const Expr half = ctx.mul({ctx.make_number(Rational(1, 2)), t.coefficient});
    const Expr minus_half = ctx.mul({ctx.make_number(Rational(-1, 2)), t.coefficient});
    const LinearForm sum = combine(ctx, t.argument, b, 1), diff = combine(ctx, t.argument, b, -1);
    if (t.kind == Trig::Sin && kind == Trig::Sin) {
        out.push_back({half, Trig::Cos, diff});
        out.push_back({minus_half, Trig::Cos, sum});
    } else if (t.kind == Trig::Cos && kind == Trig::Cos) {
        out.push_back({half, Trig::Cos, diff});
        out.push_back({half, Trig::Cos, sum});
    } else if (t.kind == Trig::Sin) {  // sin a cos b
        out.push_back({half, Trig::Sin, sum});
        out.push_back({half, Trig::Sin, diff});
    } else {  // cos a sin b
        out.push_back({half, Trig::Sin, sum});
        out.push_back({minus_half, Trig::Sin, diff});
    }
}

/// A trigonometric term whose argument does not depend on x becomes part of its coefficient.
void settle_constant_argument(Context& ctx, TrigTerm& t) {
    if (t.kind == Trig::None || !t.argument.slope.is_zero()) return;
    t.coefficient = ctx.mul({t.coefficient, call(ctx, t.kind == Trig::Sin ? "sin" : "cos", t.argument.offset)});
    t.kind = Trig::None;
}

/// One product term of the forcing: K * x^degree * exp(rate) * product of trig factors.
struct ForcingTerm {
    std::vector<Expr> multiplier;
    std::int32_t degree = 0;
    LinearForm rate;
    std::vector<std::pair<Trig, LinearForm>> trig;
};

bool is_call(const Expr& e, const char* name) {
    return e.kind() == ExprKind::Function && e.name() == name && e.children().size() == 1;
}

std::optional<std::int32_t> small_nonnegative_integer(const Expr& e, std::int32_t limit) {
    if (e.kind() != ExprKind::Integer) return std::nullopt;
    const mpz_class& n = e.integer_value();
    if (sgn(n) < 0 || cmp(n, limit) > 0) return std::nullopt;
    return static_cast<std::int32_t>(n.get_si());
}

bool read_factor(Context& ctx, const Expr& f, const std::string& x, ForcingTerm& term) {
    if (free_of(f, x)) {
        term.multiplier.push_back(f);
        return true;
    }
    if (f.is_symbol()) {
        term.degree += 1;
        return term.degree <= kMaxForcingDegree;
    }
    Expr base = f;
    std::int32_t power = 1;
    if (f.kind() == ExprKind::Pow) {
        base = f.children()[0];
        const Expr& n = f.children()[1];
        if (is_call(base, "exp") && n.is_number()) {
            auto u = linear_form(ctx, base.children()[0], x);
            if (!u) return false;
            const Rational r = n.to_rational();
            term.rate.slope += u->slope * r;
            term.rate.offset = ctx.add({term.rate.offset, ctx.mul({n, u->offset})});
            return true;
        }
        const auto k = small_nonnegative_integer(n, kMaxForcingDegree);
        if (!k) return false;
        power = *k;
        if (base.is_symbol()) {
            term.degree += power;
            return term.degree <= kMaxForcingDegree;
        }
    }
    if (is_call(base, "exp") && power == 1) {
        auto u = linear_form(ctx, base.children()[0], x);
        if (!u) return false;
        term.rate.slope += u->slope;
        term.rate.offset = ctx.add({term.rate.offset, u->offset});
        return true;
    }
    const bool sine = is_call(base, "sin");
    if (!sine && !is_call(base, "cos")) return false;
    auto v = linear_form(ctx, base.children()[0], x);
    if (!v) return false;
    for (std::int32_t i = 0; i < power; ++i) {
        if (static_cast<std::int32_t>(term.trig.size()) >= kMaxTrigFactors) return false;
        term.trig.emplace_back(sine ? Trig::Sin : Trig::Cos, *v);
    }
    return true;
}

/// sinh and cosh rewritten through exp, everywhere in e.
Expr hyperbolic_to_exp(Context& ctx, const Expr& e) {
    if (e.children().empty()) return e;
    std::vector<Expr> children;
    bool changed = false;
    for (const Expr& c : e.children()) {
        children.push_back(hyperbolic_to_exp(ctx, c));
        changed = changed || children.back() != c;
    }
    if (e.kind() == ExprKind::Function && children.size() == 1 && (e.name() == "sinh" || e.name() == "cosh")) {
        const Expr& v = children[0];
        const Expr up = call(ctx, "exp", v), down = call(ctx, "exp", negated(ctx, v));
        const Expr sum = ctx.add({up, e.name() == "sinh" ? negated(ctx, down) : down});
        return ctx.mul({ctx.make_number(Rational(1, 2)), sum});
    }
    return changed ? ctx.rebuild(e, std::move(children)) : e;
}

/// Coefficients q_0..q_(j+m) of Q with sum_m c_m Q^(m) = x^j, where c_m = p^(m)(s)/m!.
std::optional<std::vector<Gauss>> solve_trial_polynomial(const std::vector<Rational>& a, const Gauss& s,
                                                         std::int32_t j) {
    const std::size_t n = a.size() - 1;
    // c_m = sum_k a_k * binomial(k, m) * s^(k-m)
    std::vector<Gauss> powers(n + 1);
    powers[0] = {Rational(1), Rational(0)};
    for (std::size_t k = 1; k <= n; ++k) powers[k] = powers[k - 1] * s;
    std::vector<Gauss> c(n + 1, Gauss{Rational(0), Rational(0)});
    for (std::size_t m = 0; m <= n; ++m) {
        Rational binomial(1);
        for (std::size_t k = m; k <= n; ++k) {
            if (k > m) binomial = binomial * Rational(static_cast<std::int32_t>(k)) / Rational(static_cast<std::int32_t>(k - m));
            if (!a[k].is_zero()) c[m] = c[m] + scaled(powers[k - m], a[k] * binomial);
        }
    }
    std::size_t mu = 0;
    while (mu <= n && c[mu].is_zero()) ++mu;
    if (mu > n) return std::nullopt;
    // W of degree j with sum_r c_(mu+r) W^(r) = x^j, from the top coefficient down.
    const std::size_t J = static_cast<std::size_t>(j);
    std::vector<Gauss> w(J + 1, Gauss{Rational(0), Rational(0)});
    for (std::size_t d = J + 1; d-- > 0;) {
        check_wall_clock();
        Gauss rhs{Rational(d == J ? 1 : 0), Rational(0)};
        Rational falling(1);  // (d+1)...(d+r)
        for (std::size_t r = 1; mu + r <= n && d + r <= J; ++r) {
            falling = falling * Rational(static_cast<std::int32_t>(d + r));
            rhs = rhs - scaled(c[mu + r] * w[d + r], falling);
        }
        w[d] = rhs / c[mu];
    }
    // Q = the mu-fold antiderivative of W without constants.
    std::vector<Gauss> q(J + mu + 1, Gauss{Rational(0), Rational(0)});
    for (std::size_t d = 0; d <= J; ++d) {
        Rational divisor(1);
        for (std::size_t r = 1; r <= mu; ++r) divisor = divisor * Rational(static_cast<std::int32_t>(d + r));
        q[d + mu] = {w[d].re / divisor, w[d].im / divisor};
    }
    return q;
}

Expr power_of(Context& ctx, const Expr& xs, std::size_t e) {
    if (e == 0) return ctx.one();
    if (e == 1) return xs;
    return ctx.pow(xs, ctx.make_integer(static_cast<std::int32_t>(e)));
}

/// The particular solution of one trig-free piece: multiplier * x^degree * exp(rate) * trig.
std::optional<Expr> solve_piece(Context& ctx, const std::vector<Rational>& a, const ForcingTerm& term,
                                const TrigTerm& t, const std::string& x) {
    const Expr xs = ctx.make_symbol(x);
    const Gauss s{term.rate.slope, t.kind == Trig::None ? Rational(0) : t.argument.slope};
    const auto q = solve_trial_polynomial(a, s, term.degree);
    if (!q) return std::nullopt;
    std::vector<Expr> parts;
    Expr sin_v, cos_v;
    if (t.kind != Trig::None) {
        const Expr v = form_expr(ctx, t.argument, xs);
        sin_v = call(ctx, "sin", v);
        cos_v = call(ctx, "cos", v);
    }
    for (std::size_t e = 0; e < q->size(); ++e) {
        const Gauss& c = (*q)[e];
        const Expr xe = power_of(ctx, xs, e);
        auto add_part = [&](const Rational& r, const Expr& f) {
            if (!r.is_zero()) parts.push_back(f ? ctx.mul({ctx.make_number(r), xe, f}) : ctx.mul({ctx.make_number(r), xe}));
        };
        switch (t.kind) {
            case Trig::None: add_part(c.re, Expr()); break;
            case Trig::Cos:
                add_part(c.re, cos_v);
                add_part(-c.im, sin_v);
                break;
            case Trig::Sin:
                add_part(c.re, sin_v);
                add_part(c.im, cos_v);
                break;
        }
    }
    if (parts.empty()) return ctx.zero();
    std::vector<Expr> factors = term.multiplier;
    factors.push_back(t.coefficient);
    const Expr rate = auto_simplify(ctx, form_expr(ctx, term.rate, xs));
    if (!is_zero_number(rate)) factors.push_back(call(ctx, "exp", rate));
    factors.push_back(ctx.add(std::move(parts)));
    return ctx.mul(std::move(factors));
}

}  // namespace

std::optional<Expr> constant_coefficient_particular(Context& ctx, const std::vector<Rational>& a, const Expr& f,
                                                    const std::string& x) {
    if (a.empty() || static_cast<std::int32_t>(a.size()) > kMaxOdeOrder + 1) return std::nullopt;
    if (is_zero_number(f)) return ctx.zero();
    std::vector<Expr> terms;
    try {
        const Expr expanded = expand_expression(ctx, hyperbolic_to_exp(ctx, f), kForcingExpandTerms);
        if (expanded.kind() == ExprKind::Add)
            terms.assign(expanded.children().begin(), expanded.children().end());
        else
            terms.push_back(expanded);
    } catch (const Error& e) {
        if (e.code() != kErrLimit) throw;
        return std::nullopt;
    }
    std::vector<Expr> pieces;
    for (const Expr& t : terms) {
        check_wall_clock();
        ForcingTerm term;
        term.rate = {Rational(0), ctx.zero()};
        bool ok = true;
        if (t.kind() == ExprKind::Mul) {
            for (const Expr& factor : t.children()) ok = ok && read_factor(ctx, factor, x, term);
        } else {
            ok = read_factor(ctx, t, x, term);
        }
        if (!ok) return std::nullopt;
        std::vector<TrigTerm> linear{{ctx.one(), Trig::None, {Rational(0), ctx.zero()}}};
        for (const auto& [kind, arg] : term.trig) {
            std::vector<TrigTerm> next;
            for (const TrigTerm& tt : linear) multiply_trig(ctx, tt, kind, arg, next);
            for (TrigTerm& tt : next) settle_constant_argument(ctx, tt);
            linear = std::move(next);
        }
        for (const TrigTerm& tt : linear) {
            auto piece = solve_piece(ctx, a, term, tt, x);
            if (!piece) return std::nullopt;
            pieces.push_back(std::move(*piece));
        }
    }
    return tidy_solution(ctx, pieces.empty() ? ctx.zero() : ctx.add(std::move(pieces)));
}

Expr particular_integral(Context& ctx, const Rational& a, const Rational& b, const Rational& c, const Expr& f,
                         const std::string& x) {
    auto p = constant_coefficient_particular(ctx, {c, b, a}, f, x);
    return p ? *p : ctx.zero();
}

Expr first_order_particular_integral(Context& ctx, const Rational& k, const Expr& Q, const std::string& x) {
    auto p = constant_coefficient_particular(ctx, {k, Rational(1)}, Q, x);
    return p ? *p : ctx.zero();
}

namespace {

/// The argument of an exp call or of a numeric power of one, times that power; else null.
Expr exponential_argument(Context& ctx, const Expr& f) {
    if (is_call(f, "exp")) return f.children()[0];
    if (f.kind() == ExprKind::Pow && is_call(f.children()[0], "exp") && f.children()[1].is_number())
        return ctx.mul({f.children()[1], f.children()[0].children()[0]});
    return Expr();
}

Expr merge_node(Context& ctx, const Expr& e) {
    if (e.children().empty()) return e;
    std::vector<Expr> children;
    children.reserve(e.children().size());
    for (const Expr& c : e.children()) children.push_back(merge_node(ctx, c));
    const bool lone_power = e.kind() == ExprKind::Pow && exponential_argument(ctx, e);
    if (e.kind() != ExprKind::Mul && !lone_power) return ctx.rebuild(e, std::move(children));
    if (lone_power) children = {e};
    // Group the exponents by their non-numeric part: exp(2*x)*exp(-x)^3 -> exp(-x).
    std::vector<Expr> others;
    std::vector<std::pair<Expr, Rational>> groups;
    std::size_t exp_factors = 0;
    bool power_seen = lone_power;
    for (const Expr& c : children) {
        const Expr arg = exponential_argument(ctx, c);
        if (!arg) {
            others.push_back(c);
            continue;
        }
        ++exp_factors;
        power_seen = power_seen || c.kind() == ExprKind::Pow;
        const Expr expanded = auto_simplify(ctx, arg);
        std::vector<Expr> terms;
        if (expanded.kind() == ExprKind::Add)
            terms.assign(expanded.children().begin(), expanded.children().end());
        else
            terms.push_back(expanded);
        for (const Expr& t : terms) {
            auto [coefficient, rest] = split_coefficient(ctx, t);
            bool found = false;
            for (auto& g : groups)
                if (g.first == rest) {
                    g.second += coefficient;
                    found = true;
                    break;
                }
            if (!found) groups.emplace_back(rest, coefficient);
        }
    }
    if (exp_factors < 2 && !power_seen) return ctx.rebuild(e, std::move(children));
    for (const auto& [rest, coefficient] : groups) {
        if (coefficient.is_zero()) continue;
        if (rest.is_number() && rest.to_rational().is_one())
            others.push_back(call(ctx, "exp", ctx.make_number(coefficient)));
        else
            others.push_back(call(ctx, "exp", ctx.mul({ctx.make_number(coefficient), rest})));
    }
    return ctx.mul(std::move(others));
}

}  // namespace

Expr merge_exponentials(Context& ctx, const Expr& e) {
    return auto_simplify(ctx, merge_node(ctx, auto_simplify(ctx, e)));
}

Expr tidy_solution(Context& ctx, const Expr& e) {
    const Expr merged = merge_node(ctx, auto_simplify(ctx, e));
    Expr expanded;
    try {
        expanded = expand_and_collect(ctx, merged, kTidyExpandTerms);
    } catch (const Error& err) {
        if (err.code() != kErrLimit) throw;
        return merged;
    }
    // Products of exponentials met by the expansion merge, and their terms collect.
    return collect_terms(ctx, merge_node(ctx, expanded));
}

}  // namespace orvanel
