#include "ode/ode_laplace_ivp.h"

#include <exception>
#include <functional>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "ode/inverse_laplace_transform.h"
#include "ode/laplace_transform.h"
#include "ode/ode_conditions.h"
#include "ode/ode_precise_check.h"
#include "ode/ode_support.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"

namespace orvanel {

namespace {

bool holds_remnant(const Expr& e, const std::string& s) {
    if (e.is_symbol()) return e.name() == s;
    if (e.kind() == ExprKind::Function && (e.name() == "InverseLaplaceTransform" || e.name() == "LaplaceTransform"))
        return true;
    for (const Expr& c : e.children())
        if (holds_remnant(c, s)) return true;
    return false;
}

/// k when e is exp(k*x) or exp(x) (k = 1) with a number k; else empty.
std::optional<Rational> exponential_rate(const Expr& e, const std::string& x) {
    if (e.kind() != ExprKind::Function || e.name() != "exp") return std::nullopt;
    const Expr& u = e.children()[0];
    if (u.is_symbol() && u.name() == x) return Rational(1);
    if (u.kind() == ExprKind::Mul && u.children().size() == 2 && u.children()[0].is_number() &&
        u.children()[1].is_symbol() && u.children()[1].name() == x)
        return u.children()[0].to_rational();
    return std::nullopt;
}

/// A term c*exp(k*x) as {c, k}.
std::optional<std::pair<Rational, Rational>> exponential_term(const Expr& t, const std::string& x) {
    if (const auto k = exponential_rate(t, x)) return std::make_pair(Rational(1), *k);
    if (t.kind() != ExprKind::Mul || t.children().size() != 2 || !t.children()[0].is_number()) return std::nullopt;
    if (const auto k = exponential_rate(t.children()[1], x)) return std::make_pair(t.children()[0].to_rational(), *k);
    return std::nullopt;
}

/// Pairs c*exp(k*x) + c*exp(-k*x) of a sum written 2c*cosh(k*x), and c*exp(k*x) - c*exp(-k*x)
/// written 2c*sinh(k*x).
Expr hyperbolic_form(Context& ctx, const Expr& e) {
    if (e.kind() != ExprKind::Add) return e;
    const std::string x = [&] {
        for (const Expr& t : e.children())
            for (const Expr& f : t.kind() == ExprKind::Mul ? std::vector<Expr>(t.children().begin(), t.children().end())
                                                           : std::vector<Expr>{t})
                if (f.kind() == ExprKind::Function && f.name() == "exp") {
                    const Expr& u = f.children()[0];
                    if (u.is_symbol()) return u.name();
                    if (u.kind() == ExprKind::Mul && u.children().size() == 2 && u.children()[1].is_symbol())
                        return u.children()[1].name();
                }
        return std::string();
    }();
    if (x.empty()) return e;
    std::vector<Expr> terms(e.children().begin(), e.children().end());
    std::vector<bool> used(terms.size(), false);
    std::vector<Expr> out;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (used[i]) continue;
        const auto a = exponential_term(terms[i], x);
        bool paired = false;
        for (std::size_t j = i + 1; a && !a->second.is_zero() && j < terms.size() && !paired; ++j) {
            if (used[j]) continue;
            const auto b = exponential_term(terms[j], x);
            if (!b || b->second != -a->second) continue;
            const Rational k = sgn(a->second.num()) > 0 ? a->second : b->second;
            const Rational cp = sgn(a->second.num()) > 0 ? a->first : b->first;  // at +k
            const Rational cm = sgn(a->second.num()) > 0 ? b->first : a->first;  // at -k
            const Expr arg = ctx.mul({ctx.make_number(k), ctx.make_symbol(x)});
            if (cp == cm) {
                out.push_back(ctx.mul({ctx.make_number(Rational(2) * cp), call(ctx, "cosh", arg)}));
            } else if (cp == -cm) {
                out.push_back(ctx.mul({ctx.make_number(Rational(2) * cp), call(ctx, "sinh", arg)}));
            } else {
                continue;
            }
            used[j] = paired = true;
        }
        if (!paired) out.push_back(terms[i]);
    }
    return auto_simplify(ctx, ctx.add(std::move(out)));
}

}  // namespace

