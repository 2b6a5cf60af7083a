#include "solve/univariate_solve.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/simplifier.h"
#include "solve/closed_form_roots.h"
#include "solve/polynomial_equation.h"
#include "solve/root_finders.h"
#include "integrate/rational_integration.h"
#include "kernel/wall_clock.h"
#include "poly/poly_to_expr.h"

namespace orvanel {

namespace {

constexpr double kScanStart = -10.0;
constexpr double kScanEnd = 10.0;
constexpr double kScanStep = 0.5;
constexpr std::uint64_t kSampleBits = 64;
constexpr std::uint64_t kRefineBits = 256;
constexpr std::uint64_t kBrentIterations = 200;
// A sample point is a root when f vanishes there exactly, or when its value is rounding noise:
// doubling the precision shrinks it by at least 2^-64.
constexpr std::uint64_t kNoiseBits = 512;
constexpr double kDuplicateGap = 1e-9;

// f(x) at 64 bits (an MPFR exponent: no underflow to a signless 0), empty when the evaluation
// fails or is not finite (the wall-clock limit excepted).
class SampleResidual {
public:
    SampleResidual(const Expr& f, const std::string& variable) : f_(f), variable_(variable) {}

    std::optional<BigFloat> operator()(double x) const {
        try {
            BigFloatBindings values;
            values.insert_or_assign(variable_, BigFloat(x, BigFloat::kDefaultPrecision));
            BigFloat v = evaluate_bigfloat(f_, values, kSampleBits);
            if (is_finite(v)) return v;
        } catch (const Error& e) {
            if (e.code() == kErrWallClock) throw;
        } catch (const std::exception&) {
        }
        return std::nullopt;
    }

    // f(x) = 0 exactly at 256 bits, or a value at 512 bits at most 2^-64 of the one at 256
    // bits; false when the evaluation fails.
    bool vanishes_at(double x) const {
        try {
            BigFloatBindings values;
            values.insert_or_assign(variable_, BigFloat(x, kNoiseBits));
            const BigFloat low = abs(evaluate_bigfloat(f_, values, kRefineBits));
            if (!is_finite(low)) return false;
            if (low.is_zero()) return true;
            const BigFloat high = abs(evaluate_bigfloat(f_, values, kNoiseBits));
            return is_finite(high) && high * BigFloat("18446744073709551616", kNoiseBits) <= low;
        } catch (const Error& e) {
            if (e.code() == kErrWallClock) throw;
        } catch (const std::exception&) {
        }
        return false;
    }

private:
    const Expr& f_;
    const std::string& variable_;
};

/// Most halvings of one scan step where a sample fails (a pole or a point outside the domain)
/// or where a sign change does not lead to a root (a pole between the samples).
constexpr int kMaxSubdivisions = 24;
/// Most halvings of a whole scan.
constexpr int kMaxSplits = 2000;
/// A point the refinement returns is a root only when f there is this small (a pole, where f
/// also changes sign, leaves it huge).
constexpr double kRootResidual = 1e-6;

class IntervalScan {
public:
    IntervalScan(const Expr& f, const std::string& variable, const SampleResidual& sample)
        : f_(f), variable_(variable), sample_(sample), zero_(kSampleBits), small_("1e-10", kSampleBits),
          residual_limit_(kRootResidual, kSampleBits) {}

