#include "ode/ode_sampled_check.h"

#include <mpfr.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "calculus/complex_point_value.h"
#include "calculus/point_value.h"
#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "kernel/wall_clock.h"
#include "simplify/eval_bigfloat.h"

namespace orvanel {

namespace {

using Complex = std::complex<double>;
using ComplexBindings = ComplexPointValues;

// y from small to large magnitudes, each sign in turn, so that an answer real only for |y| < 1
// or only for |y| > 1, or right on one side only, meets points of every kind early.
constexpr std::int32_t kRealY[][2] = {{31, 100},  {-31, 100},  {13, 100},   {-13, 100},  {87, 100}, {-87, 100},
                                      {121, 100}, {-121, 100}, {27, 10},    {-27, 10},   {52, 100}, {-52, 100},
                                      {19, 10},   {-19, 10},   {47, 1000},  {-47, 1000}, {61, 10},  {-61, 10},
                                      {107, 10},  {-107, 10},  {13, 1000},  {-13, 1000}, {313, 10}, {-313, 10}};
constexpr std::int32_t kRealX[][2] = {{37, 100}, {223, 100}, {-83, 100}};
// Enough points that agree: the search stops there.
constexpr int kEnoughPasses = 30;

const Complex kComplexY[] = {{0.3, 0.2}, {-0.7, 0.4}, {1.3, -0.3}, {2.1, 0.5}, {-1.6, -0.45}, {0.05, 1.1}};
const Complex kComplexX[] = {{0.37, 0}, {1.41, 0.29}, {-0.83, 0.52}};

constexpr std::uint64_t kLowBits = 128, kHighBits = 256;

/// A value in [0.6, 1.9) fixed by the name, as the residual verdict gives other symbols.
double generic_symbol_value(const std::string& name) {
    return 0.6 + static_cast<double>(string_hash(name) % 1297) / 1000.0 + 0.000123;
}

bool is_named_constant(const std::string& s) {
    return s == "pi" || s == "Pi" || s == "PI" || s == "e" || s == "E" || s == "I";
}

bool finite_bigfloat(const BigFloat& v) { return mpfr_number_p(v.mpfr_value()) != 0; }

/// The symbols of a and b but x, y and the constants.
std::vector<std::string> other_symbols(const Expr& a, const Expr& b, const std::string& x) {
    std::vector<std::string> names, out;
    append_symbol_names(a, names);
    append_symbol_names(b, names);
    for (const std::string& s : names)
        if (s != x && s != "y" && !is_named_constant(s)) out.push_back(s);
    return out;
}

// ---- real points, two precisions ----------------------------------------------------------

struct RealValue {
    BigFloat sum, scale;
};

/// a + b and |a| + |b| at the point; empty when either part is not finite.
std::optional<RealValue> real_value(const Expr& a, const Expr& b, const std::vector<std::string>& others,
                                    const std::string& x, const Rational& x0, const Rational& y0, std::uint64_t bits) {
    BigFloatBindings values;
    for (const std::string& s : others) values[s] = BigFloat(generic_symbol_value(s), bits);
    values[x] = BigFloat(x0, bits);
    values["y"] = BigFloat(y0, bits);
    const BigFloat va = evaluate_bigfloat(a, values, bits), vb = evaluate_bigfloat(b, values, bits);
    if (!finite_bigfloat(va) || !finite_bigfloat(vb)) return std::nullopt;
    return RealValue{va + vb, abs(va) + abs(vb)};
}

/// |sum| / scale as a double (0 for a zero sum, infinity for a zero scale under a non-zero sum).
double relative_size(const RealValue& v) {
    if (v.sum.is_zero()) return 0;
    if (v.scale.is_zero()) return HUGE_VAL;
    return (abs(v.sum) / v.scale).to_double();
}

enum class PointOutcome { Passes, Fails, Neither, NoValue };

PointOutcome real_point(const Expr& a, const Expr& b, const std::vector<std::string>& others, const std::string& x,
                        const Rational& x0, const Rational& y0) {
    const auto high = real_value(a, b, others, x, x0, y0, kHighBits);
    if (!high) return PointOutcome::NoValue;
    const double r = relative_size(*high);
    if (r <= 1e-30) return PointOutcome::Passes;
    if (!(r > 1e-10)) return PointOutcome::Neither;
    // The same value at a lower precision: not a rounding artefact of cancelling terms.
    const auto low = real_value(a, b, others, x, x0, y0, kLowBits);
    if (!low) return PointOutcome::Neither;
    const BigFloat drift = abs(low->sum - high->sum);
    return drift <= BigFloat(1e-6, kHighBits) * abs(high->sum) ? PointOutcome::Fails : PointOutcome::Neither;
}

// ---- complex points, double precision -----------------------------------------------------

PointOutcome complex_point(const Expr& a, const Expr& b, ComplexBindings& values, const std::string& x, Complex x0,
                           Complex y0) {
    values[x] = x0;
    values["y"] = y0;
    const auto va = complex_value_at(a, values), vb = complex_value_at(b, values);
    if (!va || !vb) return PointOutcome::NoValue;
    const double size = std::abs(*va + *vb), scale = std::abs(*va) + std::abs(*vb);
    if (size <= 1e-9 * scale) return PointOutcome::Passes;
    return size > 1e-6 * scale ? PointOutcome::Fails : PointOutcome::Neither;
}

}  // namespace

SampledVerdict sample_residual_parts(Context& ctx, const Expr& a_in, const Expr& b_in, const std::string& x) {
    // The functions without values of their own in the evaluators written through others.
    const Expr a = numeric_evaluation_form(ctx, a_in), b = numeric_evaluation_form(ctx, b_in);
    const std::vector<std::string> others = other_symbols(a, b, x);
    int passes = 0, fails = 0;
    bool any_value = false;
    bool real_evaluable = true;
    for (const auto& yq : kRealY) {
        if (!real_evaluable || passes >= kEnoughPasses) break;
        for (const auto& xq : kRealX) {
            check_wall_clock();
            PointOutcome o = PointOutcome::NoValue;
            try {
                o = real_point(a, b, others, x, Rational(xq[0], xq[1]), Rational(yq[0], yq[1]));
            } catch (const Error& e) {
                if (e.code() == kErrWallClock) throw;
                // A symbol or a function without a real value: so at every point.
                if (e.code() == kErrInvalidArgument || e.code() == kErrUnsupported) real_evaluable = false;
                if (!real_evaluable) break;
                continue;
            }
            if (o == PointOutcome::NoValue) continue;
            any_value = true;
            if (o == PointOutcome::Passes) ++passes;
            if (o == PointOutcome::Fails && ++fails >= 2) return SampledVerdict::Fails;
        }
    }
    if (any_value) return passes > 0 ? SampledVerdict::Holds : SampledVerdict::Undecided;

    // Nowhere real on the grid: points off the real line, near it.
    ComplexBindings values;
    for (const std::string& s : others) values[s] = Complex(generic_symbol_value(s), 0);
    passes = 0;
    fails = 0;
    for (const Complex& y0 : kComplexY) {
        for (const Complex& x0 : kComplexX) {
            check_wall_clock();
            const PointOutcome o = complex_point(a, b, values, x, x0, y0);
            if (o == PointOutcome::Passes) ++passes;
            if (o == PointOutcome::Fails) ++fails;
        }
    }
    if (fails >= 2 && passes == 0) return SampledVerdict::Fails;
    return passes > 0 ? SampledVerdict::Holds : SampledVerdict::Undecided;
}

}  // namespace orvanel
