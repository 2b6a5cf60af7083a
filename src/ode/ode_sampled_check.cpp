#include "ode/ode_sampled_check.h"

#include <mpfr.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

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
using ComplexBindings = std::unordered_map<std::string, Complex>;

constexpr double kPi = 3.14159265358979323846;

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

std::optional<Complex> finite_or_none(Complex v) {
    if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) return std::nullopt;
    return v;
}

/// erf by its Taylor series, for |z| <= 3.5 (beyond it the terms cancel too much in doubles).
std::optional<Complex> erf_series(Complex z) {
    if (std::abs(z) > 3.5) return std::nullopt;
    const Complex z2 = z * z;
    Complex term = z, sum = z;
    for (int n = 1; n < 400; ++n) {
        term *= -z2 / static_cast<double>(n);
        const Complex add = term / static_cast<double>(2 * n + 1);
        sum += add;
        if (std::abs(add) <= 1e-17 * std::abs(sum)) break;
    }
    return sum * (2.0 / std::sqrt(kPi));
}

std::optional<Complex> complex_call(const std::string& f, Complex u) {
    if (f == "sqrt") return std::sqrt(u);
    if (f == "exp") return std::exp(u);
    if (f == "log") return u == Complex(0, 0) ? std::nullopt : std::optional<Complex>(std::log(u));
    if (f == "sin") return std::sin(u);
    if (f == "cos") return std::cos(u);
    if (f == "tan") return std::tan(u);
    if (f == "sinh") return std::sinh(u);
    if (f == "cosh") return std::cosh(u);
    if (f == "tanh") return std::tanh(u);
    if (f == "asin") return std::asin(u);
    if (f == "acos") return std::acos(u);
    if (f == "atan") return std::atan(u);
    if (f == "asinh") return std::asinh(u);
    if (f == "acosh") return std::acosh(u);
    if (f == "atanh") return std::atanh(u);
    if (f == "erf" || f == "Erf") return erf_series(u);
    if (f == "erfc" || f == "Erfc") {
        const auto e = erf_series(u);
        return e ? std::optional<Complex>(1.0 - *e) : std::nullopt;
    }
    if (f == "Erfi") {
        const Complex i(0, 1);
        const auto e = erf_series(i * u);
        return e ? std::optional<Complex>(-i * *e) : std::nullopt;
    }
    return std::nullopt;  // abs, sign and the rest have no analytic values off the real line
}

std::optional<Complex> complex_at(const Expr& e, const ComplexBindings& values) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational: {
            double d = 0;
            if (!e.to_rational().try_to_double(d)) return std::nullopt;
            return Complex(d, 0);
        }
        case ExprKind::Symbol: {
            const std::string& s = e.name();
            if (s == "I") return Complex(0, 1);
            if (s == "pi" || s == "Pi" || s == "PI") return Complex(kPi, 0);
            if (s == "e" || s == "E") return Complex(std::exp(1.0), 0);
            const auto at = values.find(s);
            if (at == values.end()) return std::nullopt;
            return at->second;
        }
        case ExprKind::Add:
        case ExprKind::Mul: {
            const bool sum = e.kind() == ExprKind::Add;
            Complex acc = sum ? Complex(0, 0) : Complex(1, 0);
            for (const Expr& c : e.children()) {
                const auto v = complex_at(c, values);
                if (!v) return std::nullopt;
                acc = sum ? acc + *v : acc * *v;
            }
            return finite_or_none(acc);
        }
        case ExprKind::Pow: {
            const auto base = complex_at(e.children()[0], values);
            if (!base) return std::nullopt;
            const Expr& ex = e.children()[1];
            if (ex.kind() == ExprKind::Integer && ex.integer_value().fits_sint_p()) {
                const long n = ex.integer_value().get_si();
                if (n < -64 || n > 64) return finite_or_none(std::pow(*base, static_cast<double>(n)));
                if (n < 0 && *base == Complex(0, 0)) return std::nullopt;
                Complex p(1, 0);
                for (long k = 0; k < (n < 0 ? -n : n); ++k) p *= *base;
                return finite_or_none(n < 0 ? 1.0 / p : p);
            }
            const auto exponent = complex_at(ex, values);
            if (!exponent || *base == Complex(0, 0)) return std::nullopt;
            return finite_or_none(std::exp(*exponent * std::log(*base)));
        }
        case ExprKind::Function: {
            if (e.children().empty()) return e.name() == "Pi" ? std::optional<Complex>(Complex(kPi, 0)) : std::nullopt;
            if (e.children().size() != 1) return std::nullopt;
            const auto u = complex_at(e.children()[0], values);
            if (!u) return std::nullopt;
            const auto v = complex_call(e.name(), *u);
            return v ? finite_or_none(*v) : std::nullopt;
        }
    }
    return std::nullopt;
}

PointOutcome complex_point(const Expr& a, const Expr& b, ComplexBindings& values, const std::string& x, Complex x0,
                           Complex y0) {
    values[x] = x0;
    values["y"] = y0;
    const auto va = complex_at(a, values), vb = complex_at(b, values);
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