    /// Roots in (a, b], given the samples at both ends.
    void scan(double a, const std::optional<BigFloat>& fa, double b, const std::optional<BigFloat>& fb, int depth,
              std::vector<double>& roots) {
        check_wall_clock();
        bool found = false;
        if (fa && fb && opposite(*fa, *fb)) {
            const FsolveResult r = fzero_brent(f_, variable_, BigFloat(a, BigFloat::kDefaultPrecision),
                                               BigFloat(b, BigFloat::kDefaultPrecision), kRefineBits,
                                               kBrentIterations);
            if (r.converged && !r.x.empty()) {
                const double x = r.x.front().to_double();
                const std::optional<BigFloat> fx = sample_(x);
                if (fx && abs(*fx) <= residual_limit_) {
                    roots.push_back(x);
                    found = true;
                }
            }
            if (!found && depth < kMaxSubdivisions) {
                split(a, fa, b, fb, depth, roots);
                return;
            }
        } else if (fa.has_value() != fb.has_value() && depth < kMaxSubdivisions) {
            // One failed sample: the step may hold a pole with a root beside it. (Where both
            // fail, the step lies outside the domain.)
            split(a, fa, b, fb, depth, roots);
            return;
        }
        // A root on the sample point itself, also when rounding at 64 bits showed a sign
        // change that the refinement at 256 bits does not see.
        if (!found && fb && abs(*fb) < small_ && sample_.vanishes_at(b)) roots.push_back(b);
    }

private:
    bool opposite(const BigFloat& u, const BigFloat& v) const {
        return (u < zero_ && v > zero_) || (u > zero_ && v < zero_);
    }

    void split(double a, const std::optional<BigFloat>& fa, double b, const std::optional<BigFloat>& fb, int depth,
               std::vector<double>& roots) {
        if (++splits_ > kMaxSplits) return;
        const double m = a + (b - a) / 2;
        const std::optional<BigFloat> fm = sample_(m);
        scan(a, fa, m, fm, depth + 1, roots);
        scan(m, fm, b, fb, depth + 1, roots);
    }

