/*
 * Substitutes a point into an expression and returns a value only if no part of it is found
 * undefined there. defined_value_at drives the work: PointEvaluator rebuilds the expression
 * bottom-up, asking DefinednessCheck about powers and calls before folding can hide a singularity,
 * and the simplified result is checked again. The check tries exact simplification first, then
 * complex doubles for arguments holding I, then multiple-precision real evaluation of the form
 * that numeric_evaluation_form produces. The complex helpers also tell callers whether an argument
 * is a singular point or lies on a branch cut.
 */
#include "calculus/point_value.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <cmath>
#include <complex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "calculus/complex_point_value.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/stack_guard.h"
#include "simplify/collect.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/simplifier.h"

namespace orvanel {

namespace {

// complex_value assigns numbers to these same spellings. A name added here but not there would
// count as closed yet have no complex value.
bool is_constant_symbol_name(const std::string& n) {
    return n == "pi" || n == "Pi" || n == "PI" || n == "e" || n == "E";
}

// Functions that have a pole, a logarithmic point or a branch point somewhere on the real line.
bool has_real_singularities(std::string_view f) {
    // Consulted only when a closed call can be neither simplified to a number nor evaluated. Being
    // listed then means undefined, so a missing name makes such a call count as defined.
    static const std::unordered_set<std::string_view> names{
        "log",     "log2",      "log10",     "tan",   "cot",        "sec",   "csc",   "coth",  "csch",
        "atanh",   "acoth",     "asech",     "acsch", "Gamma",      "Polygamma", "Zeta", "Ei",  "Ci",
        "Chi",     "li",        "LambertW",  "BesselY", "BesselK",  "Beta",  "sqrt",  "asin",  "acos",
        "acosh",   "Polylog",   "dilog",     "LegendreQ", "Hypergeometric2F1", "EllipticK", "EllipticE",
        "Harmonic", "factorial", "DirichletEta"};
    return names.count(f) != 0;
}

// Closeness of a double value to 0 relative to the size of what formed it.
bool near_complex_zero(std::complex<double> v, double scale = 1.0) { return std::abs(v) <= 1e-12 * std::fmax(1.0, scale); }

// e closed apart from the imaginary unit, which it holds.
bool is_closed_with_imaginary_unit(const Expr& e) {
    // Calls without arguments pass, since they have no children that could fail.
    if (e.is_symbol()) return is_constant_symbol_name(e.name()) || e.name() == "I";
    for (const Expr& c : e.children())
        if (!is_closed_with_imaginary_unit(c)) return false;
    return true;
}

// A true result proves zero; a false one only means that simplification did not show it.
bool simplifies_to_zero(Context& ctx, const Expr& e) {
    const Expr v = auto_simplify(ctx, e);
    return v.is_number() && v.to_rational().is_zero();
}

// Walks an expression children first and stops at the first part found undefined. Sums and
// products add no condition of their own; powers and calls are judged separately.
class DefinednessCheck {
public:
    explicit DefinednessCheck(Context& ctx) : ctx_(ctx) {}

    bool run(const Expr& e) {
        // A node met before is reported as defined without a second look. That holds only because
        // a failure ends the whole walk, so a checker that has returned false must not be asked
        // again about the same nodes.
        if (!seen_.insert(e.get()).second) return true;
        for (const Expr& c : e.children())
            if (!run(c)) return false;
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
            case ExprKind::Symbol:
            case ExprKind::Add:
            case ExprKind::Mul: return true;
            case ExprKind::Pow: return power_defined(e);
            case ExprKind::Function: return call_defined(e);
        }
        return false;
    }

private:
    bool power_defined(const Expr& e) {
        const Expr& b = e.children()[0];
        const Expr& x = e.children()[1];
        // A positive numeric exponent is accepted for whatever base, 0 included. A symbolic
        // exponent goes on, so 0^a is refused by the next test.
        if (x.is_number() && sgn(x.to_rational().num()) > 0) return true;
        if (simplifies_to_zero(ctx_, b)) return false;
        // I^2 + 1 is 0 although no simplification says so.
        if (mentions_imaginary_unit(b) && is_closed_with_imaginary_unit(b)) {
            if (const auto v = complex_value(b); v && near_complex_zero(*v)) return false;
        }
        // With a free symbol in base or exponent the power counts as generic: 1/(a - 1) is
        // accepted although a = 1 would break it.
        if (!is_closed_constant(b) || !is_closed_constant(x)) return true;
        // When evaluation gives no verdict the power is accepted, because its base was not shown
        // to be zero.
        return finite_value(e).value_or(true);
    }

