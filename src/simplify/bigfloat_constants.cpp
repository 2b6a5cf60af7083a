/*
 * Computes Gamma at rational points and zeta at integers to a chosen number of bits.
 * bigfloat_gamma_rational splits its argument into an integer shift and a fraction, gets Gamma of
 * the fraction from mpfr_gamma_fraction, and applies the shift through exact integer products.
 * mpfr_gamma_fraction picks a method by the reduced denominator: a closed form, an
 * arithmetic-geometric mean, a series summed by binary splitting, or MPFR's own Gamma. Zeta is
 * split by the sign, parity and size of n. Intermediate values carry guard bits, and the last
 * operation rounds into the result.
 */
#include "simplify/bigfloat_constants.h"

#include <gmpxx.h>

#include <cmath>
#include <numeric>

#include "kernel/wall_clock.h"
#include "simplify/bernoulli.h"
#include "simplify/bigfloat_mpfr.h"
#include "simplify/zeta_enclosure.h"

namespace orvanel {
namespace {

std::uint64_t effective_bits(std::uint64_t bits) { return bits == 0 ? BigFloat::kDefaultPrecision : bits; }

// Gamma(1/3) = (2^(4/3) pi^2 / (3^(1/4) AGM(1, (sqrt 6 + sqrt 2) / 4)))^(1/3).
void gamma_one_third(mpfr_ptr out) {
    // The 32 extra bits absorb the rounding of each step, so that the final cube root is the one
    // rounding at out's own precision.
    const mpfr_prec_t w = mpfr_get_prec(out) + 32;
    MpfrNum k(w), t(w), pi(w);
    mpfr_sqrt_ui(k, 6, MPFR_RNDN);
    mpfr_sqrt_ui(t, 2, MPFR_RNDN);
    mpfr_add(k, k, t, MPFR_RNDN);
    mpfr_div_2ui(k, k, 2, MPFR_RNDN);
    mpfr_set_ui(t, 1, MPFR_RNDN);
    mpfr_agm(k, t, k, MPFR_RNDN);
    mpfr_set_ui(t, 3, MPFR_RNDN);
    mpfr_rootn_ui(t, t, 4, MPFR_RNDN);
    mpfr_mul(k, k, t, MPFR_RNDN);  // 3^(1/4) AGM
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_sqr(pi, pi, MPFR_RNDN);
    // 16 = 2^4, so its cube root is 2^(4/3) without a general power.
    mpfr_set_ui(t, 16, MPFR_RNDN);
    mpfr_cbrt(t, t, MPFR_RNDN);  // 2^(4/3)
    mpfr_mul(t, t, pi, MPFR_RNDN);
    mpfr_div(t, t, k, MPFR_RNDN);
    mpfr_cbrt(out, t, MPFR_RNDN);
}

// Gamma(1/4) = sqrt((2 pi)^(3/2) / AGM(1, sqrt 2)).
void gamma_one_quarter(mpfr_ptr out) {
    const mpfr_prec_t w = mpfr_get_prec(out) + 32;
    MpfrNum a(w), t(w);
    mpfr_sqrt_ui(a, 2, MPFR_RNDN);
    mpfr_set_ui(t, 1, MPFR_RNDN);
    mpfr_agm(a, t, a, MPFR_RNDN);
    mpfr_const_pi(t, MPFR_RNDN);
    mpfr_mul_2ui(t, t, 1, MPFR_RNDN);
    // Cubing before the square root gives (2 pi)^(3/2); the result is still divided by the AGM
    // before the outer root is taken.
    mpfr_pow_ui(t, t, 3, MPFR_RNDN);
    mpfr_sqrt(t, t, MPFR_RNDN);
    mpfr_div(t, t, a, MPFR_RNDN);
    mpfr_sqrt(out, t, MPFR_RNDN);
}

// Terms j in [l, r) of prod_j (N b) / (a + j b): P, Q the products, T / Q the
// sum over k of the products of the first k terms.
void split(std::uint64_t l, std::uint64_t r, const mpz_class& nb, std::uint64_t a, std::uint64_t b, mpz_class& p,
           mpz_class& q, mpz_class& t) {
    // The range must hold at least one term: with l == r the midpoint equals l and the recursion
    // would not end.
    if (r - l == 1) {
        p = nb;
        q = mpz_class(static_cast<unsigned long>(b)) * static_cast<unsigned long>(l) + static_cast<unsigned long>(a);
        t = nb;
        return;
    }
    // Polling at spans divisible by 64 keeps the clock check out of most of the small nodes.
    if ((r - l) % 64 == 0) check_wall_clock();
    const std::uint64_t m = l + (r - l) / 2;
    mpz_class p2, q2, t2;
    // The left half goes straight into the caller's outputs and the right half into temporaries. T
    // becomes T_left Q_right + P_left T_right, so t must be updated while p still holds the left
    // product. For l = 1, r = 3 this gives T = nb (a + 2b) + nb^2 and Q = (a + b)(a + 2b).
    split(l, m, nb, a, b, p, q, t);
    split(m, r, nb, a, b, p2, q2, t2);
    t *= q2;
    mpz_addmul(t.get_mpz_t(), p.get_mpz_t(), t2.get_mpz_t());
    p *= p2;
    q *= q2;
}

// Gamma(a / b), 0 < a < b, by Gamma(x) = N^x e^-N sum_k N^k / (x (x+1) ... (x+k))
// plus the tail Gamma(x, N) < N^(x-1) e^-N, which N = w log 2 + 16 makes negligible.
void gamma_series(mpfr_ptr out, std::uint64_t a, std::uint64_t b) {
    const mpfr_prec_t w = mpfr_get_prec(out) + 64;
    // With a 256-bit out, w = 320 and N = ceil(221.8) + 16 = 238. The added 16 puts e^-N below
    // 2^-w by a further factor e^-16.
    const double n_real = std::ceil(static_cast<double>(w) * std::log(2.0)) + 16;
    const auto n = static_cast<std::uint64_t>(n_real);
    const double x = static_cast<double>(a) / static_cast<double>(b);
    // Terms past K: below N^(K+1) / (x (K+1)!) / (1 - N / (K+2)); with the
    // prefactor N e^-N they must fall below 2^-w.
    std::uint64_t k = 2 * n;
    // Natural log of the bound on the dropped terms. It needs kk + 2 > N for the last logarithm,
    // which starting k at 2N ensures.
    const auto tail_log = [&](double kk) {
        return (kk + 2) * std::log(n_real) - std::lgamma(kk + 2) - std::log(x) + std::log(kk + 2) -
               std::log(kk + 2 - n_real) - n_real;
    };
    while (tail_log(static_cast<double>(k)) > -static_cast<double>(w) * std::log(2.0) - 8) k += k / 8 + 1;
    mpz_class p, q, t;
    // The factor 1 / x = b / a is taken out of the sum, leaving ratios N / (x + j) = N b / (a + j
    // b) from j = 1. Adding q to t below restores the leading term 1.
    split(1, k + 1, mpz_class(static_cast<unsigned long>(n)) * static_cast<unsigned long>(b), a, b, p, q, t);
    MpfrNum s(w), e(w), qq(w);
    t += q;
    mpfr_set_z(s, t.get_mpz_t(), MPFR_RNDN);
    mpfr_set_z(qq, q.get_mpz_t(), MPFR_RNDN);
    mpfr_div(s, s, qq, MPFR_RNDN);  // 1 + T / Q
    // N^x e^-N (b / a) S.
    mpfr_log_ui(e, static_cast<unsigned long>(n), MPFR_RNDN);
    // The exponent (a / b) log N - N is built first, so one exponential covers both N^x and e^-N.
    mpfr_mul_ui(e, e, static_cast<unsigned long>(a), MPFR_RNDN);
    mpfr_div_ui(e, e, static_cast<unsigned long>(b), MPFR_RNDN);
    mpfr_sub_ui(e, e, static_cast<unsigned long>(n), MPFR_RNDN);
    mpfr_exp(e, e, MPFR_RNDN);
    mpfr_mul(s, s, e, MPFR_RNDN);
    mpfr_mul_ui(s, s, static_cast<unsigned long>(b), MPFR_RNDN);
    mpfr_div_ui(out, s, static_cast<unsigned long>(a), MPFR_RNDN);
}

// prod over j in [l, r) of (a + j b), as a balanced product tree.
mpz_class linear_product(std::uint64_t a, std::uint64_t b, long l, long r) {
    // Short ranges are multiplied directly, and an empty one gives 1. Since j is signed, a range
    // below zero yields factors a - |j| b.
    if (r - l <= 16) {
        mpz_class p = 1;
        for (long j = l; j < r; ++j) p *= mpz_class(static_cast<unsigned long>(b)) * j + static_cast<unsigned long>(a);
        return p;
    }
    // Halving keeps the two operands similar in size, where GMP's fast multiplication pays off.
    const long m = l + (r - l) / 2;
    return linear_product(a, b, l, m) * linear_product(a, b, m, r);
}

}  // namespace

void mpfr_gamma_fraction(mpfr_ptr out, std::uint64_t num, std::uint64_t den) {
    // The dispatch below looks at the denominator alone, so the fraction must be in lowest terms:
    // 2/4 has to arrive as 1/2 and 2/6 as 1/3.
    const std::uint64_t g = std::gcd(num, den);
    const std::uint64_t a = num / g, b = den / g;
    const mpfr_prec_t w = mpfr_get_prec(out) + 32;
    if (a == b) {
        mpfr_set_ui(out, 1, MPFR_RNDN);
        return;
    }
    if (b == 2) {  // sqrt(pi)
        MpfrNum t(w);
        mpfr_const_pi(t, MPFR_RNDN);
        mpfr_sqrt(out, t, MPFR_RNDN);
        return;
    }
    if (b == 3 || b == 6) {
        MpfrNum g3(w), t(w);
        gamma_one_third(g3);
        if (b == 3 && a == 1) {
            mpfr_set(out, g3, MPFR_RNDN);
            return;
        }
        if (b == 3) {  // Gamma(2/3) = 2 pi / (sqrt 3 Gamma(1/3))
            mpfr_const_pi(t, MPFR_RNDN);
            mpfr_mul_2ui(t, t, 1, MPFR_RNDN);
            mpfr_div(t, t, g3, MPFR_RNDN);
            // g3 has already been divided out, so it is reused for sqrt 3.
            mpfr_sqrt_ui(g3, 3, MPFR_RNDN);
            mpfr_div(out, t, g3, MPFR_RNDN);
            return;
        }
        // Gamma(1/6) = 2^(-1/3) sqrt(3 / pi) Gamma(1/3)^2 by duplication;
        // Gamma(5/6) = 2 pi / Gamma(1/6) by reflection.
        MpfrNum s(w);
        // In lowest terms a sixth has a = 1 or 5. t keeps pi through this block because the
        // reflection for 5/6 needs it again.
        mpfr_sqr(g3, g3, MPFR_RNDN);
        mpfr_const_pi(t, MPFR_RNDN);
        mpfr_ui_div(s, 3, t, MPFR_RNDN);
        mpfr_sqrt(s, s, MPFR_RNDN);
        mpfr_mul(g3, g3, s, MPFR_RNDN);
        mpfr_set_ui(s, 2, MPFR_RNDN);
        mpfr_cbrt(s, s, MPFR_RNDN);
        mpfr_div(g3, g3, s, MPFR_RNDN);  // Gamma(1/6)
        if (a == 1) {
            mpfr_set(out, g3, MPFR_RNDN);
            return;
        }
        mpfr_mul_2ui(t, t, 1, MPFR_RNDN);
        mpfr_div(out, t, g3, MPFR_RNDN);
        return;
    }
    if (b == 4) {
        MpfrNum g4(w), t(w);
        gamma_one_quarter(g4);
        if (a == 1) {
            mpfr_set(out, g4, MPFR_RNDN);
            return;
        }
        // Gamma(3/4) = pi sqrt 2 / Gamma(1/4).
        mpfr_const_pi(t, MPFR_RNDN);
        // Dividing by g4 first frees it to hold sqrt 2.
        mpfr_div(t, t, g4, MPFR_RNDN);
        mpfr_sqrt_ui(g4, 2, MPFR_RNDN);
        mpfr_mul(out, t, g4, MPFR_RNDN);
        return;
    }
    if (b <= kGammaSeriesMaxDenominator) {
        gamma_series(out, a, b);
        return;
    }
    MpfrNum x(w);
    mpfr_set_ui(x, static_cast<unsigned long>(a), MPFR_RNDN);
    mpfr_div_ui(x, x, static_cast<unsigned long>(b), MPFR_RNDN);
    mpfr_gamma(out, x, MPFR_RNDN);
}

BigFloat bigfloat_gamma_rational(const Rational& x, std::uint64_t bits) {
    bits = effective_bits(bits);
    BigFloat out(static_cast<std::size_t>(bits));
    mpfr_ptr r = out.mpfr_value();
    const mpz_class& num = x.num();
    const mpz_class& den = x.den();
    // x = n + f with f = a / b in (0, 1].
    mpz_class n, a;
    // Rounding the quotient up and then moving one unit keeps the fraction above zero. For 7/3 the
    // quotient is 3 with remainder -2, giving n = 2 and a = 1; for -5/3 it is -1 with remainder
    // -2, giving n = -2 and a = 1.
    mpz_cdiv_qr(n.get_mpz_t(), a.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());  // num = n den + a, a <= 0
    n -= 1;
    a += den;  // a in (0, den]
    const bool exact_integer = den == 1;
    const bool small = mpz_cmpabs_ui(n.get_mpz_t(), kGammaMaxShift) <= 0 && den <= kGammaSeriesMaxDenominator;
    if (exact_integer || !small) {
        MpfrNum v(bits + 64);
        mpfr_set_z(v, num.get_mpz_t(), MPFR_RNDN);
        mpfr_div_z(v, v, den.get_mpz_t(), MPFR_RNDN);
        if (!exact_integer) check_mpfr_gamma_cost(bits);
        if (mpfr_sgn(v) < 0) check_argument_reduction(v, "Gamma");
        mpfr_gamma(r, v, MPFR_RNDN);
        return out;
    }
    // The limits tested in `small` make these narrowing conversions exact.
    const std::uint64_t b = den.get_ui(), af = a.get_ui();
    const long shift = n.get_si();
    const mpfr_prec_t w = static_cast<mpfr_prec_t>(bits) + 32;
    MpfrNum g(w);
    mpfr_gamma_fraction(g, af, b);
    if (shift != 0) {
        // Gamma(f + m) = Gamma(f) prod_(j<m) (f + j); Gamma(f - m) = Gamma(f) / prod_(1<=j<=m) (f - j).
        const long m = shift > 0 ? shift : -shift;
        // For 7/3 the product is 1 * 4 = 4 and the scale 3^2 = 9, so Gamma(7/3) = Gamma(1/3) * 4 /
        // 9. For -5/3 it is (-5)(-2) = 10, so the result is Gamma(1/3) * 9 / 10.
        const mpz_class prod = shift > 0 ? linear_product(af, b, 0, m) : linear_product(af, b, -m, 0);
        mpz_class scale;
        mpz_ui_pow_ui(scale.get_mpz_t(), static_cast<unsigned long>(b), static_cast<unsigned long>(m));
        if (shift > 0) {
            mpfr_mul_z(g, g, prod.get_mpz_t(), MPFR_RNDN);
            mpfr_div_z(g, g, scale.get_mpz_t(), MPFR_RNDN);
        } else {
            mpfr_mul_z(g, g, scale.get_mpz_t(), MPFR_RNDN);
            mpfr_div_z(g, g, prod.get_mpz_t(), MPFR_RNDN);
        }
    }
    mpfr_set(r, g, MPFR_RNDN);
    return out;
}

BigFloat bigfloat_zeta_integer(std::int64_t n, std::uint64_t bits) {
    bits = effective_bits(bits);
    BigFloat out(static_cast<std::size_t>(bits));
    if (n >= 0) {
        check_mpfr_zeta_cost(true, false, bits);
        mpfr_zeta_ui(out.mpfr_value(), static_cast<unsigned long>(n), MPFR_RNDN);
    } else if (n % 2 == 0) {
        mpfr_set_zero(out.mpfr_value(), 1);  // the trivial zeros -2, -4, ...
    } else if (n >= -(kMaxBernoulliIndex - 1)) {
        // zeta(-m) = -B_(m+1) / (m + 1), exact.
        const auto m = static_cast<std::int32_t>(-n);
        // For n = -1, m = 1 and B_2 = 1/6, so z = -1/12.
        const Rational z = -bernoulli_number(m + 1) / Rational(m + 1);
        MpfrNum d(64);
        // The precision follows the bit length of the integer, so the conversion below loses
        // nothing.
        mpfr_set_prec(d, static_cast<mpfr_prec_t>(mpz_sizeinbase(z.den().get_mpz_t(), 2) + 2));
        mpfr_set_z(d, z.den().get_mpz_t(), MPFR_RNDN);
        // Numerator and denominator exact, the quotient rounded once.
        MpfrNum q(static_cast<mpfr_prec_t>(mpz_sizeinbase(z.num().get_mpz_t(), 2) + 2));
        mpfr_set_z(q, z.num().get_mpz_t(), MPFR_RNDN);
        mpfr_div(out.mpfr_value(), q, d, MPFR_RNDN);
    } else {
        check_mpfr_zeta_cost(false, true, bits);
        MpfrNum s(64);
        // 64 bits hold every value of n exactly.
        mpfr_set_si(s, static_cast<long>(n), MPFR_RNDN);
        mpfr_zeta(out.mpfr_value(), s, MPFR_RNDN);
    }
    return out;
}

}  // namespace orvanel
