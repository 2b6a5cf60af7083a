#include "simplify/special_double.h"

#include <cmath>

#include "simplify/bigfloat_mpfr.h"

namespace orvanel {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSqrtPi = 1.7724538509055160;
constexpr double kTwoOverSqrtPi = 1.1283791670955126;
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kLn2 = 0.6931471805599453;

/// Beyond this |x| the Airy asymptotic expansions are exact to double
/// precision: their smallest term is about exp(-2 zeta) < 1e-18.
constexpr double kAiryAsymptotic = 10.0;
/// Beyond this |x| the erfi asymptotic series reaches exp(-x^2) < 1e-18.
constexpr double kErfiAsymptotic = 6.5;
/// Terms of Borwein's zeta sum: error below 3 / (3 + sqrt 8)^n.
constexpr int kBorweinTerms = 32;

/// u_k of the Airy asymptotic expansions: u_0 = 1,
/// u_k = u_(k-1) (6k-5)(6k-3)(6k-1) / (216 k (2k-1)).
long double airy_u(int k, long double previous) {
    const long double kk = k;
    return previous * (6 * kk - 5) * (6 * kk - 3) * (6 * kk - 1) / (216 * kk * (2 * kk - 1));
}

/// Sum of (sign)^k u_k / zeta^k, k from `first` in steps of `step`, stopped at
/// the smallest term or when terms no longer count.
long double airy_series(long double zeta, int first, int step, bool alternate) {
    long double u = 1, sum = 0, last = INFINITY;
    long double zpow = 1;
    int sign = 1;
    for (int k = 0; k < 400; ++k) {
        if (k > 0) {
            u = airy_u(k, u);
            zpow *= zeta;
        }
        if (k < first || (k - first) % step != 0) continue;
        const long double term = u / zpow;
        if (term >= last) break;  // the asymptotic series starts to diverge
        sum += sign * term;
        if (alternate) sign = -sign;
        last = term;
        if (term < 1e-21L * std::fabs(sum)) break;
    }
    return sum;
}

/// Ai(x) or Bi(x) for |x| >= kAiryAsymptotic.
double airy_asymptotic(double x, bool want_bi) {
    const long double z = std::fabs(static_cast<long double>(x));
    const long double zeta = 2.0L / 3.0L * z * std::sqrt(z);
    const long double amplitude = 1 / (static_cast<long double>(kSqrtPi) * std::sqrt(std::sqrt(z)));
    if (x > 0) {
        if (want_bi) return static_cast<double>(std::exp(zeta) * amplitude * airy_series(zeta, 0, 1, false));
        return static_cast<double>(std::exp(-zeta) * amplitude / 2 * airy_series(zeta, 0, 1, true));
    }
    const long double P = airy_series(zeta, 0, 2, true), Q = airy_series(zeta, 1, 2, true);
    // cos(zeta - pi/4) and sin(zeta - pi/4) without rounding pi/4 into zeta.
    const long double c = std::cos(zeta), s = std::sin(zeta), r = std::sqrt(0.5L);
    const long double cm = (c + s) * r, sm = (s - c) * r;
    if (want_bi) return static_cast<double>(amplitude * (-sm * P + cm * Q));
    return static_cast<double>(amplitude * (cm * P + sm * Q));
}

/// Ai(x) or Bi(x) by c1 f(x) -+ c2 g(x) with the Maclaurin series f, g, in
/// MPFR: the terms reach exp(zeta) while Ai falls to exp(-zeta), so the
/// precision carries 2 zeta / ln 2 guard bits.
double airy_maclaurin(double x, bool want_bi) {
    const double z = std::fabs(x);
    const double zeta = 2.0 / 3.0 * z * std::sqrt(z);
    const auto bits = static_cast<std::uint64_t>(80 + 2 * zeta / kLn2);
    MpfrNum c1(bits), c2(bits), t(bits), x3(bits), u(bits), w(bits), f(bits), g(bits);
    // c1 = Ai(0) = 1 / (3^(2/3) Gamma(2/3)), c2 = -Ai'(0) = 1 / (3^(1/3) Gamma(1/3)).
    mpfr_set_ui(t, 2, MPFR_RNDN);
    mpfr_div_ui(t, t, 3, MPFR_RNDN);
    mpfr_gamma(c1, t, MPFR_RNDN);
    mpfr_set_ui(u, 3, MPFR_RNDN);
    mpfr_pow(u, u, t, MPFR_RNDN);
    mpfr_mul(c1, c1, u, MPFR_RNDN);
    mpfr_ui_div(c1, 1, c1, MPFR_RNDN);
    mpfr_set_ui(t, 1, MPFR_RNDN);
    mpfr_div_ui(t, t, 3, MPFR_RNDN);
    mpfr_gamma(c2, t, MPFR_RNDN);
    mpfr_set_ui(u, 3, MPFR_RNDN);
    mpfr_pow(u, u, t, MPFR_RNDN);
    mpfr_mul(c2, c2, u, MPFR_RNDN);
    mpfr_ui_div(c2, 1, c2, MPFR_RNDN);
    // f = sum u_k, u_k = u_(k-1) x^3 / ((3k-1)(3k)); g = sum w_k, w_k = w_(k-1) x^3 / ((3k)(3k+1)).
    mpfr_set_d(x3, x, MPFR_RNDN);
    mpfr_pow_ui(x3, x3, 3, MPFR_RNDN);
    mpfr_set_ui(u, 1, MPFR_RNDN);
    mpfr_set_d(w, x, MPFR_RNDN);
    mpfr_set(f, u, MPFR_RNDN);
    mpfr_set(g, w, MPFR_RNDN);
    for (unsigned long k = 1; k < 1000; ++k) {
        mpfr_mul(u, u, x3, MPFR_RNDN);
        mpfr_div_ui(u, u, (3 * k - 1) * (3 * k), MPFR_RNDN);
        mpfr_mul(w, w, x3, MPFR_RNDN);
        mpfr_div_ui(w, w, (3 * k) * (3 * k + 1), MPFR_RNDN);
        mpfr_add(f, f, u, MPFR_RNDN);
        mpfr_add(g, g, w, MPFR_RNDN);
        // Terms decrease once 9k^2 exceeds |x|^3; stop when they no longer count.
        if (9.0 * double(k) * double(k) > z * z * z && !mpfr_zero_p(u.get()) &&
            mpfr_get_exp(u) < mpfr_get_exp(f) - static_cast<mpfr_exp_t>(bits) &&
            mpfr_get_exp(w) < mpfr_get_exp(g) - static_cast<mpfr_exp_t>(bits))
            break;
    }
    mpfr_mul(f, f, c1, MPFR_RNDN);
    mpfr_mul(g, g, c2, MPFR_RNDN);
    if (want_bi) {
        mpfr_add(f, f, g, MPFR_RNDN);
        return kSqrt3 * mpfr_get_d(f, MPFR_RNDN) ;
    }
    mpfr_sub(f, f, g, MPFR_RNDN);
    return mpfr_get_d(f, MPFR_RNDN);
}

/// sin(pi r), exact at the integers and accurate near them.
double sin_pi(double r) {
    r = std::fmod(r, 2.0);
    if (r > 1) r -= 2;
    if (r < -1) r += 2;
    if (r > 0.5) r = 1 - r;
    else if (r < -0.5) r = -1 - r;
    return std::sin(kPi * r);
}

/// zeta(s) for s >= 1/2, s != 1: eta(s) / (1 - 2^(1-s)) with Borwein's sum
/// eta(s) = -1/d_n sum_(k<n) (-1)^k (d_k - d_n) / (k+1)^s.
double zeta_borwein(double s) {
    const int n = kBorweinTerms;
    long double d[kBorweinTerms + 1];
    long double term = 1.0L / n, sum = term;  // i = 0 term of sum (n+i-1)! 4^i / ((n-i)! (2i)!)
    d[0] = n * sum;
    for (int i = 1; i <= n; ++i) {
        term *= 4.0L * (n + i - 1) * (n - i + 1) / ((2.0L * i) * (2.0L * i - 1));
        sum += term;
        d[i] = n * sum;
    }
    long double eta = 0;
    for (int k = 0; k < n; ++k) {
        const long double t = (d[k] - d[n]) * std::pow(static_cast<long double>(k + 1), -static_cast<long double>(s));
        eta += (k % 2 == 0) ? t : -t;
    }
    eta = -eta / d[n];
    const long double denominator = -std::expm1(static_cast<long double>(1 - s) * std::log(2.0L));
    return static_cast<double>(eta / denominator);
}

}  // namespace