    bool call_defined(const Expr& e) {
        if (e.children().empty()) return true;
        // atan(I) and log(I^2 + 1) are singular, whatever other symbols count as.
        if (e.children().size() == 1 && mentions_imaginary_unit(e.children()[0]) &&
            is_closed_with_imaginary_unit(e.children()[0])) {
            if (const auto v = complex_value(e.children()[0])) return !is_singular_argument(e.name(), *v);
        }
        for (const Expr& a : e.children())
            if (!is_closed_constant(a)) return true;  // generic in its parameters
        // An exact result comes first: a call that simplifies to a number needs no numeric
        // evaluation.
        const Expr v = auto_simplify(ctx_, e);
        if (v.is_number()) return true;
        if (std::optional<bool> f = finite_value(e)) return *f;
        // Last resort when evaluation gave no verdict: the function's name decides.
        return !has_real_singularities(e.name());
    }

    // Whether a closed expression has a finite real value; empty when it cannot be evaluated.
    // A value below 2^64 in magnitude is taken as it is. A larger one is a value only when it is
    // stable in the working precision: at a pole (tan(Pi/2), 1/(sqrt(2)^2 - 2)) the computed
    // magnitude comes from rounding and grows with the precision, while exp(50) or cosh(1937)
    // agree at 128 and 256 bits to far more than the 100 bits asked here.
    std::optional<bool> finite_value(const Expr& e) {
        try {
            // Rewriting first turns poles of calls such as cot or csc into divisions by zero that
            // the evaluator can show.
            const Expr g = numeric_evaluation_form(ctx_, e);
            // MPFR flags stay set until cleared, so without this an overflow from earlier work
            // could be mistaken for one in this evaluation.
            mpfr_clear_flags();
            const BigFloat v = evaluate_bigfloat(g, {}, 128);
            if (!mpfr_number_p(v.mpfr_value())) {
                // Past the exponent range of the evaluator (exp(10^9) is about 2^(1.44*10^9)) a
                // value is too large to evaluate, not a pole: a pole shows as a division by 0
                // or as a value that grows with the precision.
                if (mpfr_inf_p(v.mpfr_value()) && mpfr_overflow_p() && !mpfr_divby0_p() && !mpfr_nanflag_p())
                    return std::nullopt;
                // What remains is a NaN, or an infinity that did not come from plain overflow:
                // there is no finite real value.
                return false;
            }
            // The zero test must come first because mpfr_get_exp is meaningful only for nonzero
            // finite numbers. An exponent of at most 64 means a magnitude below 2^64.
            if (v.is_zero() || mpfr_get_exp(v.mpfr_value()) <= 64) return true;
            const BigFloat w = evaluate_bigfloat(g, {}, 256);
            if (!mpfr_number_p(w.mpfr_value()) || w.is_zero()) return false;
            const BigFloat gap = abs(v - w);
            // The two results must agree to about 100 leading bits. exp(50) has exponent 73, so
            // the gap may have an exponent of at most -27; rounding at 128 bits stays far below
            // that.
            return gap.is_zero() || mpfr_get_exp(gap.mpfr_value()) <= mpfr_get_exp(w.mpfr_value()) - 100;
        } catch (const Error&) {
            // Empty means no verdict, and the callers differ: power_defined then accepts,
            // call_defined falls back on the name list.
            return std::nullopt;
        }
    }

    Context& ctx_;
    std::unordered_set<const ExprNode*> seen_;
};

// One pass can expose work for the next, so up to two more follow, ending early once the result
// repeats. The fixed bound ensures termination even if the form keeps changing.
Expr simplify_settled(Context& ctx, const Expr& e) {
    Expr v = auto_simplify(ctx, e);
    for (int pass = 0; pass < 2; ++pass) {
        Expr w = auto_simplify(ctx, v);
        if (w == v) break;
        v = std::move(w);
    }
    return v;
}

// Values of the subexpressions of e with var at the point, bottom-up, each node judged before
// the constructors fold it (0 * cot(0) must not become 0, nor (0^-1)^0 become 1).
class PointEvaluator {
public:
    PointEvaluator(Context& ctx, const std::string& var, const Expr& point)
        : ctx_(ctx), var_(var), point_(point), check_(ctx) {}