    const Expr& f_;
    const std::string& variable_;
    const SampleResidual& sample_;
    const BigFloat zero_, small_, residual_limit_;
    int splits_ = 0;
};

SolveResult scan_for_roots(Context& ctx, const std::pair<Expr, Expr>& sides, const std::string& variable) {
    const Expr f = auto_simplify(ctx, ctx.add({sides.first, ctx.mul({ctx.make_integer(-1), sides.second})}));
    const SampleResidual sample(f, variable);
    IntervalScan scan(f, variable, sample);
    const BigFloat small("1e-10", kSampleBits);
    std::vector<double> candidates;
    double prev_x = kScanStart;
    std::optional<BigFloat> prev = sample(prev_x);
    if (prev && abs(*prev) < small && sample.vanishes_at(prev_x)) candidates.push_back(prev_x);
    for (int k = 1; kScanStart + k * kScanStep <= kScanEnd; ++k) {
        const double x = kScanStart + k * kScanStep;
        const std::optional<BigFloat> cur = sample(x);
        scan.scan(prev_x, prev, x, cur, 0, candidates);
        prev = cur;
        prev_x = x;
    }
    std::sort(candidates.begin(), candidates.end());
    SolveResult result;
    for (double c : candidates)
        if (result.numeric_solutions.empty() || c - result.numeric_solutions.back().front() > kDuplicateGap)
            result.numeric_solutions.push_back({c});
    if (result.numeric_solutions.empty()) {
        result.message = "no real root found in [-10, 10] (non-polynomial equation)";
        return result;
    }
    result.kind = 1;
    result.numeric = true;
    result.message = "numeric roots (fzero), non-polynomial equation";
    return result;
}

/// True when the polynomial den vanishes at root (exactly, for an exact root).
bool denominator_vanishes(Context& ctx, const Expr& den, const std::string& variable, const Expr& root) {
    const Expr at = auto_simplify(ctx, ctx.substitute(den, ctx.make_symbol(variable), root));
    if (at.is_number()) return at.to_rational().is_zero();
    // Not decided exactly: decide numerically at 256 bits.
    try {
        return evaluate_bigfloat(at, {}, kRefineBits).is_zero();
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return true;
    }
}

/// The equation as one fraction N/D in the variable: the roots of N that are no roots of D.
/// Empty when the difference of the sides is not a rational function of the variable alone,
/// or when the polynomial solver reaches no conclusion on N.
std::optional<SolveResult> solve_rational_equation(Context& ctx, const std::pair<Expr, Expr>& sides,
                                                   const std::string& variable);

/// The answer of solve for a polynomial equation the solver reached a conclusion on.
SolveResult from_polynomial_solution(Context& ctx, PolynomialEquationSolution p);

}  // namespace

std::pair<Expr, Expr> split_equation(Context& ctx, const std::string& text) {
    std::size_t at = text.size() >= 2 ? text.find("==") : std::string::npos;
    std::size_t width = 2;
    if (at == std::string::npos) {
        at = text.find('=');
        width = 1;
    }
    if (at == std::string::npos) return {ctx.parse(text), ctx.make_integer(0)};
    return {ctx.parse(text.substr(0, at)), ctx.parse(text.substr(at + width))};
}

SolveResult solve_univariate(Context& ctx, const std::string& equation, const std::string& variable) {
    const std::pair<Expr, Expr> sides = split_equation(ctx, equation);
    PolynomialEquationSolution p = solve_polynomial_equation(ctx, sides, variable);
    // A polynomial whose roots were not proven: no scan may stand in for them.
    if (p.unproven) throw Error(kErrLimit, p.method);
    if (!p.solved) {
        if (std::optional<SolveResult> r = solve_rational_equation(ctx, sides, variable)) return std::move(*r);
        return scan_for_roots(ctx, sides, variable);
    }
    return from_polynomial_solution(ctx, std::move(p));
}

namespace {

std::optional<SolveResult> solve_rational_equation(Context& ctx, const std::pair<Expr, Expr>& sides,
                                                   const std::string& variable) {
    std::optional<RationalFunction> q;
    try {
        const Expr difference = ctx.add({sides.first, ctx.mul({ctx.make_integer(-1), sides.second})});
        q = rational_function_of(ctx, difference, variable);
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return std::nullopt;
    }
    if (!q || q->denominator().is_constant()) return std::nullopt;
    const Expr num = poly_to_expr(ctx, q->numerator);
    const Expr den = poly_to_expr(ctx, q->denominator());
    PolynomialEquationSolution p = solve_polynomial_equation(ctx, {num, ctx.make_integer(0)}, variable);
    if (p.unproven) throw Error(kErrLimit, p.method);
    if (!p.solved) return std::nullopt;
    if (p.every_value_solves) return std::nullopt;  // N = 0 identically: not a fraction left to solve
    std::vector<Expr> kept;
    for (const Expr& r : p.roots) {
        if (!denominator_vanishes(ctx, den, variable, r)) kept.push_back(r);
    }
    p.roots = std::move(kept);
    if (p.numeric) {
        // Numeric roots of N: D must stay clear of zero there.
        std::vector<std::pair<double, double>> roots;
        const SampleResidual at_den(den, variable);
        for (const auto& [re, im] : p.numeric_roots) {
            if (im != 0.0) {
                roots.emplace_back(re, im);
                continue;
            }
            const std::optional<BigFloat> d = at_den(re);
            if (d && abs(*d) > BigFloat("1e-12", kSampleBits)) roots.emplace_back(re, im);
        }
        p.numeric_roots = std::move(roots);
    }
    if (p.roots.empty() && !p.numeric) {
        SolveResult none;
        none.kind = 3;
        none.message = "rational equation: every root of the numerator is a pole";
        return none;
    }
    return from_polynomial_solution(ctx, std::move(p));
}

SolveResult from_polynomial_solution(Context& ctx, PolynomialEquationSolution p) {
    SolveResult result;
    if (!p.roots.empty()) {
        result.kind = 1;
        for (const Expr& r : p.roots) result.solutions.push_back({simplify_root(ctx, r)});
        return result;
    }
    if (p.numeric) {
        result.kind = 1;
        result.numeric = true;
        std::size_t omitted = 0;
        for (const auto& [re, im] : p.numeric_roots) {
            // Real roots come back with an imaginary part of exactly 0.
            if (im == 0.0)
                result.numeric_solutions.push_back({re});
            else
                ++omitted;
        }
        result.message = omitted == 0 ? "numeric roots (Aberth), degree > 4"
                                       : "numeric roots (Aberth); " + std::to_string(omitted) + " complex root(s) omitted";
        return result;
    }
    if (p.every_value_solves) {
        result.kind = 2;
        result.message = std::move(p.method);
        return result;
    }
    result.kind = 3;
    result.message = std::move(p.method);
    return result;
}

}  // namespace

}  // namespace orvanel