double airy_ai_double(double x) {
    if (std::isnan(x)) return x;
    return std::fabs(x) >= kAiryAsymptotic ? airy_asymptotic(x, false) : airy_maclaurin(x, false);
}

double airy_bi_double(double x) {
    if (std::isnan(x)) return x;
    return std::fabs(x) >= kAiryAsymptotic ? airy_asymptotic(x, true) : airy_maclaurin(x, true);
}

double erfi_double(double x) {
    if (std::isnan(x)) return x;
    const double ax = std::fabs(x);
    if (ax < 0.05) return x * kTwoOverSqrtPi;
    if (ax <= kErfiAsymptotic) {
        // 2/sqrt(pi) sum x^(2m+1) / (m! (2m+1)): positive terms, summed in
        // extended precision.
        const long double lx = x, x2 = lx * lx;
        long double power = lx, sum = 0;  // power = x^(2m+1) / m!
        for (int m = 0; m < 1000; ++m) {
            const long double t = power / (2 * m + 1);
            sum += t;
            if (std::fabs(t) < 1e-21L * std::fabs(sum)) break;
            power = power * x2 / (m + 1);
        }
        return static_cast<double>(sum * kTwoOverSqrtPi);
    }
    // exp(x^2) with x^2 split exactly into hi + lo.
    const double hi = ax * ax, lo = std::fma(ax, ax, -hi);
    if (hi > 710) return std::copysign(INFINITY, x);
    const long double inv2x2 = 1 / (2 * static_cast<long double>(ax) * ax);
    long double term = 1, sum = 1, last = 1;
    for (int k = 1; k < 400; ++k) {
        term *= (2 * k - 1) * inv2x2;
        if (term >= last) break;
        sum += term;
        last = term;
        if (term < 1e-21L * sum) break;
    }
    const long double e = std::exp(static_cast<long double>(hi)) * (1 + static_cast<long double>(lo));
    return std::copysign(static_cast<double>(e * sum / (static_cast<long double>(ax) * kSqrtPi)), x);
}

double zeta_double(double s) {
    if (std::isnan(s) || s == 1) return std::nan("");
    if (s == 0) return -0.5;
    if (s >= 0.5) return zeta_borwein(s);
    // zeta(s) = 2^s pi^(s-1) sin(pi s / 2) Gamma(1 - s) zeta(1 - s).
    const double sine = sin_pi(s / 2);
    if (sine == 0) return 0;  // the trivial zeros
    const double z1 = zeta_borwein(1 - s);
    if (s > -150) return std::pow(2 * kPi, s) / kPi * sine * std::tgamma(1 - s) * z1;
    const double log_abs = s * std::log(2 * kPi) - std::log(kPi) + std::lgamma(1 - s);
    return std::copysign(std::exp(log_abs), sine) * z1;
}

}  // namespace orvanel