    // Failures are remembered as well as values, as an empty optional, so a shared subexpression
    // is worked out once.
    std::optional<Expr> run(const Expr& e) {
        auto it = memo_.find(e.get());
        if (it != memo_.end()) return it->second;
        std::optional<Expr> v = compute(e);
        memo_.emplace(e.get(), v);
        return v;
    }

private:
    std::optional<Expr> compute(const Expr& e) {
        // A part without the variable is returned unchanged but still checked, so a constant
        // log(0) refuses the whole expression.
        if (free_of(e, var_)) return check_.run(e) ? std::optional<Expr>(e) : std::nullopt;
        // A symbol that is not free of the variable is the variable itself, so the point takes its
        // place.
        if (e.is_symbol()) return point_;
        std::vector<Expr> values;
        values.reserve(e.children().size());
        for (const Expr& c : e.children()) {
            std::optional<Expr> v = run(c);
            // One undefined child refuses the parent whatever its siblings are, which keeps
            // 0*cot(0) from becoming 0.
            if (!v) return std::nullopt;
            values.push_back(std::move(*v));
        }
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
            case ExprKind::Symbol: return e;
            case ExprKind::Add: return ctx_.add(std::move(values));
            case ExprKind::Mul: return ctx_.mul(std::move(values));
            case ExprKind::Pow: {
                // The raw node keeps base and exponent as they are for the check, and the folding
                // constructor runs only afterwards. For x^-1 at 0 the check sees 0^-1, finds a
                // zero base under a negative exponent, and refuses.
                const Expr raw = ctx_.make_raw_pow(values[0], values[1]);
                if (!check_.run(raw)) return std::nullopt;
                return ctx_.pow(std::move(values[0]), std::move(values[1]));
            }
            case ExprKind::Function: {
                const Expr call = ctx_.make_function(e.name(), std::move(values));
                if (!check_.run(call)) return std::nullopt;
                return call;
            }
        }
        return std::nullopt;
    }

    Context& ctx_;
    // Held by reference, like the point below, so both must outlive the evaluator.
    const std::string& var_;
    const Expr& point_;
    DefinednessCheck check_;
    std::unordered_map<const ExprNode*, std::optional<Expr>> memo_;
};

}  // namespace

bool mentions_imaginary_unit(const Expr& e) { return !free_of(e, "I"); }

// Works bottom-up in double precision; a part without a value empties the whole result. The cases
// leave out unset for an unknown symbol, and the final test turns that into an empty return.
std::optional<std::complex<double>> complex_value(const Expr& e) {
    using C = std::complex<double>;
    check_stack_depth();
    std::optional<C> out;
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational: out = C(e.to_rational().to_double(), 0.0); break;
        case ExprKind::Symbol: {
            const std::string& n = e.name();
            if (n == "I") out = C(0.0, 1.0);
            if (n == "pi" || n == "Pi" || n == "PI") out = C(M_PI, 0.0);
            if (n == "e" || n == "E") out = C(M_E, 0.0);
            break;
        }
        case ExprKind::Add:
        case ExprKind::Mul: {
            const bool add = e.kind() == ExprKind::Add;
            // Starts from the neutral element, 0 for a sum and 1 for a product.
            C acc = add ? C(0.0) : C(1.0);
            for (const Expr& c : e.children()) {
                const std::optional<C> v = complex_value(c);
                if (!v) return std::nullopt;
                acc = add ? acc + *v : acc * *v;
            }
            out = acc;
            break;
        }
        case ExprKind::Pow: {
            const std::optional<C> b = complex_value(e.children()[0]);
            const std::optional<C> x = complex_value(e.children()[1]);
            if (!b || !x) return std::nullopt;
            // A base within rounding distance of 0, such as the residue of I^2 + 1, is treated as
            // exactly 0. Otherwise its inverse would come out as a huge but finite number.
            if (near_complex_zero(*b)) {
                if (x->real() <= 0) return std::nullopt;
                out = C(0.0);
            } else if (e.children()[1].is_number() && e.children()[1].to_rational().is_integer() &&
                       std::abs(x->real()) <= 64) {
                out = std::pow(*b, static_cast<int>(x->real()));
            } else {
                out = std::pow(*b, *x);
            }
            break;
        }
        case ExprKind::Function: {
            if (e.children().empty()) {
                if (e.name() == "Pi") out = C(M_PI, 0.0);
                break;
            }
            if (e.children().size() != 1) return std::nullopt;
            const std::optional<C> u = complex_value(e.children()[0]);
            if (!u) return std::nullopt;
            const std::string& f = e.name();
            const bool logarithmic = f == "log" || f == "log2" || f == "log10" || f == "acoth";
            // Rounding can leave about 1e-17 where the argument is 0, and its logarithm, about
            // -39, would pass for an ordinary value.
            if (logarithmic && near_complex_zero(*u)) return std::nullopt;
            out = complex_call_value(f, *u);
            break;
        }
    }
    // Overflow to infinity and NaN end here together with the unset result.
    if (!out || !std::isfinite(out->real()) || !std::isfinite(out->imag())) return std::nullopt;
    return out;
}