OdeResult solve_laplace_ivp(Context& ctx, const std::vector<Rational>& a, const Expr& f,
                            const std::vector<Rational>& initial, const std::string& x) {
    OdeResult r;
    r.method = "Laplace transform IVP";
    if (a.empty()) {
        r.detail = "Laplace IVP requires a non-empty coefficient vector";
        return r;
    }
    r.solutions.push_back(ctx.zero());
    const std::string sname = x == "s" ? "s_laplace" : "s";
    try {
        const Expr s = ctx.make_symbol(sname);
        std::vector<Expr> p;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!a[k].is_zero())
                p.push_back(
                    ctx.mul({ctx.make_number(a[k]), ctx.pow(s, ctx.make_integer(static_cast<std::int64_t>(k)))}));
        const Expr P = auto_simplify(ctx, ctx.add(std::move(p)));
        SimplifyOptions transform_options;
        transform_options.expand = 0;
        transform_options.max_expand_terms = 10000;
        Expr F;
        laplace_transform(F, ctx, f, x, sname);
        F = simplify_with_options(ctx, F, transform_options);
        // P(s)*Y = F + sum_v sum_w a_v*y^(w)(0)*s^(v-w-1).
        std::vector<Expr> terms;
        for (std::size_t v = 1; v < a.size(); ++v)
            for (std::size_t w = 0; w < v && w < initial.size(); ++w)
                if (!a[v].is_zero() && !initial[w].is_zero())
                    terms.push_back(ctx.mul({ctx.make_number(a[v] * initial[w]),
                                             ctx.pow(s, ctx.make_integer(static_cast<std::int64_t>(v - w - 1)))}));
        if (!is_zero_number(F)) terms.push_back(F);
        std::vector<Expr> parts;
        const Expr inverse_P = ctx.pow(P, ctx.minus_one());
        // Terms of Q(s) with equal denominators are inverted together.
        if (!terms.empty()) {
            const Expr Q = auto_simplify(
                ctx, ctx.add(std::vector<Expr>(terms.begin(), terms.end() - (is_zero_number(F) ? 0 : 1))));
            if (!is_zero_number(Q)) {
                Expr y;
                inverse_laplace_transform(y, ctx, auto_simplify(ctx, ctx.mul({Q, inverse_P})), x, sname);
                parts.push_back(y);
            }
            if (!is_zero_number(F)) {
                Expr y;
                inverse_laplace_transform(y, ctx, auto_simplify(ctx, ctx.mul({F, inverse_P})), x, sname);
                parts.push_back(y);
            }
        }
        Expr y = parts.empty() ? ctx.zero() : ctx.add(std::move(parts));
        if (holds_remnant(y, sname)) {
            r.detail = "Laplace IVP: inverse transform beyond current table";
            return r;
        }
        SimplifyOptions final_options;
        final_options.repeat = 1;
        // The shortest of the compact, the fully simplified and the hyperbolic form.
        std::vector<Expr> forms{auto_simplify(ctx, y), simplify_with_options(ctx, y, final_options)};
        forms.push_back(hyperbolic_form(ctx, forms[1]));
        y = forms[0];
        for (const Expr& form : forms)
            if (to_string(form).size() < to_string(y).size()) y = form;
        r.ok = true;
        r.solutions = {y};
        r.detail = "Laplace transform IVP (particular solution)";
        return r;
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        r.detail = std::string("Laplace IVP failed: ") + e.what();
        return r;
    } catch (const std::exception& e) {
        r.detail = std::string("Laplace IVP failed: ") + e.what();
        return r;
    }
}

std::optional<std::vector<Rational>> initial_values_at_zero(const std::vector<OdeCondition>& conditions,
                                                            std::size_t n) {
    if (conditions.size() != n || n == 0) return std::nullopt;
    std::vector<std::optional<Rational>> values(n);
    for (const OdeCondition& c : conditions) {
        if (c.terms.size() != 1 || !c.value || !c.value.is_number()) return std::nullopt;
        const ConditionTerm& t = c.terms[0];
        if (t.order < 0 || static_cast<std::size_t>(t.order) >= n || !is_zero_number(t.point) ||
            !is_number_equal(t.coefficient, 1) || values[static_cast<std::size_t>(t.order)])
            return std::nullopt;
        values[static_cast<std::size_t>(t.order)] = c.value.to_rational();
    }
    std::vector<Rational> out;
    for (const auto& v : values) out.push_back(*v);
    return out;
}


std::optional<OdeResult> laplace_initial_value_answer(Context& ctx, const std::vector<Expr>& coefficients,
                                                      const Expr& forcing, const std::vector<OdeCondition>& conditions,
                                                      const std::string& x) {
    if (coefficients.size() < 2) return std::nullopt;
    std::vector<Rational> a;
    for (const Expr& c : coefficients) {
        if (!c.is_number()) return std::nullopt;
        a.push_back(c.to_rational());
    }
    if (a.back().is_zero()) return std::nullopt;
    const auto initial = initial_values_at_zero(conditions, a.size() - 1);
    if (!initial) return std::nullopt;
    OdeResult r = solve_laplace_ivp(ctx, a, forcing, *initial, x);
    if (!is_solved(r) || !verify_linear_answer(ctx, r.solutions[0], coefficients, forcing, x)) return std::nullopt;
    if (!is_solved(apply_ode_conditions(ctx, r.solutions[0], conditions, x))) return std::nullopt;
    return r;
}

}  // namespace orvanel
