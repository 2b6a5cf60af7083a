#include "calculus/complex_point_value.h"

#include <cmath>
#include <vector>

#include "kernel/rational.h"
#include "kernel/stack_guard.h"

namespace orvanel {

namespace {

using PointComplex = std::complex<double>;

constexpr double kPointPi = 3.14159265358979323846;

std::optional<PointComplex> finite_complex_or_none(PointComplex v) {
    if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) return std::nullopt;
    return v;
}

/// erf by its Taylor series, for |z| <= 3.5 (beyond it the terms cancel too much in doubles).
std::optional<PointComplex> complex_erf_series(PointComplex z) {
    if (std::abs(z) > 3.5) return std::nullopt;
    const PointComplex z2 = z * z;
    PointComplex term = z, sum = z;
    for (int n = 1; n < 400; ++n) {
        term *= -z2 / static_cast<double>(n);
        const PointComplex add = term / static_cast<double>(2 * n + 1);
        sum += add;
        if (std::abs(add) <= 1e-17 * std::abs(sum)) break;
    }
    return sum * (2.0 / std::sqrt(kPointPi));
}

}  // namespace

std::optional<std::complex<double>> complex_call_value(const std::string& f, std::complex<double> u) {
    if (f == "sqrt") return std::sqrt(u);
    if (f == "exp") return std::exp(u);
    const bool zero = u == PointComplex(0, 0);
    if (f == "log") return zero ? std::nullopt : std::optional<PointComplex>(std::log(u));
    if (f == "log2") return zero ? std::nullopt : std::optional<PointComplex>(std::log(u) / std::log(2.0));
    if (f == "log10") return zero ? std::nullopt : std::optional<PointComplex>(std::log10(u));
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
    if (f == "acoth") return zero ? std::nullopt : std::optional<PointComplex>(std::atanh(1.0 / u));
    if (f == "erf" || f == "Erf") return complex_erf_series(u);
    if (f == "erfc" || f == "Erfc") {
        const auto e = complex_erf_series(u);
        return e ? std::optional<PointComplex>(1.0 - *e) : std::nullopt;
    }
    if (f == "Erfi") {
        const PointComplex i(0, 1);
        const auto e = complex_erf_series(i * u);
        return e ? std::optional<PointComplex>(-i * *e) : std::nullopt;
    }
    return std::nullopt;  // abs, sign and the rest have no analytic values off the real line
}

std::optional<std::complex<double>> complex_value_at(const Expr& e, const ComplexPointValues& values) {
    check_stack_depth();
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational: {
            double d = 0;
            if (!e.to_rational().try_to_double(d)) return std::nullopt;
            return PointComplex(d, 0);
        }
        case ExprKind::Symbol: {
            const std::string& s = e.name();
            if (s == "I") return PointComplex(0, 1);
            if (s == "pi" || s == "Pi" || s == "PI") return PointComplex(kPointPi, 0);
            if (s == "e" || s == "E") return PointComplex(std::exp(1.0), 0);
            const auto at = values.find(s);
            if (at == values.end()) return std::nullopt;
            return at->second;
        }
        case ExprKind::Add:
        case ExprKind::Mul: {
            const bool sum = e.kind() == ExprKind::Add;
            PointComplex acc = sum ? PointComplex(0, 0) : PointComplex(1, 0);
            for (const Expr& c : e.children()) {
                const auto v = complex_value_at(c, values);
                if (!v) return std::nullopt;
                acc = sum ? acc + *v : acc * *v;
            }
            return finite_complex_or_none(acc);
        }
        case ExprKind::Pow: {
            const auto base = complex_value_at(e.children()[0], values);
            if (!base) return std::nullopt;
            const Expr& ex = e.children()[1];
            if (ex.kind() == ExprKind::Integer && ex.integer_value().fits_sint_p()) {
                const long n = ex.integer_value().get_si();
                if (n < -64 || n > 64) return finite_complex_or_none(std::pow(*base, static_cast<double>(n)));
                if (n < 0 && *base == PointComplex(0, 0)) return std::nullopt;
                PointComplex p(1, 0);
                for (long k = 0; k < (n < 0 ? -n : n); ++k) p *= *base;
                return finite_complex_or_none(n < 0 ? 1.0 / p : p);
            }
            const auto exponent = complex_value_at(ex, values);
            if (!exponent || *base == PointComplex(0, 0)) return std::nullopt;
            return finite_complex_or_none(std::exp(*exponent * std::log(*base)));
        }
        case ExprKind::Function: {
            if (e.children().empty())
                return e.name() == "Pi" ? std::optional<PointComplex>(PointComplex(kPointPi, 0)) : std::nullopt;
            if (e.children().size() != 1) return std::nullopt;
            const auto u = complex_value_at(e.children()[0], values);
            if (!u) return std::nullopt;
            const auto v = complex_call_value(e.name(), *u);
            return v ? finite_complex_or_none(*v) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace orvanel