// Names not listed give false, so that answer only means no singularity is recorded for the
// function.
bool is_singular_argument(const std::string& f, std::complex<double> v) {
    using C = std::complex<double>;
    const C i(0.0, 1.0);
    if (f == "atan" || f == "acot") return near_complex_zero(v - i) || near_complex_zero(v + i);
    if (f == "atanh" || f == "acoth") return near_complex_zero(v - 1.0) || near_complex_zero(v + 1.0);
    if (f == "log" || f == "log2" || f == "log10") return near_complex_zero(v);
    // The tolerance grows with |v| because the rounding error in a large argument carries over
    // into its cosine. At pi/2 the computed cosine is about 6e-17, well under the limit of about
    // 1.6e-12.
    if (f == "tan" || f == "sec") return near_complex_zero(std::cos(v), std::abs(v));
    if (f == "cot" || f == "csc") return near_complex_zero(std::sin(v), std::abs(v));
    if (f == "tanh" || f == "sech") return near_complex_zero(std::cosh(v), std::abs(v));
    if (f == "coth" || f == "csch") return near_complex_zero(std::sinh(v), std::abs(v));
    return false;
}

bool is_on_branch_cut(const std::string& f, std::complex<double> v) {
    // Singular points count as on the cut, so the endpoints +-1 of atanh are caught here although
    // its line below tests strictly beyond 1.
    if (is_singular_argument(f, v)) return true;
    const double re = v.real(), im = v.imag();
    // Real and imaginary are judged relative to the other component: -4 + 1e-13*i counts as real,
    // since its tolerance is 4e-12, and so lies on the cut of sqrt.
    const bool real = std::fabs(im) <= 1e-12 * std::fmax(1.0, std::fabs(re));
    const bool imaginary = std::fabs(re) <= 1e-12 * std::fmax(1.0, std::fabs(im));
    if (f == "sqrt") return real && re < 0 && !near_complex_zero(v);
    if (f == "log" || f == "log2" || f == "log10") return real && re <= 0;
    if (f == "atan" || f == "asinh") return imaginary && std::fabs(im) >= 1;
    if (f == "acot") return imaginary && std::fabs(im) <= 1;
    if (f == "atanh" || f == "asin" || f == "acos") return real && std::fabs(re) > 1;
    if (f == "acoth") return real && std::fabs(re) <= 1;
    if (f == "acosh") return real && re < 1;
    return false;
}

bool is_closed_constant(const Expr& e) {
    if (e.is_symbol()) return is_constant_symbol_name(e.name());
    for (const Expr& c : e.children())
        if (!is_closed_constant(c)) return false;
    return true;
}

// A new checker is made for each call, so nodes recorded as seen in one question do not affect
// another.
bool is_defined_expression(Context& ctx, const Expr& e) { return DefinednessCheck(ctx).run(e); }

std::optional<Expr> defined_value_at(Context& ctx, const Expr& e, const std::string& var, const Expr& point) {
    try {
        const std::optional<Expr> r = PointEvaluator(ctx, var, point).run(e);
        // The assembled result is checked as a whole because folding in the constructors can form
        // powers and calls that were not judged during the walk.
        if (!r || !is_defined_expression(ctx, *r)) return std::nullopt;
        Expr v = collect_terms(ctx, simplify_settled(ctx, *r));
        // Simplifying and collecting can also form new subexpressions, so the final value has to
        // pass too.
        if (!is_defined_expression(ctx, v)) return std::nullopt;
        return v;
    } catch (const Error&) {
        return std::nullopt;
    }
}

namespace {

// A named constant the evaluator does not know, as a rational within 2^-400 of it: far below
// the precision of every numeric check that reads this form.
Expr constant_as_rational(Context& ctx, int (*constant)(mpfr_ptr, mpfr_rnd_t)) {
    mpfr_t v;
    mpfr_init2(v, 400);
    constant(v, MPFR_RNDN);
    mpq_class q;
    // A binary floating value is exactly a rational, so this conversion adds no error to the
    // rounding at 400 bits.
    mpfr_get_q(q.get_mpq_t(), v);
    mpfr_clear(v);
    return ctx.make_number(Rational(q.get_num(), q.get_den()));
}

}  // namespace

