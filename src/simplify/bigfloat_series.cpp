/*
 * Evaluates special functions at arbitrary precision: Airy, Lambert W, complete elliptic
 * integrals, the sine, cosine and exponential integrals, erfi, polylogarithm, Bessel J and 2F1.
 * The public functions settle the result precision, copy their arguments exactly into Arg, answer
 * special values first, and then work at a higher precision wp before rounding once through
 * mpfr_to_bigfloat. Where alternating terms cancel, guard_bits sizes wp from the expected growth.
 * Loops stop when negligible says a term no longer counts, and a loop that runs out of steps gives
 * NaN rather than a partial sum.
 */
#include "simplify/bigfloat_series.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "simplify/bigfloat_constants.h"
#include "simplify/bigfloat_mpfr.h"

namespace orvanel {
namespace {

// Upper bound on the terms of a series; reaching it without convergence is answered with NaN.
constexpr unsigned long kSeriesStepCap = 200000;
// Converts growth by e^y into bits: y * kLog2E.
constexpr double kLog2E = 1.4426950408889634;

/// Precision of a result: the larger of the requested one (0 means the default) and the
/// arguments'.
std::uint64_t result_bits(std::uint64_t p, std::initializer_list<const BigFloat*> args) {
    // A precise argument raises the result: a request for 100 bits with a 300-bit argument gives
    // 300. It also means wp is at least each argument's precision, so copies at wp are exact.
    std::uint64_t bits = p == 0 ? BigFloat::kDefaultPrecision : p;
    for (const BigFloat* a : args) bits = std::max(bits, a->precision());
    return bits;
}

/// An argument as an exact MPFR number.
struct Arg {
    // The initial 2 bits are a placeholder, since bigfloat_to_mpfr replaces the precision with
    // that of x.
    MpfrNum v{2};
    explicit Arg(const BigFloat& x) { bigfloat_to_mpfr(v, x); }
    operator mpfr_srcptr() const noexcept { return v; }
    mpfr_srcptr operator->() const noexcept { return v.get(); }
    // A magnitude beyond the double range becomes infinite here; guard_bits then returns 0 for it.
    double to_double() const noexcept { return mpfr_get_d(v, MPFR_RNDN); }
};

BigFloat nan_at(std::uint64_t bits) {
    MpfrNum r(2);
    mpfr_set_nan(r);
    return mpfr_to_bigfloat(r, bits);
}

BigFloat inf_at(std::uint64_t bits, int sign) {
    MpfrNum r(2);
    mpfr_set_inf(r, sign);
    return mpfr_to_bigfloat(r, bits);
}

// 64 bits hold any long exactly, so the one rounding is the conversion to `bits`.
BigFloat si_at(std::uint64_t bits, long v) {
    MpfrNum r(64);
    mpfr_set_si(r, v, MPFR_RNDN);
    return mpfr_to_bigfloat(r, bits);
}

/// Guard bits for a series whose terms grow to 2^growth_bits times its value; 0 when that
/// exceeds kMaxSeriesGuardBits (the caller answers NaN).
std::uint64_t guard_bits(double growth_bits) {
    // The negated comparison also catches a NaN growth. A returned 0 is unambiguous because the
    // normal result is at least 32; growth 10.2 gives 32 + 11 = 43.
    if (!(growth_bits <= static_cast<double>(kMaxSeriesGuardBits))) return 0;
    return 32 + static_cast<std::uint64_t>(std::ceil(std::max(growth_bits, 0.0)));
}

/// True when `term` cannot change `sum` at wp bits.
bool negligible(mpfr_srcptr term, mpfr_srcptr sum, std::uint64_t wp) {
    // A zero term counts as negligible even against a zero sum, while a nonzero term never does.
    if (mpfr_zero_p(term)) return true;
    if (mpfr_zero_p(sum) || !mpfr_number_p(sum) || !mpfr_number_p(term)) return false;
    // Compares exponents, not values. With wp = 100 and a sum of exponent 1, the term's exponent
    // must be below -100. The cast keeps the subtraction signed.
    return mpfr_get_exp(term) < mpfr_get_exp(sum) - static_cast<mpfr_exp_t>(wp) - 1;
}

// Sums the two Maclaurin solutions f and g of y'' = x y side by side. With c1 = Ai(0) and c2 =
// -Ai'(0), Ai = c1 f - c2 g and Bi = sqrt 3 (c1 f + c2 g).
BigFloat airy(const BigFloat& xb, std::uint64_t p, bool want_bi) {
    const std::uint64_t bits = result_bits(p, {&xb});
    const Arg x(xb);
    if (mpfr_nan_p(x)) return nan_at(bits);
    // Ai tends to 0 in both directions and Bi to 0 on the negative side; Bi at +infinity is the
    // one infinite case.
    if (mpfr_inf_p(x)) return (want_bi && mpfr_sgn(x) > 0) ? inf_at(bits, 1) : si_at(bits, 0);
    const double ax = std::fabs(x.to_double());
    // Both series grow like exp(2/3 |x|^(3/2)) while Ai(x) decays like its inverse.
    const double peak = std::pow(ax, 1.5);
    // The growth and the decay of Ai add up, which doubles 2/3 to 4/3. For |x| = 10 this is about
    // 60.8 bits, so guard = 32 + 61 = 93.
    const std::uint64_t guard = guard_bits(4.0 / 3.0 * kLog2E * peak);
    if (guard == 0) return nan_at(bits);
    const std::uint64_t wp = bits + guard;
    MpfrNum c1(wp), c2(wp), t(wp), v(wp), xx(wp), f(wp), g(wp), tf(wp), tg(wp);
    mpfr_set(xx, x, MPFR_RNDN);
    // Ai(0) = 1 / (3^(2/3) Gamma(2/3)), -Ai'(0) = 1 / (3^(1/3) Gamma(1/3)).
    mpfr_gamma_fraction(c1, 2, 3);
    // The cube root of 9 is 3^(2/3).
    mpfr_set_ui(t, 9, MPFR_RNDN);
    mpfr_cbrt(t, t, MPFR_RNDN);
    mpfr_mul(c1, c1, t, MPFR_RNDN);
    mpfr_ui_div(c1, 1, c1, MPFR_RNDN);
    mpfr_gamma_fraction(c2, 1, 3);
    mpfr_set_ui(t, 3, MPFR_RNDN);
    mpfr_cbrt(t, t, MPFR_RNDN);
    mpfr_mul(c2, c2, t, MPFR_RNDN);
    mpfr_ui_div(c2, 1, c2, MPFR_RNDN);
    // v = x^3 / 3; term ratios v / (j (3j - 1)) and v / (j (3j + 1)).
    mpfr_pow_ui(v, xx, 3, MPFR_RNDN);
    mpfr_div_ui(v, v, 3, MPFR_RNDN);
    const double vd = std::fabs(mpfr_get_d(v, MPFR_RNDN));
    mpfr_set_ui(f, 1, MPFR_RNDN);
    mpfr_set_ui(g, 1, MPFR_RNDN);
    mpfr_set_ui(tf, 1, MPFR_RNDN);
    mpfr_set_ui(tg, 1, MPFR_RNDN);
    // At x = 0 both sums are just their leading 1, so the loop is skipped.
    bool converged = vd == 0;
    for (unsigned long j = 1; !converged && j <= kSeriesStepCap; ++j) {
        check_wall_clock();
        mpfr_mul(tf, tf, v, MPFR_RNDN);
        mpfr_div_ui(tf, tf, j, MPFR_RNDN);
        mpfr_div_ui(tf, tf, 3 * j - 1, MPFR_RNDN);
        mpfr_mul(tg, tg, v, MPFR_RNDN);
        mpfr_div_ui(tg, tg, j, MPFR_RNDN);
        mpfr_div_ui(tg, tg, 3 * j + 1, MPFR_RNDN);
        mpfr_add(f, f, tf, MPFR_RNDN);
        mpfr_add(g, g, tg, MPFR_RNDN);
        const double jd = static_cast<double>(j);
        // For large |x| the terms grow before they shrink, so the size test counts only once the
        // ratio is below 1. For x = 10, v is about 333 and j (3j - 1) first passes it at j = 11
        // with 352.
        converged = jd * (3 * jd - 1) > vd && negligible(tf, f, wp) && negligible(tg, g, wp);
    }
    if (!converged) return nan_at(bits);
    mpfr_mul(f, f, c1, MPFR_RNDN);
    mpfr_mul(g, g, c2, MPFR_RNDN);
    // g was summed without its common factor x, which is restored here.
    mpfr_mul(g, g, xx, MPFR_RNDN);
    if (want_bi) {
        mpfr_add(f, f, g, MPFR_RNDN);
        mpfr_sqrt_ui(t, 3, MPFR_RNDN);
        mpfr_mul(f, f, t, MPFR_RNDN);
    } else {
        mpfr_sub(f, f, g, MPFR_RNDN);
    }
    return mpfr_to_bigfloat(f, bits);
}

/// K(k) (second == false) or E(k) by the arithmetic-geometric mean.
BigFloat elliptic(const BigFloat& kb, std::uint64_t p, bool second) {
    const std::uint64_t bits = result_bits(p, {&kb});
    const Arg k(kb);
    if (mpfr_nan_p(k)) return nan_at(bits);
    // The argument is the modulus k, not k^2, and its sign does not matter. |k| = 1 must be
    // answered here because b would start at 0 and the mean would shrink towards 0.
    const int side = mpfr_cmpabs_ui(k, 1);
    if (side > 0) return nan_at(bits);
    if (side == 0) return second ? si_at(bits, 1) : inf_at(bits, 1);
    const std::uint64_t wp = bits + 32;
    MpfrNum a(wp), b(wp), c(wp), s(wp), t(wp), u(wp);
    // sqrt((1 - k)(1 + k)) avoids the loss of digits that 1 - k^2 would suffer when |k| is close
    // to 1.
    mpfr_ui_sub(t, 1, k, MPFR_RNDN);
    mpfr_add_ui(u, k, 1, MPFR_RNDN);
    mpfr_mul(b, t, u, MPFR_RNDN);
    mpfr_sqrt(b, b, MPFR_RNDN);
    mpfr_set_ui(a, 1, MPFR_RNDN);
    // s collects the sum of 2^(n-1) c_n^2 with c_0 = k, so it starts at k^2 / 2. It is needed for
    // E alone.
    mpfr_sqr(s, k, MPFR_RNDN);
    mpfr_div_2ui(s, s, 1, MPFR_RNDN);
    bool converged = false;
    for (unsigned long n = 0; n < 200 && !converged; ++n) {
        check_wall_clock();
        // c must be taken from the old a and b, before either is replaced by its next mean.
        mpfr_sub(c, a, b, MPFR_RNDN);
        mpfr_div_2ui(c, c, 1, MPFR_RNDN);
        // Rounding in a and b leaves noise in their difference, so the test allows 16 bits less
        // than wp.
        if (negligible(c, a, wp - 16)) {
            converged = true;
            break;
        }
        mpfr_add(t, a, b, MPFR_RNDN);
        mpfr_div_2ui(t, t, 1, MPFR_RNDN);
        // The geometric mean needs the old a, which is why the new one waits in t.
        mpfr_mul(u, a, b, MPFR_RNDN);
        mpfr_sqrt(b, u, MPFR_RNDN);
        mpfr_set(a, t, MPFR_RNDN);
        mpfr_sqr(c, c, MPFR_RNDN);
        // c is now c_(n+1), whose weight is 2^n: the first pass adds c_1^2 with weight 1.
        mpfr_mul_2ui(c, c, n, MPFR_RNDN);
        mpfr_add(s, s, c, MPFR_RNDN);
    }
    if (!converged) return nan_at(bits);
    // K = pi / (2 a), where a is the common limit. For k = 0 both means start at 1 and K = pi / 2.
    mpfr_const_pi(t, MPFR_RNDN);
    mpfr_div(t, t, a, MPFR_RNDN);
    mpfr_div_2ui(t, t, 1, MPFR_RNDN);
    if (second) {
        // E = K (1 - s).
        mpfr_ui_sub(s, 1, s, MPFR_RNDN);
        mpfr_mul(t, t, s, MPFR_RNDN);
    }
    return mpfr_to_bigfloat(t, bits);
}

/// Sum of 2F1(a, b; c; z) for 0 <= z < 1 or a terminating series (degree `terms` - 1).
/// False when the step cap is reached first.
bool sum_2f1(mpfr_ptr out, mpfr_srcptr a, mpfr_srcptr b, mpfr_srcptr c, mpfr_srcptr z, std::uint64_t wp,
             unsigned long terms) {
    MpfrNum w(wp), prev(wp), t(wp);
    mpfr_set_ui(w, 1, MPFR_RNDN);
    mpfr_set_ui(out, 1, MPFR_RNDN);
    // terms == 0 marks an infinite series, which is bounded by the step cap.
    const unsigned long cap = terms != 0 ? terms : kSeriesStepCap;
    for (unsigned long i = 0; i < cap; ++i) {
        check_wall_clock();
        mpfr_set(prev, w, MPFR_RNDN);
        mpfr_add_ui(t, a, i, MPFR_RNDN);
        mpfr_mul(w, w, t, MPFR_RNDN);
        mpfr_add_ui(t, b, i, MPFR_RNDN);
        mpfr_mul(w, w, t, MPFR_RNDN);
        // This exit must come before the division by c + i. With a = c = -2 the numerator and c +
        // i both vanish at i = 2, and dividing would give 0 / 0.
        if (mpfr_zero_p(w)) return true;
        mpfr_add_ui(t, c, i, MPFR_RNDN);
        mpfr_div(w, w, t, MPFR_RNDN);
        mpfr_div_ui(w, w, i + 1, MPFR_RNDN);
        mpfr_mul(w, w, z, MPFR_RNDN);
        mpfr_add(out, out, w, MPFR_RNDN);
        if (mpfr_zero_p(w)) return true;
        // A small term proves little while the terms still grow, so it must also be smaller than
        // the one before.
        if (terms == 0 && mpfr_cmpabs(w, prev) < 0 && negligible(w, out, wp)) return true;
    }
    // Running through all the terms is success for a polynomial but failure for an infinite
    // series.
    return terms != 0;
}

/// -x when x is an integer in [-kMaxSeriesOrder, 0], else 0 meaning "not terminating".
unsigned long terminating_degree(mpfr_srcptr x) {
    // 0 is returned for x = 0 as well as for a series that does not end, so callers test
    // mpfr_zero_p separately. The lower bound also keeps the conversion to long in range.
    if (!mpfr_integer_p(x) || mpfr_sgn(x) > 0 || mpfr_cmp_si(x, -kMaxSeriesOrder) < 0) return 0;
    return static_cast<unsigned long>(-mpfr_get_si(x, MPFR_RNDN));
}

}  // namespace

BigFloat bigfloat_airy_ai(const BigFloat& x, std::uint64_t p) { return airy(x, p, false); }

BigFloat bigfloat_airy_bi(const BigFloat& x, std::uint64_t p) { return airy(x, p, true); }

// Solves w e^w = x for the principal branch by Newton's method. The starting value depends on
// where x lies, and arguments below -1/e give NaN.
BigFloat bigfloat_lambert_w(const BigFloat& xb, std::uint64_t p) {
    const std::uint64_t bits = result_bits(p, {&xb});
    const Arg x(xb);
    if (mpfr_nan_p(x)) return nan_at(bits);
    if (mpfr_inf_p(x)) return mpfr_sgn(x) > 0 ? inf_at(bits, 1) : nan_at(bits);
    const std::uint64_t wp = bits + 32;
    MpfrNum w(wp), t(wp), d(wp), q(wp);
    // Branch point -1/e: W = -1 there, no real value below.
    mpfr_set_ui(t, 1, MPFR_RNDN);
    mpfr_exp(q, t, MPFR_RNDN);
    mpfr_mul(d, q, x, MPFR_RNDN);
    mpfr_add_ui(d, d, 1, MPFR_RNDN);  // 1 + e x
    if (mpfr_sgn(d) < 0) return nan_at(bits);
    if (mpfr_zero_p(d)) return si_at(bits, -1);
    const double xd = x.to_double();
    if (xd < -0.25) {
        // Near the branch point: W = -1 + sqrt(2 (1 + e x)) + ...
        mpfr_mul_2ui(d, d, 1, MPFR_RNDN);
        // For x = -0.3 this starts at about -0.39, while the root is near -0.49. The square root
        // follows the steep slope at the branch point, where log1p would be a poor guess.
        mpfr_sqrt(w, d, MPFR_RNDN);
        mpfr_sub_ui(w, w, 1, MPFR_RNDN);
    } else if (xd < 3) {
        mpfr_log1p(w, x, MPFR_RNDN);
    } else {
        // log x - log log x suits large x. From 3 upwards log x exceeds 1, so the inner logarithm
        // is positive.
        mpfr_log(w, x, MPFR_RNDN);
        mpfr_log(t, w, MPFR_RNDN);
        mpfr_sub(w, w, t, MPFR_RNDN);
    }
    for (int it = 0; it < 200; ++it) {
        check_wall_clock();
        // d = (w e^w - x) / ((w + 1) e^w)
        mpfr_exp(t, w, MPFR_RNDN);
        mpfr_mul(d, w, t, MPFR_RNDN);
        mpfr_sub(d, d, x, MPFR_RNDN);
        mpfr_add_ui(q, w, 1, MPFR_RNDN);
        // At w = -1 the derivative is zero and the Newton step undefined, so w is returned as it
        // stands.
        if (mpfr_zero_p(q)) return mpfr_to_bigfloat(w, bits);
        mpfr_mul(q, q, t, MPFR_RNDN);
        mpfr_div(d, d, q, MPFR_RNDN);
        mpfr_sub(w, w, d, MPFR_RNDN);
        // negligible rejects a nonzero step against a zero w, hence the separate zero test. The 16
        // bits of slack allow for rounding noise in the residual.
        if (negligible(d, w, wp - 16) || mpfr_zero_p(w)) return mpfr_to_bigfloat(w, bits);
    }
    return nan_at(bits);
}

BigFloat bigfloat_elliptic_k(const BigFloat& k, std::uint64_t p) { return elliptic(k, p, false); }

BigFloat bigfloat_elliptic_e(const BigFloat& k, std::uint64_t p) { return elliptic(k, p, true); }

// Sums x - x^3 / (3 * 3!) + x^5 / (5 * 5!) - ... with t holding the whole signed term.
BigFloat bigfloat_si(const BigFloat& xb, std::uint64_t p) {
    const std::uint64_t bits = result_bits(p, {&xb});
    const Arg x(xb);
    if (mpfr_nan_p(x)) return nan_at(bits);
    if (mpfr_inf_p(x)) {
        MpfrNum r(bits);
        mpfr_const_pi(r, MPFR_RNDN);
        // Si tends to pi / 2 or -pi / 2, so the sign goes into the divisor.
        mpfr_div_si(r, r, mpfr_sgn(x) > 0 ? 2 : -2, MPFR_RNDN);
        return mpfr_to_bigfloat(r, bits);
    }
    const double ax = std::fabs(x.to_double());
    // The terms can grow like e^|x| while Si stays bounded, and the difference is lost to
    // cancellation. |x| = 20 needs 28.9 bits, so guard = 32 + 29 = 61.
    const std::uint64_t guard = guard_bits(kLog2E * ax);
    if (guard == 0) return nan_at(bits);
    const std::uint64_t wp = bits + guard;
    MpfrNum t(wp), s(wp), x2(wp);
    mpfr_set(t, x, MPFR_RNDN);
    mpfr_set(s, x, MPFR_RNDN);
    mpfr_sqr(x2, x, MPFR_RNDN);
    bool converged = mpfr_zero_p(x) != 0;
    for (unsigned long n = 1; !converged && n < kSeriesStepCap; ++n) {
        check_wall_clock();
        // t = -t x^2 (2n - 1) / ((2n) (2n + 1)^2)
        mpfr_mul(t, t, x2, MPFR_RNDN);
        mpfr_mul_ui(t, t, 2 * n - 1, MPFR_RNDN);
        mpfr_div_ui(t, t, 2 * n * (2 * n + 1), MPFR_RNDN);
        mpfr_div_ui(t, t, 2 * n + 1, MPFR_RNDN);
        mpfr_neg(t, t, MPFR_RNDN);
        mpfr_add(s, s, t, MPFR_RNDN);
        // Once 2n > |x| the terms are shrinking, so a small one means the rest are small too.
        converged = static_cast<double>(2 * n) > ax && negligible(t, s, wp);
    }
    return converged ? mpfr_to_bigfloat(s, bits) : nan_at(bits);
}

// Ci(x) = gamma + log x + sum over n >= 1 of (-1)^n x^(2n) / (2n (2n)!). The power series is
// summed first; the logarithm and Euler's constant join at the end. Negative x gives NaN because
// the logarithm is not real there.
BigFloat bigfloat_ci(const BigFloat& xb, std::uint64_t p) {
    const std::uint64_t bits = result_bits(p, {&xb});
    const Arg x(xb);
    if (mpfr_nan_p(x) || mpfr_sgn(x) < 0) return nan_at(bits);
    if (mpfr_zero_p(x)) return inf_at(bits, -1);
    if (mpfr_inf_p(x)) return si_at(bits, 0);
    const double ax = std::fabs(x.to_double());
    const std::uint64_t guard = guard_bits(kLog2E * ax);
    if (guard == 0) return nan_at(bits);
    const std::uint64_t wp = bits + guard;
    MpfrNum t(wp), s(wp), x2(wp);
    mpfr_sqr(x2, x, MPFR_RNDN);
    // The n = 1 term is -x^2 / (2 * 2!) = -x^2 / 4, so the loop starts at n = 2, where the
    // recurrence gives x^4 / 96.
    mpfr_div_si(t, x2, -4, MPFR_RNDN);
    mpfr_set(s, t, MPFR_RNDN);
    bool converged = false;
    for (unsigned long n = 2; !converged && n < kSeriesStepCap; ++n) {
        check_wall_clock();
        // t = -t x^2 (2n - 2) / ((2n)^2 (2n - 1))
        mpfr_mul(t, t, x2, MPFR_RNDN);
        mpfr_mul_ui(t, t, 2 * n - 2, MPFR_RNDN);
        mpfr_div_ui(t, t, 2 * n * 2 * n, MPFR_RNDN);
        mpfr_div_ui(t, t, 2 * n - 1, MPFR_RNDN);
        mpfr_neg(t, t, MPFR_RNDN);
        mpfr_add(s, s, t, MPFR_RNDN);
        converged = static_cast<double>(2 * n) > ax && negligible(t, s, wp);
    }
    if (!converged) return nan_at(bits);
    // t is free once the loop ends and carries log x, then Euler's constant.
    mpfr_log(t, x, MPFR_RNDN);
    mpfr_add(s, s, t, MPFR_RNDN);
    mpfr_const_euler(t, MPFR_RNDN);
    mpfr_add(s, s, t, MPFR_RNDN);
    return mpfr_to_bigfloat(s, bits);
}

// Ei(x) = gamma + log|x| + sum over i >= 1 of x^i / (i i!). t carries x^i / i! from step to step,
// and u is the term actually added.
BigFloat bigfloat_ei(const BigFloat& xb, std::uint64_t p) {
    const std::uint64_t bits = result_bits(p, {&xb});
    const Arg x(xb);
    if (mpfr_nan_p(x)) return nan_at(bits);
    if (mpfr_zero_p(x)) return inf_at(bits, -1);
    if (mpfr_inf_p(x)) return mpfr_sgn(x) > 0 ? inf_at(bits, 1) : si_at(bits, 0);
    const double xd = x.to_double();
    const double ax = std::fabs(xd);
    // For negative x the terms reach exp|x| while the value is about exp(-|x|).
    const std::uint64_t guard = guard_bits(xd < 0 ? 2 * kLog2E * ax : 0);
    // Positive x requests no growth and still gets 32 bits, so 0 here means a negative x too large
    // for the series. For x = -10 the growth is 28.9 bits and guard = 61.
    if (guard == 0) return nan_at(bits);
    const std::uint64_t wp = bits + guard;
    MpfrNum t(wp), s(wp), u(wp);
    mpfr_set(t, x, MPFR_RNDN);
    mpfr_set(s, x, MPFR_RNDN);
    bool converged = false;
    for (unsigned long i = 2; !converged && i < kSeriesStepCap; ++i) {
        check_wall_clock();
        mpfr_mul(t, t, x, MPFR_RNDN);
        mpfr_div_ui(t, t, i, MPFR_RNDN);
        // The extra division by i goes into u, because dividing t itself would spoil the factorial
        // recurrence.
        mpfr_div_ui(u, t, i, MPFR_RNDN);
        mpfr_add(s, s, u, MPFR_RNDN);
        converged = static_cast<double>(i) > ax && negligible(u, s, wp);
    }
    if (!converged) return nan_at(bits);
    // The absolute value makes the logarithm real for negative x.
    mpfr_abs(t, x, MPFR_RNDN);
    mpfr_log(t, t, MPFR_RNDN);
    mpfr_add(s, s, t, MPFR_RNDN);
    mpfr_const_euler(t, MPFR_RNDN);
    mpfr_add(s, s, t, MPFR_RNDN);
    return mpfr_to_bigfloat(s, bits);
}

// Sums x^(2n+1) / (n! (2n + 1)) and scales by 2 / sqrt(pi). All terms share the sign of x, so
// there is no cancellation and a fixed 32 guard bits are used.
BigFloat bigfloat_erfi(const BigFloat& xb, std::uint64_t p) {
    const std::uint64_t bits = result_bits(p, {&xb});
    const Arg x(xb);
    // erfi maps NaN, signed zeros and infinities to themselves, so the argument is returned at the
    // result precision.
    if (mpfr_nan_p(x) || mpfr_inf_p(x) || mpfr_zero_p(x)) return mpfr_to_bigfloat(x, bits);
    const std::uint64_t wp = bits + 32;
    MpfrNum t(wp), s(wp), x2(wp);
    mpfr_set(t, x, MPFR_RNDN);
    mpfr_set(s, x, MPFR_RNDN);
    mpfr_sqr(x2, x, MPFR_RNDN);
    const double x2d = mpfr_get_d(x2, MPFR_RNDN);
    bool converged = false;
    for (unsigned long n = 1; !converged && n < kSeriesStepCap; ++n) {
        check_wall_clock();
        // t = t x^2 (2n - 1) / (n (2n + 1))
        mpfr_mul(t, t, x2, MPFR_RNDN);
        mpfr_mul_ui(t, t, 2 * n - 1, MPFR_RNDN);
        mpfr_div_ui(t, t, n, MPFR_RNDN);
        mpfr_div_ui(t, t, 2 * n + 1, MPFR_RNDN);
        mpfr_add(s, s, t, MPFR_RNDN);
        // The term ratio is below x^2 / n, so the terms shrink once n passes x^2: for x = 3 the
        // test can succeed from n = 10.
        converged = static_cast<double>(n) > x2d && negligible(t, s, wp);
    }
    if (!converged) return nan_at(bits);
    mpfr_const_pi(t, MPFR_RNDN);
    // Yields 1 / sqrt(pi) directly; the doubling comes last as an exact shift.
    mpfr_rec_sqrt(t, t, MPFR_RNDN);
    mpfr_mul(s, s, t, MPFR_RNDN);
    mpfr_mul_2ui(s, s, 1, MPFR_RNDN);
    return mpfr_to_bigfloat(s, bits);
}

// Handles integer orders s = m. The order is checked before z, so a bad order throws even when z
// is NaN. After that come inversion for z < -1, closed forms at 0, 1 and -1, and the power series
// for |z| < 1.
BigFloat bigfloat_polylog(const BigFloat& sb, const BigFloat& zb, std::uint64_t p) {
    const std::uint64_t bits = result_bits(p, {&sb, &zb});
    const Arg s(sb);
    if (mpfr_nan_p(s)) return nan_at(bits);
    // An infinite order is not an integer for MPFR and ends here too.
    if (!mpfr_integer_p(s)) throw Error(kErrUnsupported, "Polylog order must be an integer");
    if (mpfr_cmpabs_ui(s, static_cast<unsigned long>(kMaxSeriesOrder)) > 0)
        throw Error(kErrLimit, "Polylog order exceeds maximum " + std::to_string(kMaxSeriesOrder));
    const long m = mpfr_get_si(s, MPFR_RNDN);
    const Arg z(zb);
    if (!mpfr_nan_p(z) && mpfr_cmp_si(z, -1) < 0 && m >= 1 && m <= 3 && !mpfr_inf_p(z)) {
        // Real z < -1: the inversion formulas, with L = log(-z) and Li_m(1/z) from the series.
        const std::uint64_t wp = bits + 32;
        MpfrNum L(wp), r(wp), t(wp), pi2_6(wp);
        // L is |z| at this point, which is what the m = 1 formula needs; its logarithm is taken
        // only after that case.
        mpfr_neg(L, z, MPFR_RNDN);
        if (m == 1) {
            mpfr_log1p(r, L, MPFR_RNDN);  // -log(1 - z) = -log(1 + |z|)
            mpfr_neg(r, r, MPFR_RNDN);
            return mpfr_to_bigfloat(r, bits);
        }
        mpfr_log(L, L, MPFR_RNDN);
        MpfrNum inv(wp);
        mpfr_ui_div(inv, 1, z, MPFR_RNDN);
        // 1 / z is no longer below -1, so the inner call cannot enter this branch and the
        // recursion is one level deep. Asking for wp bits keeps the guard bits for the sums that
        // follow.
        const BigFloat li_inv = bigfloat_polylog(sb, mpfr_to_bigfloat(inv, wp), wp);
        bigfloat_to_mpfr(r, li_inv);
        mpfr_const_pi(pi2_6, MPFR_RNDN);
        mpfr_sqr(pi2_6, pi2_6, MPFR_RNDN);
        mpfr_div_ui(pi2_6, pi2_6, 6, MPFR_RNDN);
        if (m == 2) {
            // Li2(z) = -pi^2/6 - L^2/2 - Li2(1/z)
            mpfr_sqr(t, L, MPFR_RNDN);
            mpfr_div_2ui(t, t, 1, MPFR_RNDN);
            mpfr_add(r, r, t, MPFR_RNDN);
            mpfr_add(r, r, pi2_6, MPFR_RNDN);
            // The three parts are added and negated together. For z = -2: Li2(-1/2) = -0.4484, L^2
            // / 2 = 0.2402 and pi^2 / 6 = 1.6449 add up to 1.4367, so Li2(-2) = -1.4367.
            mpfr_neg(r, r, MPFR_RNDN);
            return mpfr_to_bigfloat(r, bits);
        }
        // Li3(z) = Li3(1/z) - pi^2/6 L - L^3/6
        mpfr_mul(t, pi2_6, L, MPFR_RNDN);
        mpfr_sub(r, r, t, MPFR_RNDN);
        mpfr_pow_ui(t, L, 3, MPFR_RNDN);
        mpfr_div_ui(t, t, 6, MPFR_RNDN);
        mpfr_sub(r, r, t, MPFR_RNDN);
        return mpfr_to_bigfloat(r, bits);
    }
    // What remains with |z| > 1 is z above 1, an infinite z, or z < -1 with an order outside 1 to
    // 3.
    if (mpfr_nan_p(z) || mpfr_cmpabs_ui(z, 1) > 0) return nan_at(bits);
    if (mpfr_zero_p(z)) return si_at(bits, 0);
    const std::uint64_t wp = bits + 32;
    MpfrNum t(wp), u(wp), den(wp), term(wp), prev(wp);
    if (mpfr_cmp_ui(z, 1) == 0) {
        // Li_m(1) = zeta(m), divergent for m <= 1.
        if (m == 1) return inf_at(bits, 1);
        if (m < 1) return nan_at(bits);
        mpfr_zeta_ui(u, static_cast<unsigned long>(m), MPFR_RNDN);
        return mpfr_to_bigfloat(u, bits);
    }
    if (mpfr_cmp_si(z, -1) == 0) {
        // Li_m(-1) = -(1 - 2^(1 - m)) zeta(m); -log 2 for m = 1.
        if (m == 1) {
            mpfr_const_log2(u, MPFR_RNDN);
            mpfr_neg(u, u, MPFR_RNDN);
            return mpfr_to_bigfloat(u, bits);
        }
        mpfr_set_si(t, m, MPFR_RNDN);
        mpfr_zeta(u, t, MPFR_RNDN);
        // The power of two is exact, also for m <= 0. For m = 0 the factor is 1 - 2 = -1 and
        // zeta(0) = -1/2, so the result is -1/2.
        mpfr_set_si_2exp(t, 1, 1 - m, MPFR_RNDN);
        mpfr_ui_sub(t, 1, t, MPFR_RNDN);
        mpfr_mul(u, u, t, MPFR_RNDN);
        mpfr_neg(u, u, MPFR_RNDN);
        return mpfr_to_bigfloat(u, bits);
    }
    mpfr_set(t, z, MPFR_RNDN);
    mpfr_set(u, z, MPFR_RNDN);
    mpfr_set(prev, z, MPFR_RNDN);
    for (unsigned long i = 2; i < kSeriesStepCap; ++i) {
        check_wall_clock();
        mpfr_mul(t, t, z, MPFR_RNDN);
        mpfr_set_ui(den, i, MPFR_RNDN);
        // For negative m, den is a fraction and the division below multiplies by i^|m|.
        mpfr_pow_si(den, den, m, MPFR_RNDN);
        mpfr_div(term, t, den, MPFR_RNDN);
        mpfr_add(u, u, term, MPFR_RNDN);
        // With negative m the terms can rise first: for m = -3, z = 1/2 they run 0.5, 2, 3.375, 4,
        // 3.9. The comparison with prev keeps the loop from stopping on the way up.
        if (mpfr_cmpabs(term, prev) < 0 && negligible(term, u, wp)) return mpfr_to_bigfloat(u, bits);
        mpfr_set(prev, term, MPFR_RNDN);
    }
    // Reached when |z| is so close to 1 that the cap comes first. At z = 0.9999 and m = 0, 288
    // working bits would take about two million terms.
    return nan_at(bits);
}

// Integer orders go to mpfr_jn, which accepts either sign of x. Other orders use the series
// (x/2)^nu / Gamma(nu + 1) times a sum in (x/2)^2, which is real for x >= 0.
BigFloat bigfloat_bessel_j(const BigFloat& nub, const BigFloat& xb, std::uint64_t p) {
    const std::uint64_t bits = result_bits(p, {&nub, &xb});
    const Arg nu(nub);
    const Arg x(xb);
    if (mpfr_nan_p(nu) || mpfr_nan_p(x)) return nan_at(bits);
    // This limit also makes the conversion of an integer order to long exact.
    if (mpfr_cmpabs_ui(nu, static_cast<unsigned long>(kMaxSeriesOrder)) > 0)
        throw Error(kErrLimit, "BesselJ order exceeds maximum " + std::to_string(kMaxSeriesOrder));
    if (mpfr_integer_p(nu)) {
        check_argument_reduction(x, "BesselJ");
        MpfrNum r(bits);
        mpfr_jn(r, mpfr_get_si(nu, MPFR_RNDN), x, MPFR_RNDN);
        return mpfr_to_bigfloat(r, bits);
    }
    if (mpfr_sgn(x) < 0) return nan_at(bits);
    if (mpfr_inf_p(x)) return si_at(bits, 0);
    if (mpfr_zero_p(x)) {
        // nu cannot be 0 here because integers have already returned. For nu = -1.5, Gamma(-0.5)
        // is negative and the limit is -infinity.
        if (mpfr_sgn(nu) > 0) return si_at(bits, 0);
        // x^nu / Gamma(nu + 1) grows without bound; its sign is that of Gamma(nu + 1).
        MpfrNum g(64);
        mpfr_add_ui(g, nu, 1, MPFR_RNDN);
        mpfr_gamma(g, g, MPFR_RNDN);
        return inf_at(bits, mpfr_sgn(g));
    }
    const double xd = x.to_double();
    // x is positive and finite here, so no absolute value is needed. The terms can reach the scale
    // of e^x while J stays small, which the guard bits make up for.
    const std::uint64_t guard = guard_bits(kLog2E * xd);
    if (guard == 0) return nan_at(bits);
    const std::uint64_t wp = bits + guard;
    MpfrNum h(wp), h2(wp), a(wp), s(wp), t(wp);
    mpfr_div_2ui(h, x, 1, MPFR_RNDN);
    mpfr_sqr(h2, h, MPFR_RNDN);
    // Builds the leading term (x/2)^nu / Gamma(nu + 1); the loop derives the later terms from it
    // without calling Gamma again.
    mpfr_pow(a, h, nu, MPFR_RNDN);
    mpfr_add_ui(t, nu, 1, MPFR_RNDN);
    mpfr_gamma(t, t, MPFR_RNDN);
    mpfr_div(a, a, t, MPFR_RNDN);
    mpfr_set(s, a, MPFR_RNDN);
    const double hd = xd / 2;
    for (unsigned long i = 1; i < kSeriesStepCap; ++i) {
        check_wall_clock();
        // a = -a h^2 / (i (nu + i))
        mpfr_mul(a, a, h2, MPFR_RNDN);
        mpfr_div_ui(a, a, i, MPFR_RNDN);
        // nu is not an integer, so nu + i does not become zero at a whole step.
        mpfr_add_ui(t, nu, i, MPFR_RNDN);
        mpfr_div(a, a, t, MPFR_RNDN);
        mpfr_neg(a, a, MPFR_RNDN);
        mpfr_add(s, s, a, MPFR_RNDN);
        if (static_cast<double>(i) > hd && negligible(a, s, wp)) return mpfr_to_bigfloat(s, bits);
    }
    return nan_at(bits);
}

// Tries the cases in a fixed order: poles of c, terminating series for any finite z, z > 1 as NaN,
// Gauss's formula at z = 1, Pfaff's transformation for z < 0, and the plain series for the rest.
// Later branches rely on the earlier ones having returned.
BigFloat bigfloat_hypergeometric_2f1(const BigFloat& ab, const BigFloat& bb, const BigFloat& cb, const BigFloat& zb,
                                     std::uint64_t p) {
    const std::uint64_t bits = result_bits(p, {&ab, &bb, &cb, &zb});
    const Arg a(ab), b(bb), c(cb), z(zb);
    if (mpfr_nan_p(a) || mpfr_nan_p(b) || mpfr_nan_p(c) || mpfr_nan_p(z) || mpfr_inf_p(z)) return nan_at(bits);
    const std::uint64_t wp = bits + 32;
    MpfrNum r(wp);
    unsigned long degree = 0;
    const unsigned long da = terminating_degree(a), db = terminating_degree(b);
    // terminating_degree gives 0 for a zero parameter, which ends the series at once, so that case
    // is recognised separately.
    const bool a_ends = da != 0 || mpfr_zero_p(a), b_ends = db != 0 || mpfr_zero_p(b);
    // The first vanishing factor ends the series: a = -2 and b = -5 give degree 2.
    if (a_ends && b_ends) degree = std::min(da, db);
    else if (a_ends) degree = da;
    else if (b_ends) degree = db;
    const bool ends = a_ends || b_ends;
    // A pole c = 0, -1, ... that the series reaches before it ends.
    if (mpfr_integer_p(c) && mpfr_sgn(c) <= 0) {
        const unsigned long dc = terminating_degree(c);
        // With c = -3 the factor c + i vanishes at i = 3, so degree 3 still ends in time but
        // degree 4 does not. A c below -kMaxSeriesOrder lies beyond every accepted degree, and the
        // explicit comparison keeps its dc of 0 from being read as c = 0.
        if (!ends || (mpfr_cmp_si(c, -kMaxSeriesOrder) >= 0 && dc < degree)) return nan_at(bits);
    }
    if (ends) {
        // With a nonzero term count sum_2f1 returns true on every path, so its result needs no
        // test.
        sum_2f1(r, a, b, c, z, wp, degree + 1);
        return mpfr_to_bigfloat(r, bits);
    }
    if (mpfr_cmp_ui(z, 1) > 0) return nan_at(bits);
    if (mpfr_cmp_ui(z, 1) == 0) {
        // Gauss: Gamma(c) Gamma(c - a - b) / (Gamma(c - a) Gamma(c - b)), convergent for c - a - b > 0.
        MpfrNum e(wp), g(wp), t(wp);
        mpfr_sub(e, c, a, MPFR_RNDN);
        mpfr_sub(e, e, b, MPFR_RNDN);
        // At z = 1 the series diverges unless c - a - b is positive.
        if (mpfr_sgn(e) <= 0) return nan_at(bits);
        for (mpfr_srcptr v : {c.v.get(), a.v.get(), b.v.get()}) check_argument_reduction(v, "Hypergeometric2F1");
        mpfr_gamma(r, c, MPFR_RNDN);
        mpfr_gamma(g, e, MPFR_RNDN);
        mpfr_mul(r, r, g, MPFR_RNDN);
        mpfr_sub(t, c, a, MPFR_RNDN);
        mpfr_gamma(g, t, MPFR_RNDN);
        mpfr_div(r, r, g, MPFR_RNDN);
        mpfr_sub(t, c, b, MPFR_RNDN);
        mpfr_gamma(g, t, MPFR_RNDN);
        mpfr_div(r, r, g, MPFR_RNDN);
        return mpfr_to_bigfloat(r, bits);
    }
    if (mpfr_sgn(z) < 0) {
        // Pfaff: (1 - z)^(-a) 2F1(a, c - b; c; z / (z - 1)), argument in (0, 1).
        MpfrNum cb2(wp), w(wp), t(wp);
        mpfr_sub(cb2, c, b, MPFR_RNDN);
        mpfr_sub_ui(t, z, 1, MPFR_RNDN);
        // For z = -3 the new argument is -3 / -4 = 0.75.
        mpfr_div(w, z, t, MPFR_RNDN);
        // c - b may itself be zero or a negative integer, and then the transformed series is a
        // finite sum of dcb + 1 terms.
        const unsigned long dcb = terminating_degree(cb2);
        const bool cb_ends = dcb != 0 || mpfr_zero_p(cb2);
        if (!sum_2f1(r, a, cb2, c, w, wp, cb_ends ? dcb + 1 : 0)) return nan_at(bits);
        mpfr_ui_sub(t, 1, z, MPFR_RNDN);
        mpfr_neg(w, a, MPFR_RNDN);
        // 1 - z is above 1 here, so the power is real for any finite a.
        mpfr_pow(t, t, w, MPFR_RNDN);
        mpfr_mul(r, r, t, MPFR_RNDN);
        return mpfr_to_bigfloat(r, bits);
    }
    // Here 0 <= z < 1 and neither a nor b ends the series. A z too close to 1 reaches the step cap
    // and gives NaN.
    if (!sum_2f1(r, a, b, c, z, wp, 0)) return nan_at(bits);
    return mpfr_to_bigfloat(r, bits);
}

}  // namespace orvanel
