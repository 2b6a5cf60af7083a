// The check every answer of the integration entry passes: the antiderivative is
// differentiated and compared with the integrand, numerically at points where both have values
// and exactly. An answer is refused only on a definite disagreement; a form that can be
// evaluated nowhere is not refused.
#include <mpfr.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "calculus/complex_point_value.h"
#include "calculus/differentiate.h"
#include "integrate/expr_shapes.h"
#include "integrate/integrate.h"
#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "kernel/stack_guard.h"
#include "kernel/wall_clock.h"
#include "simplify/collect.h"
#include "simplify/eval_bigfloat.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kCheckPrecision = 192;
// A disagreement at kCheckPrecision is taken only when the difference is the same, to
// kDriftTolerance, at this precision.
constexpr std::uint64_t kConfirmPrecision = 384;
constexpr double kDriftTolerance = 1e-6;
// Agreement at this many points (and disagreement at none) accepts an answer; disagreement at
// this many refuses it.
constexpr int kAgreementsNeeded = 4;
constexpr int kDisagreementsNeeded = 2;
constexpr int kPointsPerRange = 10;
// Magnitudes of the variable from 0.01 to 100, log-spaced, each with both signs.
constexpr int kMagnitudeSteps = 17;
// Points off the real line are read in double precision.
constexpr double kComplexAgree = 1e-9;
constexpr double kComplexDisagree = 1e-6;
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

// What one point says about D = f.
enum class PointReading { agree, disagree, unclear, no_value };

// The symbols' values at one point, as doubles (entered exactly at every precision).
using CheckPoint = std::vector<std::pair<std::string, double>>;

BigFloatBindings bindings_at(const CheckPoint& point, std::uint64_t bits) {
    BigFloatBindings at;
    for (const auto& [name, value] : point) at.emplace(name, BigFloat(value, bits));
    return at;
}

// D and f at a real point. Agreement: |D - f| <= kRelativeTolerance * max(1, |D|, |f|) at
// kCheckPrecision. Disagreement only when it is not a rounding artefact: the difference stays
// above the tolerance and is the same (to kDriftTolerance) at kConfirmPrecision, where the
// rounding of cancelling terms would have shrunk it.
PointReading read_real_point(const Expr& D, const Expr& f, const CheckPoint& point) {
    const BigFloatBindings at = bindings_at(point, kCheckPrecision);
    const BigFloat d = evaluate_bigfloat(D, at, kCheckPrecision);
    const BigFloat g = evaluate_bigfloat(f, at, kCheckPrecision);
    const double dd = d.to_double(), gd = g.to_double();
    if (!std::isfinite(dd) || !std::isfinite(gd)) return PointReading::no_value;
    // Both sides vanish to far below the tolerance (x^12000 inside (-1, 1)): such a point
    // would agree whatever the two sides are, so it tells nothing.
    if (std::fmax(std::fabs(dd), std::fabs(gd)) < kNegligible) return PointReading::no_value;
    const BigFloat gap = d - g;
    const double scale = std::fmax(1.0, std::fmax(std::fabs(dd), std::fabs(gd)));
    if (std::fabs(gap.to_double()) <= kRelativeTolerance * scale) return PointReading::agree;

    const BigFloatBindings fine = bindings_at(point, kConfirmPrecision);
    const BigFloat d2 = evaluate_bigfloat(D, fine, kConfirmPrecision);
    const BigFloat g2 = evaluate_bigfloat(f, fine, kConfirmPrecision);
    if (!std::isfinite(d2.to_double()) || !std::isfinite(g2.to_double())) return PointReading::unclear;
    const BigFloat gap2 = d2 - g2;
    const double size2 = std::fabs(gap2.to_double());
    if (size2 <= kRelativeTolerance * scale) return PointReading::unclear;
    return std::fabs((gap - gap2).to_double()) <= kDriftTolerance * size2 ? PointReading::disagree
                                                                          : PointReading::unclear;
}

// D and f at a complex point, in double precision: agreement within kComplexAgree of the
// scale, disagreement beyond kComplexDisagree.
PointReading read_complex_point(const Expr& D, const Expr& f, const ComplexPointValues& at) {
    const auto d = complex_value_at(D, at), g = complex_value_at(f, at);
    if (!d || !g) return PointReading::no_value;
    const double scale = std::abs(*d) + std::abs(*g);
    if (scale < kNegligible) return PointReading::no_value;
    const double gap = std::abs(*d - *g);
    if (gap <= kComplexAgree * scale) return PointReading::agree;
    return gap > kComplexDisagree * scale ? PointReading::disagree : PointReading::unclear;
}

struct PointTally {
    int agree = 0, disagree = 0;
    void add(PointReading r) {
        if (r == PointReading::agree) ++agree;
        if (r == PointReading::disagree) ++disagree;
    }
    bool settled() const { return disagree >= kDisagreementsNeeded || (agree >= kAgreementsNeeded && disagree == 0); }
};

