// The limit engine's driver: point classes, the cascade of stages, the stages that work at every
// kind of point, and the numeric check of the outermost answer.
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "calculus/differentiate.h"
#include "calculus/expr_size.h"
#include "calculus/limit.h"
#include "calculus/limit_internal.h"
#include "calculus/point_value.h"
#include "calculus/power_series.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "kernel/parser.h"
#include "kernel/printer_infix.h"
#include "kernel/resource_limits.h"
#include "kernel/wall_clock.h"
#include "kernel/stack_guard.h"
#include "simplify/assumptions.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/simplifier.h"
#include "simplify/substitute.h"

namespace orvanel {

namespace limit_detail {

namespace {

/// Nested compute_limit calls allowed on one thread.
constexpr std::uint32_t kMaxLimitNesting = 8;
/// compute_limit calls one outermost call may make in all (every stage may recurse, so the
/// cascade is bounded as a whole, not only in depth).
constexpr std::uint32_t kMaxLimitCalls = 2000;
/// The sum of the sizes of the expressions handed to compute_limit during one outermost call.
constexpr std::uint64_t kMaxLimitWork = 2000000;

struct ThreadLimitState {
    std::uint32_t nesting = 0;
    std::uint32_t calls = 0;
    std::uint64_t work = 0;
};

ThreadLimitState& thread_state() {
    thread_local ThreadLimitState state;
    return state;
}

class NestingGuard {
public:
    NestingGuard() : state_(thread_state()) {
        check_stack_depth();
        ++state_.nesting;
    }
    ~NestingGuard() { --state_.nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool outermost() const { return state_.nesting == 1; }

private:
    ThreadLimitState& state_;
};

bool tracing() { return std::getenv("ORVANEL_DEBUG_LIM") != nullptr; }

bool is_zero_number(const Expr& e) { return e.is_number() && e.to_rational().is_zero(); }

// The number the stages substitute for x at plus infinity (value_at_point and the rewritings
// read it as a very large x); it never reaches compute_limit as a point.
Expr infinite_point(Context& ctx) { return ctx.make_integer(kInfinityThreshold + 1); }

// Plus or minus infinity as a point: the symbol inf, or (-1)*inf.
Expr infinity_word_point(Context& ctx, bool positive) {
    Expr inf = ctx.make_symbol("inf");
    return positive ? inf : ctx.mul({ctx.minus_one(), std::move(inf)});
}

bool is_infinity_word(const Expr& e) {
    return e.is_symbol() && (e.name() == "inf" || e.name() == "Inf" || e.name() == "infinity" || e.name() == "Infinity");
}

// +1 / -1 for a point standing for plus / minus infinity (inf, Inf, infinity, Infinity, times a
// number), 0 for a finite point. A number is a finite point whatever its size.
int infinite_point_sign(const Expr& point) {
    if (is_infinity_word(point)) return 1;
    if (point.kind() == ExprKind::Mul && point.children().size() == 2 && point.children()[0].is_number() &&
        is_infinity_word(point.children()[1]))
        return sgn(point.children()[0].to_rational().num());
    return 0;
}

// Errors that end the whole computation rather than one stage: the fatal ones and the size
// limits of the kernel.
bool is_resource_error(const Error& e) {
    return e.code() == kErrLimit || e.code() == kErrWallClock || e.code() == kErrCoefficientExplosion ||
           e.code() == kErrGmpMismatch;
}

}  // namespace

void rethrow_if_fatal(const Error& e) {
    if (e.code() == kErrWallClock || e.code() == kErrCoefficientExplosion || e.code() == kErrGmpMismatch) throw e;
}

std::optional<Expr> guarded_limit(const LimitProblem& p, const Expr& g) {
    try {
        return p.recurse(g);
    } catch (const Error& e) {
        rethrow_if_fatal(e);
        return std::nullopt;
    }
}

namespace {

// ---- stages of every kind of point --------------------------------------------------------------

StageResult stage_numeric_power(const LimitProblem& p, const Expr& f) {
    if (f.kind() != ExprKind::Pow || !f.children()[1].is_number()) return std::nullopt;
    const std::optional<Expr> L = guarded_limit(p, f.children()[0]);
    if (!L) return std::nullopt;
    const Rational k = f.children()[1].to_rational();
    if (!k.is_integer() && may_meet_power_cut(p, f.children()[0], *L)) return std::nullopt;
    return limit_of_power(p.ctx, *L, k);
}

StageResult stage_direct_evaluation(const LimitProblem& p, const Expr& f) {
    if (const auto nd = split_numerator_denominator(p.ctx, f)) {
        const std::optional<Expr> vn = value_at_point(p, nd->first);
        const std::optional<Expr> vd = value_at_point(p, nd->second);
        if (tracing())
            std::fprintf(stderr, "QUOT num=%s den=%s nv=%s dv=%s\n", to_string(nd->first).c_str(),
                         to_string(nd->second).c_str(), vn ? to_string(*vn).c_str() : "?",
                         vd ? to_string(*vd).c_str() : "?");
        if (vn && vd && is_zero_number(*vn) && is_zero_number(*vd)) return std::nullopt;
    }
    return value_at_point(p, f);
}

// f continuous at a finite point: its value there, whatever the value is (a^2, sin(1), ...).
StageResult stage_continuity(const LimitProblem& p, const Expr& f) { return symbolic_value_at_point(p, f); }

StageResult stage_common_denominator(const LimitProblem& p, const Expr& f) {
    if (f.kind() != ExprKind::Add) return std::nullopt;
    const Expr g = rewrite_trig_as_sin_cos(p.ctx, f);
    const auto nd = combine_over_common_denominator(p.ctx, g);
    if (!nd) return std::nullopt;
    return guarded_limit(p, p.ctx.mul({nd->first, p.ctx.pow(nd->second, p.ctx.minus_one())}));
}

StageResult stage_lhopital(const LimitProblem& p, const Expr& f) { return lhopital(p, f, 0); }

// N/D -> N'/D' where N or D has no numeric value at the point: only for the forms where the rule
// holds (D unbounded, or N and D both tending to 0).
StageResult stage_derivative_step(const LimitProblem& p, const Expr& f) {
    const auto nd = split_numerator_denominator(p.ctx, f);
    if (!nd || !p.numeric) return std::nullopt;
    // Forms with two values at the point belong to L'Hopital's stage unless it stopped at 0/0.
    const std::optional<Expr> vn = value_at_point(p, nd->first), vd = value_at_point(p, nd->second);
    if (vn && vd && !(is_zero_number(*vn) && is_zero_number(*vd))) return std::nullopt;
    const Expr dd = differentiate(p.ctx, nd->second, p.var);
    if (is_zero_number(dd)) return std::nullopt;
    const std::optional<Expr> ld = guarded_limit(p, nd->second);
    if (!ld) return std::nullopt;
    if (!infinity_sign(*ld)) {
        if (!is_zero_number(*ld)) return std::nullopt;
        const std::optional<Expr> ln = guarded_limit(p, nd->first);
        if (!ln || !is_zero_number(*ln)) return std::nullopt;
    }
    const Expr dn = differentiate(p.ctx, nd->first, p.var);
    return guarded_limit(p, auto_simplify(p.ctx, p.ctx.mul({dn, p.ctx.pow(dd, p.ctx.minus_one())})));
}

// 0 * inf: with the factors free of x set aside, two factors z -> 0 and o -> +-inf give the
// quotient o / z^-1 of two unbounded parts, and L'Hopital's rule applies to it.
StageResult stage_zero_times_unbounded(const LimitProblem& p, const Expr& f) {
    if (f.kind() != ExprKind::Mul) return std::nullopt;
    Context& ctx = p.ctx;
    std::vector<Expr> constants, parts;
    for (const Expr& g : f.children()) (free_of(g, p.var) ? constants : parts).push_back(g);
    if (parts.size() != 2) return std::nullopt;
    const std::optional<Expr> la = guarded_limit(p, parts[0]);
    if (!la) return std::nullopt;
    const std::optional<Expr> lb = guarded_limit(p, parts[1]);
    if (!lb) return std::nullopt;
    int zero = -1;
    if (is_zero_number(*la) && infinity_sign(*lb)) zero = 0;
    if (is_zero_number(*lb) && infinity_sign(*la)) zero = 1;
    if (zero < 0) return std::nullopt;
    const Expr& z = parts[static_cast<std::size_t>(zero)];
    const Expr& o = parts[static_cast<std::size_t>(1 - zero)];
    const Expr dn = differentiate(ctx, o, p.var);
    const Expr dd = differentiate(ctx, ctx.pow(z, ctx.minus_one()), p.var);
    if (is_zero_number(dd)) return std::nullopt;
    const std::optional<Expr> L = guarded_limit(p, auto_simplify(ctx, ctx.mul({dn, ctx.pow(dd, ctx.minus_one())})));
    if (!L) return std::nullopt;
    if (constants.empty()) return L;
    constants.push_back(*L);
    return limit_of_product(ctx, constants);
}

// The leading term of the Laurent series of f at a rational point (from above) or at infinity.
StageResult stage_series(const LimitProblem& p, const Expr& f) {
    SeriesPoint at;
    at.one_sided = true;
    if (p.infinite) {
        at.at_infinity = true;
    } else if (p.point.is_number()) {
        at.point = p.point.to_rational();
    } else {
        return std::nullopt;
    }
    // x = point + t^q (or 1/t^q) for q = 1 first, then for the fractional powers of roots.
    std::optional<LaurentSeries> s;
    for (std::int32_t q : {1, 2, 3, 4, 6}) {
        at.ramification = q;
        s = leading_term(f, p.var, at);
        if (s) break;
    }
    if (!s || s->known_zero()) return std::nullopt;
    if (s->valuation > 0) return p.ctx.zero();
    if (s->valuation == 0) return p.ctx.make_number(s->coeffs[0]);
    return make_signed_infinity(p.ctx, sgn(s->coeffs[0].num()) > 0);
}

// The sign of e just above a numeric point, from its values at point + 2^-k for k = 24, 48, 96
// and 192 (each at 4k + 128 bits): one sign at all four, or nothing. Only for e free of every
// symbol but the variable and the constants.
std::optional<int> sign_just_above(const LimitProblem& p, const Expr& e) {
    for (const std::string& name : symbol_names(e))
        if (name != p.var && name != "pi" && name != "Pi" && name != "e" && name != "E") return std::nullopt;
    int sign = 0;
    try {
        const Expr g = numeric_evaluation_form(p.ctx, e);
        for (const int k : {24, 48, 96, 192}) {
            const std::uint64_t bits = 4 * static_cast<std::uint64_t>(k) + 128;
            BigFloat x(p.point.to_rational(), bits);
            mpfr_add_d(x.mpfr_value(), x.mpfr_value(), std::ldexp(1.0, -k), MPFR_RNDN);
            const BigFloat v = evaluate_bigfloat(g, {{p.var, x}}, bits);
            if (!mpfr_number_p(v.mpfr_value()) || v.is_zero()) return std::nullopt;
            const int s = mpfr_sgn(v.mpfr_value()) > 0 ? 1 : -1;
            if (sign != 0 && s != sign) return std::nullopt;
            sign = s;
        }
    } catch (const Error& err) {
        rethrow_if_fatal(err);
        return std::nullopt;
    }
    return sign;
}

// N/D at a numeric finite point with N tending to a non-zero value and D to 0 through values of
// one sign (1/sqrt(x^2 - 1) at 1, whose root has no rational series): an infinity with the sign
// of N's value times D's. The check of the outermost answer confirms it.
StageResult stage_vanishing_denominator(const LimitProblem& p, const Expr& f) {
    if (p.infinite || !p.point.is_number()) return std::nullopt;
    const auto nd = split_numerator_denominator(p.ctx, f);
    if (!nd) return std::nullopt;
    const std::optional<Expr> ld = guarded_limit(p, nd->second);
    if (!ld || !is_zero_number(*ld)) return std::nullopt;
    const std::optional<Expr> ln = guarded_limit(p, nd->first);
    if (!ln || mentions_infinity(*ln)) return std::nullopt;
    const std::optional<int> sn = constant_sign(p.ctx, *ln);
    if (!sn || *sn == 0) return std::nullopt;
    const std::optional<int> sd = sign_just_above(p, nd->second);
    if (!sd) return std::nullopt;
    return make_signed_infinity(p.ctx, *sn * *sd > 0);
}

// The value of a function at the limit of its argument: continuity at a finite limit, the known
// behaviour at an infinite one.
std::optional<Expr> function_at_limit(Context& ctx, const std::string& f, const Expr& L) {
    const std::optional<int> s = infinity_sign(L);
    if (!s) {
        if (mentions_infinity(L) || !is_continuous_function(f)) return std::nullopt;
        const Expr v = auto_simplify(ctx, ctx.make_function(f, {L}));
        if (!is_defined_expression(ctx, v)) return std::nullopt;
        return v;
    }
    const bool up = *s > 0;
    auto inf = [&](bool positive) { return make_signed_infinity(ctx, positive); };
    if (f == "exp") return up ? inf(true) : ctx.zero();
    if (f == "atan" || f == "Si") return half_pi(ctx, up);
    if (f == "tanh" || f == "coth" || f == "Erf") return up ? ctx.one() : ctx.minus_one();
    if (f == "sinh" || f == "asinh") return inf(up);
    if (f == "cosh" || f == "abs") return inf(true);
    if (f == "sech" || f == "csch" || f == "acoth") return ctx.zero();
    if (f == "Erfc") return up ? ctx.zero() : ctx.make_integer(2);
    if (f == "Ei") return up ? inf(true) : ctx.zero();
    if (up && (f == "log" || f == "log2" || f == "log10" || f == "sqrt" || f == "acosh" || f == "Gamma"))
        return inf(true);
    if (up && f == "Ci") return ctx.zero();
    return std::nullopt;
}

// f(u) at a finite point where u tends to a pole L of f (log at 0, tan, cot, sec, csc at their
// poles): near the point u - L has the sign of u' there (from above), which fixes the side.
std::optional<Expr> function_at_pole(const LimitProblem& p, const std::string& f, const Expr& u, const Expr& L) {
    if (p.infinite || mentions_infinity(L)) return std::nullopt;
    if (f != "log" && f != "tan" && f != "cot" && f != "sec" && f != "csc") return std::nullopt;
    Context& ctx = p.ctx;
    const std::optional<Expr> du = symbolic_value_at_point(p, differentiate(ctx, u, p.var));
    if (!du) return std::nullopt;
    const std::optional<int> side = constant_sign(ctx, *du);
    if (!side || *side == 0) return std::nullopt;
    auto sign_of = [&](const char* g) { return constant_sign(ctx, auto_simplify(ctx, ctx.make_function(g, {L}))); };
    auto vanishes = [&](const char* g) {
        // exactly 0 after simplification, or numerically negligible at a closed constant
        const Expr v = auto_simplify(ctx, auto_simplify(ctx, ctx.make_function(g, {L})));
        if (v.is_number()) return v.to_rational().is_zero();
        return is_closed_constant(v) && !constant_sign(ctx, v);
    };
    int s = 0;
    if (f == "log") {
        if (!is_zero_number(L) || *side < 0) return std::nullopt;
        return make_signed_infinity(ctx, false);
    }
    if ((f == "tan" || f == "sec") && vanishes("cos")) {
        const std::optional<int> sn = sign_of("sin");
        if (!sn) return std::nullopt;
        s = -*side * *sn;  // cos(L + h) ~ -sin(L) h
        if (f == "tan") s *= *sn;
    } else if ((f == "cot" || f == "csc") && vanishes("sin")) {
        const std::optional<int> cs = sign_of("cos");
        if (!cs) return std::nullopt;
        s = *side * *cs;  // sin(L + h) ~ cos(L) h
        if (f == "cot") s *= *cs;
    }
    if (s == 0) return std::nullopt;
    return make_signed_infinity(ctx, s > 0);
}

// The limit laws: a sum or a product from the limits of its parts, a function from the limit of
// its argument.
StageResult stage_limits_of_parts(const LimitProblem& p, const Expr& f) {
    Context& ctx = p.ctx;
    if (f.kind() == ExprKind::Add || f.kind() == ExprKind::Mul) {
        // A bounded part without a limit (sin x at infinity) still lets a sum diverge with an
        // unbounded part and a product vanish with a part tending to 0.
        std::vector<Expr> limits;
        bool bounded = false;
        for (const Expr& c : f.children()) {
            std::optional<Expr> L = guarded_limit(p, c);
            if (!L && is_bounded_call(c)) {
                bounded = true;
                continue;
            }
            if (!L) return std::nullopt;
            limits.push_back(std::move(*L));
        }
        const std::optional<Expr> r = f.kind() == ExprKind::Add ? limit_of_sum(ctx, limits) : limit_of_product(ctx, limits);
        if (!bounded || !r) return r;
        if (f.kind() == ExprKind::Add) return infinity_sign(*r) ? r : std::nullopt;
        return is_zero_number(*r) ? r : std::nullopt;
    }
    if (f.kind() == ExprKind::Function && f.children().size() == 1) {
        const std::optional<Expr> L = guarded_limit(p, f.children()[0]);
        if (!L) return std::nullopt;
        // The argument may reach the cut from either side: f(L) is no limit there.
        if (may_meet_branch_cut(p, f.name(), f.children()[0], *L)) return std::nullopt;
        if (std::optional<Expr> v = function_at_limit(ctx, f.name(), *L)) return v;
        return function_at_pole(p, f.name(), f.children()[0], *L);
    }
    return std::nullopt;
}

StageResult stage_exponent_times_log(const LimitProblem& p, const Expr& f) {
    if (f.kind() != ExprKind::Pow) return std::nullopt;
    const Expr& b = f.children()[0];
    if (free_of(b, p.var)) return std::nullopt;
    const std::optional<Expr> L =
        guarded_limit(p, p.ctx.mul({f.children()[1], p.ctx.make_function("log", {b})}));
    if (!L) return std::nullopt;
    return limit_of_exp(p.ctx, *L);
}

// The exponent u of a factor written as exp(u): exp(u) itself, B^E with E depending on x (u =
// E log B), and a numeric power of either; empty for any other factor.
std::optional<Expr> exponential_exponent(Context& ctx, const Expr& g, const std::string& var) {
    if (free_of(g, var)) return std::nullopt;
    if (g.kind() == ExprKind::Function && g.name() == "exp" && g.children().size() == 1) return g.children()[0];
    if (g.kind() != ExprKind::Pow) return std::nullopt;
    const Expr& b = g.children()[0];
    const Expr& e = g.children()[1];
    if (!free_of(e, var)) return ctx.mul({e, ctx.make_function("log", {b})});
    if (!e.is_number()) return std::nullopt;
    const std::optional<Expr> inner = exponential_exponent(ctx, b, var);
    if (!inner) return std::nullopt;
    return ctx.mul({e, *inner});
}

// A product of several exponential factors (see exponential_exponent): one exponential of the
// sum of their exponents, times the limit of the other factors.
StageResult stage_exponential_product(const LimitProblem& p, const Expr& f) {
    if (f.kind() != ExprKind::Mul) return std::nullopt;
    Context& ctx = p.ctx;
    std::vector<Expr> exponents, rest;
    for (const Expr& g : f.children()) {
        if (std::optional<Expr> u = exponential_exponent(ctx, g, p.var))
            exponents.push_back(std::move(*u));
        else
            rest.push_back(g);
    }
    if (exponents.size() < 2) return std::nullopt;
    const std::optional<Expr> L = guarded_limit(p, auto_simplify(ctx, ctx.add(std::move(exponents))));
    if (!L) return std::nullopt;
    const std::optional<Expr> e = limit_of_exp(ctx, *L);
    if (!e) return std::nullopt;
    if (rest.empty()) return e;
    const std::optional<Expr> r = guarded_limit(p, ctx.mul(std::move(rest)));
    if (!r) return std::nullopt;
    return limit_of_product(ctx, {*e, *r});
}

StageResult stage_simplify_then_evaluate(const LimitProblem& p, const Expr& f) {
    try {
        return value_at_point(p, auto_simplify(p.ctx, f));
    } catch (const Error& e) {
        rethrow_if_fatal(e);
        return std::nullopt;
    }
}

// A finite candidate for f at a finite point where f or the point holds the imaginary unit (the
// multiple-precision check evaluates real values only): f in complex double arithmetic at
// point + 2^-20 and point + 2^-30, against the candidate. Contradicted when both stay far off; a
// value the arithmetic cannot form decides nothing.
bool complex_check_contradicts(Context& ctx, const Expr& f, const std::string& var, const Expr& point,
                               const Expr& candidate) {
    if (mentions_infinity(candidate)) return false;
    const std::optional<std::complex<double>> want = complex_value(candidate);
    if (!want) return false;
    const double scale = std::max(1.0, std::abs(*want));
    double err[2];
    const int exponents[2] = {20, 30};
    for (int k = 0; k < 2; ++k) {
        const Rational h(mpz_class(1), mpz_class(1) << exponents[k]);
        std::optional<std::complex<double>> v;
        try {
            v = complex_value(substitute_symbol(ctx, f, var, ctx.add({point, ctx.make_number(h)})));
        } catch (const Error& e) {
            rethrow_if_fatal(e);
            return false;
        }
        if (!v) return false;
        err[k] = std::abs(*v - *want) / scale;
    }
    return err[0] > 1e-2 && err[1] > 1e-2 && err[1] > 0.5 * err[0];
}

// ---- the cascade ----------------------------------------------------------------------------------

enum class Where { zero, symbolic, infinite, finite, numeric, always };

struct Stage {
    const char* name;
    Where where;
    StageResult (*run)(const LimitProblem&, const Expr&);
};

const Stage kStages[] = {
    {"power differences at 0", Where::zero, stage_power_difference_at_zero},
    {"power differences at a symbol", Where::symbolic, stage_power_difference_at_symbol},
    {"power with exponent x", Where::infinite, stage_power_with_variable_exponent},
    {"arctangent at infinity", Where::infinite, stage_atan_at_infinity},
    {"square roots", Where::infinite, stage_square_roots},
    {"sines and powers", Where::zero, stage_sine_power_products},
    {"logarithmic factors", Where::zero, stage_logarithmic_factors},
    {"exponential growth", Where::infinite, stage_exponential_growth},
    {"numeric power", Where::always, stage_numeric_power},
    {"direct evaluation", Where::finite, stage_direct_evaluation},
    {"continuity", Where::finite, stage_continuity},
    {"common denominator", Where::always, stage_common_denominator},
    {"L'Hopital", Where::finite, stage_lhopital},
    {"derivative step", Where::numeric, stage_derivative_step},
    {"exponential products", Where::always, stage_exponential_product},
    {"zero times unbounded", Where::always, stage_zero_times_unbounded},
    {"negated difference", Where::infinite, stage_negated_difference},
    {"series", Where::always, stage_series},
    {"vanishing denominator", Where::finite, stage_vanishing_denominator},
    {"limits of the parts", Where::always, stage_limits_of_parts},
    {"log of x", Where::zero, stage_log_of_variable},
    {"standard quotients", Where::zero, stage_standard_quotients},
    {"sums, functions, rational functions", Where::infinite, stage_sums_functions_rationals},
    {"compound interest", Where::infinite, stage_compound_interest},
    {"exponent times log", Where::always, stage_exponent_times_log},
    {"x to an x-dependent power", Where::zero, stage_variable_power_of_variable},
    {"growth classes", Where::infinite, stage_growth_classes},
    {"simplify, then evaluate", Where::finite, stage_simplify_then_evaluate},
    {"essential singularities", Where::zero, stage_essential_singularities},
    {"logarithms led by an exponential", Where::infinite, stage_dominant_exponential_logs},
    {"most rapidly varying subexpression", Where::infinite, stage_most_rapidly_varying},
};

bool applies(Where w, const LimitProblem& p) {
    switch (w) {
        case Where::zero: return p.zero_point;
        case Where::symbolic: return p.symbolic;
        case Where::infinite: return p.infinite;
        case Where::finite: return !p.infinite;
        case Where::numeric: return p.numeric;
        case Where::always: return true;
    }
    return false;
}

// The input in one written form: pi, PI and Pi() as the symbol Pi (so that the stages' Pi/2
// meets the input's), and the exponential factors of a product merged, exp(u)*exp(v) =
// exp(u + v) (so that exp(1/x)*exp(-1/x) is seen to be 1).
Expr normalize_input(Context& ctx, const Expr& e) {
    if (e.is_symbol()) return (e.name() == "pi" || e.name() == "PI") ? ctx.make_symbol("Pi") : e;
    if (e.children().empty()) {
        if (e.kind() == ExprKind::Function && e.name() == "Pi") return ctx.make_symbol("Pi");
        return e;
    }
    std::vector<Expr> c;
    bool changed = false;
    for (const Expr& x : e.children()) {
        c.push_back(normalize_input(ctx, x));
        changed = changed || c.back().get() != x.get();
    }
    if (e.kind() == ExprKind::Mul) {
        std::vector<Expr> exponents, rest;
        for (Expr& f : c) {
            if (f.kind() == ExprKind::Function && f.name() == "exp" && f.children().size() == 1)
                exponents.push_back(f.children()[0]);
            else
                rest.push_back(std::move(f));
        }
        if (exponents.size() >= 2) {
            rest.push_back(auto_simplify(ctx, ctx.make_function("exp", {auto_simplify(ctx, ctx.add(std::move(exponents)))})));
            return ctx.mul(std::move(rest));
        }
        c = std::move(rest);
        for (Expr& u : exponents) c.push_back(ctx.make_function("exp", {std::move(u)}));
    }
    return changed ? ctx.rebuild(e, std::move(c)) : e;
}

[[noreturn]] void unsupported() { throw Error(kErrUnsupported, "limit computation not supported for this expression"); }

}  // namespace

Expr LimitProblem::recurse(const Expr& g) const {
    return compute_limit(ctx, g, var, infinite ? infinity_word_point(ctx, true) : point);
}

Expr LimitProblem::recurse_at(const Expr& g, const std::string& var2, bool at_infinity) const {
    return compute_limit(ctx, g, var2, at_infinity ? infinity_word_point(ctx, true) : ctx.zero());
}

}  // namespace limit_detail

using namespace limit_detail;

Expr compute_limit(Context& ctx, const Expr& f, const std::string& var, const Expr& point_as_given) {
    // The point in the one written form of pi the stages use (Pi() and pi as Pi).
    const Expr point = normalize_input(ctx, point_as_given);
    const bool trace = tracing();
    if (trace) std::fprintf(stderr, "LIM %s at %s\n", to_string(f).c_str(), to_string(point).c_str());
    NestingGuard nesting;
    ThreadLimitState& state = thread_state();
    if (nesting.outermost()) state.calls = 0, state.work = 0;
    if (state.nesting > kMaxLimitNesting) throw Error(kErrUnsupported, "limit recursion depth exceeded");
    if (++state.calls > kMaxLimitCalls) throw Error(kErrUnsupported, "limit computation exceeded its step budget");
    check_wall_clock();
    const std::uint64_t lh = resource_limits().max_lhopital_depth;
    if (free_of(f, var)) return f;
    const std::uint64_t size = tree_size(f, kMaxLimitNodes);
    state.work += size;
    if (size > kMaxLimitNodes || state.work > kMaxLimitWork)
        throw Error(kErrUnsupported, "limit computation exceeded its size budget");
    if (!free_of(point, var)) throw Error(kErrInvalidArgument, "limit point depends on the variable");

    // Classes of the point; minus infinity becomes plus infinity through x -> -x. The constant pi
    // is written one way (the symbol Pi) so that the stages' Pi/2 meets the input's.
    const int inf_sign = infinite_point_sign(point);
    Expr g = normalize_input(ctx, f);
    LimitProblem p{ctx, var, ctx.make_symbol(var), point};
    p.lhopital_limit = static_cast<std::int32_t>(std::min<std::uint64_t>(lh, 0x7fffffff));
    if (inf_sign != 0) {
        p.infinite = p.numeric = true;
        p.point = infinite_point(ctx);
        if (inf_sign < 0) g = substitute_symbol(ctx, g, var, ctx.mul({ctx.minus_one(), p.x}));
    } else {
        p.numeric = point.is_number();
        p.zero_point = p.numeric && point.to_rational().is_zero();
        p.symbolic = point.is_symbol() && point.name() != var;
    }

    // Calls whose argument meets a branch cut: replaced by their form on the side the argument
    // comes from, or no answer when that side cannot be told.
    bool rewritten = false;
    if (!p.infinite) {
        BranchCutRewrite bc = rewrite_branch_cuts_from_above(p, g);
        if (bc.kind == BranchCutRewrite::Kind::undecided) {
            if (trace) std::fprintf(stderr, "LIM branch cut: side not decided\n");
            unsupported();
        }
        if (bc.kind == BranchCutRewrite::Kind::rewritten) {
            if (trace) std::fprintf(stderr, "LIM branch cut: from above %s\n", to_string(bc.expr).c_str());
            g = std::move(bc.expr);
            rewritten = true;
        }
    }

    for (const Stage& s : kStages) {
        if (!applies(s.where, p)) continue;
        StageResult r;
        try {
            r = s.run(p, g);
        } catch (const Error& e) {
            if (is_resource_error(e)) throw;
            continue;
        }
        if (!r) continue;
        if (rewritten) r = fold_imaginary_unit(ctx, *r);
        if (nesting.outermost() && inf_sign == 0 && (mentions_imaginary_unit(f) || mentions_imaginary_unit(point)) &&
            complex_check_contradicts(ctx, f, var, point, *r)) {
            if (trace) std::fprintf(stderr, "LIM stage \"%s\" gives %s (contradicted in complex arithmetic)\n", s.name, to_string(*r).c_str());
            continue;
        }
        if (nesting.outermost()) {
            const ProbeVerdict v = probe_limit(ctx, f, var, point, inf_sign != 0, inf_sign, *r);
            if (trace)
                std::fprintf(stderr, "LIM stage \"%s\" gives %s (%s)\n", s.name, to_string(*r).c_str(),
                             v == ProbeVerdict::confirmed ? "confirmed" : v == ProbeVerdict::undecided ? "undecided" : "contradicted");
            if (v == ProbeVerdict::contradicted) continue;
        } else if (trace) {
            std::fprintf(stderr, "LIM stage \"%s\" gives %s\n", s.name, to_string(*r).c_str());
        }
        return *r;
    }
    unsupported();
}

Expr limit_text(Context& ctx, const std::string& text, const std::string& var, const std::string& point_text) {
    Expr f = parse_expression(ctx, text.data(), text.size());
    if (!assumptions_empty(ctx.assumptions())) f = apply_assumptions(ctx, f, ctx.assumptions());
    static const char* const plus[] = {"inf", "+inf", "Inf", "+Inf", "infinity", "+infinity", "Infinity", "+Infinity"};
    static const char* const minus[] = {"-inf", "-Inf", "-infinity", "-Infinity"};
    Expr point;
    for (const char* w : plus)
        if (point_text == w) point = limit_detail::infinity_word_point(ctx, true);
    for (const char* w : minus)
        if (point_text == w) point = limit_detail::infinity_word_point(ctx, false);
    if (!point) point = parse_expression(ctx, point_text.data(), point_text.size());
    return compute_limit(ctx, f, var, point);
}

}  // namespace orvanel
