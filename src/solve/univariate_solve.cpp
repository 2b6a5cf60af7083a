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

SolveResult scan_for_roots(Context& ctx, const std::pair<Expr, Expr>& sides, const std::string& variable) {
    const Expr f = auto_simplify(ctx, ctx.add({sides.first, ctx.mul({ctx.make_integer(-1), sides.second})}));
    const SampleResidual sample(f, variable);
    const BigFloat zero(kSampleBits), small("1e-10", kSampleBits);
    auto negative = [&](const std::optional<BigFloat>& v) { return *v < zero; };
    auto positive = [&](const std::optional<BigFloat>& v) { return *v > zero; };
    std::vector<double> candidates;
    double prev_x = kScanStart;
    std::optional<BigFloat> prev = sample(prev_x);
    if (prev && abs(*prev) < small && sample.vanishes_at(prev_x)) candidates.push_back(prev_x);
    for (int k = 1; kScanStart + k * kScanStep <= kScanEnd; ++k) {
        const double x = kScanStart + k * kScanStep;
        const std::optional<BigFloat> cur = sample(x);
        if (prev && cur) {
            bool found = false;
            if ((negative(prev) && positive(cur)) || (positive(prev) && negative(cur))) {
                const FsolveResult r = fzero_brent(f, variable, BigFloat(prev_x, BigFloat::kDefaultPrecision),
                                                   BigFloat(x, BigFloat::kDefaultPrecision), kRefineBits,
                                                   kBrentIterations);
                if (r.converged && !r.x.empty()) {
                    candidates.push_back(r.x.front().to_double());
                    found = true;
                }
            }
            // A root on the sample point itself, also when rounding at 64 bits showed a sign
            // change that the refinement at 256 bits does not see.
            if (!found && abs(*cur) < small && sample.vanishes_at(x)) candidates.push_back(x);
        }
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
    SolveResult result;
    if (!p.solved) return scan_for_roots(ctx, sides, variable);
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

}  // namespace orvanel
