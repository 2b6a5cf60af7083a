// The check every answer of the integration entry passes: the antiderivative is
// differentiated and compared with the integrand.
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "calculus/differentiate.h"
#include "integrate/expr_shapes.h"
#include "integrate/integrate.h"
#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "kernel/stack_guard.h"
#include "simplify/collect.h"
#include "simplify/eval_bigfloat.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kCheckPrecision = 192;
// Agreement at this many points (and disagreement at none) accepts an answer.
constexpr int kAgreementsNeeded = 4;
constexpr int kPointsPerRange = 10;
// |D - f| <= kRelativeTolerance * max(1, |D|, |f|) counts as agreement; at 192 bits the
// rounding of an honest answer stays far below it and a wrong one lands far above.
constexpr double kRelativeTolerance = 1e-30;
// Below this magnitude on both sides a point is not evidence.
constexpr double kNegligible = 1e-25;
constexpr std::uint64_t kExactCheckTerms = 2000;

// e with the calls the numeric evaluator lacks written through the ones it has: reciprocal
// trigonometric and hyperbolic functions, inverse hyperbolic functions, acot, asec, acsc,
// sign (the derivative of abs) and logarithms to bases 2 and 10.
Expr numeric_form(Context& ctx, const Expr& e) {
    if (e.is_number() || e.is_symbol()) return e;
    check_stack_depth();
    std::vector<Expr> kids;
    bool changed = false;
    for (const Expr& c : e.children()) {
        kids.push_back(numeric_form(ctx, c));
        changed = changed || kids.back().get() != c.get();
    }
    if (has_kind(e, ExprKind::Function) && kids.size() == 1) {
        const std::string& n = e.name();
        const Expr& u = kids[0];
        const auto inv = [&](const Expr& v) { return power(ctx, v, -1); };
        const auto ln = [&](const Expr& v) { return call(ctx, "log", v); };
        const auto root = [&](const Expr& v) { return call(ctx, "sqrt", v); };
        const Expr u2 = power(ctx, u, 2);
        if (n == "sec") return inv(call(ctx, "cos", u));
        if (n == "csc") return inv(call(ctx, "sin", u));
        if (n == "cot") return product(ctx, {call(ctx, "cos", u), inv(call(ctx, "sin", u))});
        if (n == "sech") return inv(call(ctx, "cosh", u));
        if (n == "csch") return inv(call(ctx, "sinh", u));
        if (n == "coth") return product(ctx, {call(ctx, "cosh", u), inv(call(ctx, "sinh", u))});
        if (n == "asinh") return ln(sum(ctx, {u, root(sum(ctx, {u2, num(ctx, 1)}))}));
        if (n == "acosh") return ln(sum(ctx, {u, root(sum(ctx, {u2, num(ctx, -1)}))}));
        if (n == "atanh")
            return product(ctx, {num(ctx, Rational::one_half()),
                                 ln(product(ctx, {sum(ctx, {num(ctx, 1), u}), inv(sum(ctx, {num(ctx, 1), product(ctx, {num(ctx, -1), u})}))}))});
        if (n == "acoth") return numeric_form(ctx, call(ctx, "atanh", inv(u)));
        if (n == "asech") return numeric_form(ctx, call(ctx, "acosh", inv(u)));
        if (n == "acsch") return numeric_form(ctx, call(ctx, "asinh", inv(u)));
        if (n == "acot") return call(ctx, "atan", inv(u));
        if (n == "asec") return call(ctx, "acos", inv(u));
        if (n == "acsc") return call(ctx, "asin", inv(u));
        if (n == "sign") return product(ctx, {u, inv(call(ctx, "abs", u))});
        if (n == "log2") return product(ctx, {ln(u), inv(ln(num(ctx, 2)))});
        if (n == "log10") return product(ctx, {ln(u), inv(ln(num(ctx, 10)))});
    }
    return changed ? ctx.rebuild(e, std::move(kids)) : e;
}

// SplitMix64: a small deterministic generator, so that a verdict is reproducible.
struct PointGenerator {
    std::uint64_t state;
    double uniform(double lo, double hi) {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return lo + (hi - lo) * static_cast<double>(z >> 11) * 0x1.0p-53;
    }
};

enum class Verdict { agree, disagree, undefined };

Verdict compare_at(const Expr& D, const Expr& f, const BigFloatBindings& at) {
    const BigFloat d = evaluate_bigfloat(D, at, kCheckPrecision);
    const BigFloat g = evaluate_bigfloat(f, at, kCheckPrecision);
    const double dd = d.to_double(), gd = g.to_double();
    if (!std::isfinite(dd) || !std::isfinite(gd)) return Verdict::undefined;
    // Both sides vanish to far below the tolerance (x^12000 inside (-1, 1)): such a point
    // would agree whatever the two sides are, so it tells nothing.
    if (std::fmax(std::fabs(dd), std::fabs(gd)) < kNegligible) return Verdict::undefined;
    const double diff = std::fabs((d - g).to_double());
    const double scale = std::fmax(1.0, std::fmax(std::fabs(dd), std::fabs(gd)));
    return diff <= kRelativeTolerance * scale ? Verdict::agree : Verdict::disagree;
}

// true/false when the points decide, empty when too few points could be evaluated.
std::optional<bool> numeric_verdict(const Expr& D, const Expr& f, const std::string& var) {
    release_mpfr_caches_at_thread_exit();
    std::set<std::string> names = symbol_names(D);
    names.merge(symbol_names(f));
    names.insert(var);
    // Ranges of the variable and of the other symbols: wide with both signs, then inside
    // (-1, 1) for arcsine-like domains, then positive only for roots and logarithms.
    struct Range {
        double var_lo, var_hi, par_lo, par_hi;
    };
    static constexpr Range ranges[] = {{-4.0, 4.0, -3.0, 3.0}, {-0.95, 0.95, 0.2, 1.5}, {0.05, 3.0, 0.2, 3.0}};
    PointGenerator gen{D.hash() ^ (f.hash() * 0x9e3779b97f4a7c15ULL)};
    int agreements = 0;
    for (const Range& r : ranges) {
        for (int i = 0; i < kPointsPerRange; ++i) {
            BigFloatBindings at;
            for (const std::string& n : names) {
                const double v = n == var ? gen.uniform(r.var_lo, r.var_hi) : gen.uniform(r.par_lo, r.par_hi);
                at.emplace(n, BigFloat(v, kCheckPrecision));
            }
            switch (compare_at(D, f, at)) {
                case Verdict::agree:
                    if (++agreements >= kAgreementsNeeded) return true;
                    break;
                case Verdict::disagree:
                    return false;
                case Verdict::undefined:
                    break;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

bool verify_antiderivative(Context& ctx, const Expr& F, const Expr& f, const std::string& var) {
    if (!F || !f) return false;
    Expr D;
    try {
        D = differentiate(ctx, F, var);
    } catch (const Error& e) {
        if (e.code() == 304) throw;
        return false;
    }
    if (D == f) return true;
    try {
        if (auto v = numeric_verdict(numeric_form(ctx, D), numeric_form(ctx, f), var); v && *v) return true;
    } catch (const Error& e) {
        if (e.code() == 304) throw;
    }
    try {
        const Expr difference = expand_merging_and_collect(ctx, sum(ctx, {D, product(ctx, {num(ctx, -1), f})}), kExactCheckTerms);
        return is_number_equal(difference, Rational());
    } catch (const Error& e) {
        if (e.code() == 304) throw;
    }
    return false;
}

}  // namespace orvanel