// The real points in order: the fixed random ranges of the variable and the other symbols (wide
// with both signs, inside (-1, 1) for arcsine-like domains, positive only for roots and
// logarithms), then the variable over log-spaced magnitudes from 0.01 to 100 of both signs with
// the other symbols positive, where forms real only for large or only for small |x| have values.
std::vector<CheckPoint> real_points(const std::set<std::string>& names, const std::string& var, PointGenerator& gen) {
    struct Range {
        double var_lo, var_hi, par_lo, par_hi;
    };
    static constexpr Range ranges[] = {{-4.0, 4.0, -3.0, 3.0}, {-0.95, 0.95, 0.2, 1.5}, {0.05, 3.0, 0.2, 3.0}};
    std::vector<CheckPoint> points;
    const auto add = [&](double v, double par_lo, double par_hi) {
        CheckPoint p;
        for (const std::string& n : names) p.emplace_back(n, n == var ? v : gen.uniform(par_lo, par_hi));
        points.push_back(std::move(p));
    };
    for (const Range& r : ranges)
        for (int i = 0; i < kPointsPerRange; ++i) add(gen.uniform(r.var_lo, r.var_hi), r.par_lo, r.par_hi);
    for (int j = 0; j < kMagnitudeSteps; ++j) {
        // 10^(-2 + 4j/(steps-1)), nudged off round values.
        const double m = std::pow(10.0, -2.0 + 4.0 * j / (kMagnitudeSteps - 1)) * gen.uniform(1.0, 1.09);
        add(m, 0.2, 3.0);
        add(-m, 0.2, 3.0);
    }
    return points;
}

// Points off the real line, near it, for forms real almost nowhere.
constexpr double kComplexPoints[][2] = {{0.3, 0.2},   {-0.7, 0.4}, {1.3, -0.3}, {2.1, 0.5},   {-1.6, -0.45},
                                        {0.05, 1.1},  {4.6, 0.35}, {-7.3, 0.3}, {12.4, -0.5}, {-23.5, -0.4}};

enum class NumericReading { agrees, disagrees, undecided };

// The numeric comparison of D and f: real points first (see real_points); only when they
// settle nothing, complex points. Agrees: kAgreementsNeeded points agree and none disagrees.
// Disagrees: kDisagreementsNeeded real points disagree (whatever others agree), or, off the
// real line, where branch cuts can part a right answer from its integrand at some points,
// kDisagreementsNeeded points disagree and none agrees anywhere.
NumericReading numeric_reading(const Expr& D, const Expr& f, const std::string& var) {
    release_mpfr_caches_at_thread_exit();
    std::set<std::string> names = symbol_names(D);
    names.merge(symbol_names(f));
    names.insert(var);
    // I is the imaginary unit: an expression holding it has no real evaluation (unbound, the
    // evaluator raises), only complex ones.
    if (var != "I") names.erase("I");
    PointGenerator gen{D.hash() ^ (f.hash() * 0x9e3779b97f4a7c15ULL)};
    PointTally real;
    for (const CheckPoint& point : real_points(names, var, gen)) {
        check_wall_clock();
        try {
            real.add(read_real_point(D, f, point));
        } catch (const Error& e) {
            if (e.code() == kErrWallClock) throw;
            // A call without a real evaluation: so at every point.
            if (e.code() == kErrUnsupported || e.code() == kErrInvalidArgument) break;
        }
        if (real.settled()) break;
    }
    if (real.disagree >= kDisagreementsNeeded) return NumericReading::disagrees;
    if (real.agree >= kAgreementsNeeded && real.disagree == 0) return NumericReading::agrees;

    ComplexPointValues at;
    for (const std::string& n : names)
        if (n != var) at[n] = gen.uniform(0.2, 3.0);
    PointTally off;
    for (const auto& z : kComplexPoints) {
        check_wall_clock();
        at[var] = {z[0], z[1]};
        off.add(read_complex_point(D, f, at));
    }
    if (real.agree + off.agree == 0 && real.disagree + off.disagree >= kDisagreementsNeeded)
        return NumericReading::disagrees;
    if (real.disagree + off.disagree == 0 && real.agree + off.agree >= kAgreementsNeeded) return NumericReading::agrees;
    return NumericReading::undecided;
}

// d/dvar F - f expanded and collected to the number 0; empty when the expansion is too large.
std::optional<bool> difference_is_zero(Context& ctx, const Expr& D, const Expr& f) {
    try {
        const Expr difference = expand_merging_and_collect(ctx, sum(ctx, {D, product(ctx, {num(ctx, -1), f})}), kExactCheckTerms);
        return is_number_equal(difference, Rational());
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
    }
    return std::nullopt;
}

}  // namespace

AntiderivativeVerdict check_antiderivative(Context& ctx, const Expr& F, const Expr& f, const std::string& var) {
    if (!F || !f) return AntiderivativeVerdict::fails;
    Expr D;
    try {
        D = differentiate(ctx, F, var);
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return AntiderivativeVerdict::undecided;  // a derivative rule is missing
    }
    if (D == f) return AntiderivativeVerdict::holds;
    NumericReading numeric = NumericReading::undecided;
    try {
        numeric = numeric_reading(numeric_form(ctx, D), numeric_form(ctx, f), var);
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
    }
    if (numeric == NumericReading::agrees) return AntiderivativeVerdict::holds;
    // The exact difference overrules the points: zero proves the answer whatever they said.
    if (difference_is_zero(ctx, D, f).value_or(false)) return AntiderivativeVerdict::holds;
    return numeric == NumericReading::disagrees ? AntiderivativeVerdict::fails : AntiderivativeVerdict::undecided;
}

bool verify_antiderivative(Context& ctx, const Expr& F, const Expr& f, const std::string& var) {
    return check_antiderivative(ctx, F, f, var) == AntiderivativeVerdict::holds;
}

}  // namespace orvanel
