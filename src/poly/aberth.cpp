#include "poly/aberth.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace orvanel {

namespace {
constexpr int kMaxSweeps = 300;
constexpr double kTolerance = 1e-14;
constexpr double kTwoPi = 6.283185307179586;
// p(z) / p'(z) through the reversed polynomial in 1/z, for iterates far enough
// out that z^n overflows: p(z) = z^n q(1/z), so p / p' = z q / (n q - q' / z).
std::complex<double> newton_ratio_reversed(std::complex<double> z, const std::vector<double>& a) {
    const std::size_t n = a.size() - 1;
    const std::complex<double> y = 1.0 / z;
    std::complex<double> q(0.0, 0.0), dq(0.0, 0.0);
    for (std::size_t l = n + 1; l-- > 0;) q = y * q + a[l];
    for (std::size_t l = n; l >= 1; --l) dq = y * dq + static_cast<double>(l) * a[l];
    return z * q / (static_cast<double>(n) * q - y * dq);
}

}  // namespace

std::vector<std::complex<double>> polynomial_roots_numeric(const std::vector<double>& c) {
    using Complex = std::complex<double>;
    if (c.size() < 2) return {};
    const std::size_t n = c.size() - 1;
    std::vector<double> a(n + 1);
    for (std::size_t l = 0; l <= n; ++l) a[l] = c[l] / c[0];
    // Fujiwara's bound 2 max(|a_l|^(1/l), |a_n / 2|^(1/n)) encloses every root and, unlike
    // 1 + max |a_l|, stays close to the largest root when the coefficients are large, so the
    // iteration starts near the roots instead of sweeping in from far out.
    double radius = 0.0;
    for (std::size_t l = 1; l <= n; ++l) {
        const double c = l == n ? std::fabs(a[l]) / 2 : std::fabs(a[l]);
        radius = std::fmax(radius, std::pow(c, 1.0 / static_cast<double>(l)));
    }
    radius = radius > 0.0 && std::isfinite(radius) ? 2.0 * radius : 1.0;

    std::mt19937 engine(42);
    std::vector<Complex> z(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double u = std::generate_canonical<double, 53>(engine);
        const double theta = kTwoPi * static_cast<double>(k) / static_cast<double>(n) + kTwoPi * u;
        z[k] = Complex(radius * std::cos(theta), radius * std::sin(theta));
    }
    // Derivative coefficients (n - l) a_l, formed once.
    std::vector<double> da(n);
    for (std::size_t l = 0; l < n; ++l) da[l] = static_cast<double>(n - l) * a[l];

    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        std::vector<Complex> next(n);
        double largest = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const Complex zi = z[i];
            Complex p(0.0, 0.0);
            for (std::size_t l = 0; l <= n; ++l) p = zi * p + a[l];
            Complex d(0.0, 0.0);
            for (std::size_t l = 0; l < n; ++l) d = zi * d + da[l];
            Complex r = p / d;
            // An iterate thrown far out overflows Horner's rule; the reversed
            // polynomial gives the same ratio without it, instead of a NaN that
            // would spread to every root through the pair sums.
            if (!std::isfinite(p.real()) || !std::isfinite(p.imag()) || !std::isfinite(d.real()) ||
                !std::isfinite(d.imag()))
                r = newton_ratio_reversed(zi, a);
            Complex s(0.0, 0.0);
            for (std::size_t j = 0; j < n; ++j)
                if (j != i) s += 1.0 / (zi - z[j]);
            const Complex w = r / (1.0 - r * s);
            next[i] = zi - w;
            largest = std::fmax(largest, std::hypot(w.real(), w.imag()));
        }
        z = std::move(next);
        if (largest < kTolerance) break;
    }
    return z;
}

std::vector<std::complex<double>> poly_roots_numeric(const PolyQ& f) {
    std::uint32_t n = 0;
    for (const auto& t : f.terms()) n = std::max(n, t.exponents.total_degree());
    std::vector<double> c(std::size_t{n} + 1, 0.0);
    for (const auto& t : f.terms()) {
        const auto k = static_cast<std::uint32_t>(t.exponents.get(0));
        if (k <= n) c[n - k] = t.coefficient.to_double();
    }
    return polynomial_roots_numeric(c);
}

}  // namespace orvanel