// Rewrites the arguments first and then the call around them, so nested functions are covered. The
// identities hold no simplification step, which leaves a zero denominator visible to the
// evaluator.
Expr numeric_evaluation_form(Context& ctx, const Expr& e) {
    check_stack_depth();
    if (e.kind() == ExprKind::Function && e.children().empty()) {
        if (e.name() == "EulerGamma") return constant_as_rational(ctx, mpfr_const_euler);
        if (e.name() == "Catalan") return constant_as_rational(ctx, mpfr_const_catalan);
    }
    if (e.children().empty()) return e;
    std::vector<Expr> c;
    c.reserve(e.children().size());
    for (const Expr& x : e.children()) c.push_back(numeric_evaluation_form(ctx, x));
    // The rewrites below concern one-argument calls; other nodes are rebuilt from their converted
    // children.
    if (e.kind() != ExprKind::Function || c.size() != 1) return ctx.rebuild(e, std::move(c));
    const std::string& f = e.name();
    // A reference into c, so c must not be moved from before the last return.
    const Expr& u = c[0];
    auto fn = [&](const char* n, Expr a) { return ctx.make_function(n, {std::move(a)}); };
    auto inv = [&](Expr a) { return ctx.pow(std::move(a), ctx.minus_one()); };
    auto half_log = [&](Expr a) { return ctx.mul({ctx.make_number(Rational::one_half()), fn("log", std::move(a))}); };
    const Expr one = ctx.one(), m1 = ctx.minus_one();
    if (f == "cot") return ctx.mul({fn("cos", u), inv(fn("sin", u))});
    if (f == "sec") return inv(fn("cos", u));
    if (f == "csc") return inv(fn("sin", u));
    if (f == "coth") return ctx.mul({fn("cosh", u), inv(fn("sinh", u))});
    if (f == "sech") return inv(fn("cosh", u));
    if (f == "csch") return inv(fn("sinh", u));
    if (f == "asinh") return fn("log", ctx.add({u, fn("sqrt", ctx.add({ctx.pow(u, ctx.make_integer(2)), one}))}));
    if (f == "acosh") return fn("log", ctx.add({u, fn("sqrt", ctx.add({ctx.pow(u, ctx.make_integer(2)), m1}))}));
    // For u = 1/2 this is half the logarithm of 1.5/0.5, that is log(3)/2; at u = 1 the
    // denominator becomes 0.
    if (f == "atanh") return half_log(ctx.mul({ctx.add({one, u}), inv(ctx.add({one, ctx.mul({m1, u})}))}));
    if (f == "acoth") return half_log(ctx.mul({ctx.add({u, one}), inv(ctx.add({u, m1}))}));
    if (f == "log2") return ctx.mul({fn("log", u), inv(fn("log", ctx.make_integer(2)))});
    if (f == "log10") return ctx.mul({fn("log", u), inv(fn("log", ctx.make_integer(10)))});
    // Dividing by the absolute value leaves 1 or -1 for nonzero real u: -3/3 is -1.
    if (f == "sign") return ctx.mul({u, inv(fn("abs", u))});
    // Through Ei: Shi(u) = (Ei(u) - Ei(-u))/2; Chi(u) = (Ei(u) + Ei(-u))/2 for u > 0, where
    // log(u) - log|u| vanishes and makes Chi of a negative argument no real number, as it is.
    const Expr half = ctx.make_number(Rational::one_half());
    if (f == "Shi") return ctx.mul({half, ctx.add({fn("Ei", u), ctx.mul({m1, fn("Ei", ctx.mul({m1, u}))})})});
    if (f == "Chi")
        return ctx.add({ctx.mul({half, ctx.add({fn("Ei", u), fn("Ei", ctx.mul({m1, u}))})}), fn("log", u),
                        ctx.mul({m1, fn("log", fn("abs", u))})});
    // At u = 1 the inner logarithm is 0, where Ei has its logarithmic point, so the singularity of
    // li is kept.
    if (f == "li") return fn("Ei", fn("log", u));
    if (f == "dilog") return ctx.make_function("Polylog", {ctx.make_integer(2), u});
    return ctx.rebuild(e, std::move(c));
}


}  // namespace orvanel
