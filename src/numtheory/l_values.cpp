#include "numtheory/l_values.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "numtheory/dirichlet_characters.h"
#include "numtheory/periodic_l_series.h"
#include "simplify/bernoulli.h"
#include "simplify/bigfloat_mpfr.h"

namespace orvanel {
namespace {

// out = x^-s = exp(-s log x) for x > 0, at out's precision.
void power_minus_s(mpfr_ptr out, mpfr_srcptr x, mpfr_srcptr s) {
    mpfr_log(out, x, MPFR_RNDN);
    mpfr_mul(out, out, s, MPFR_RNDN);
    mpfr_neg(out, out, MPFR_RNDN);
    mpfr_exp(out, out, MPFR_RNDN);
}

// zeta(s, x) for 0 < x <= 1 and s != 1 by Euler-Maclaurin:
// sum_{k<N} (x+k)^-s + (x+N)^(1-s)/(s-1) + (x+N)^-s/2
//   + sum_{j=1..M} B_2j/(2j)! (s)_(2j-1) (x+N)^(-s-2j+1).
// N and M about 0.35 * precision + |s| make the last term of size 2^-precision.
void hurwitz_zeta(mpfr_ptr out, mpfr_srcptr s, mpfr_srcptr x, mpfr_prec_t prec) {
    const double sd = std::fabs(mpfr_get_d(s, MPFR_RNDN));
    const long n_terms = static_cast<long>(0.35 * static_cast<double>(prec) + sd) + 10;
    const long m_terms = n_terms;
    MpfrNum sum(prec), t(prec), y(prec), pw(prec), poch(prec), c(prec), tmp(prec);
    mpfr_set_zero(sum, 1);
    for (long k = 0; k < n_terms; ++k) {
        check_wall_clock();
        mpfr_add_si(y, x, k, MPFR_RNDN);
        power_minus_s(t, y, s);
        mpfr_add(sum, sum, t, MPFR_RNDN);
    }
    // y = x + N; pw = y^-s
    mpfr_add_si(y, x, n_terms, MPFR_RNDN);
    power_minus_s(pw, y, s);
    // y^(1-s)/(s-1) = y * y^-s / (s-1)
    mpfr_mul(t, pw, y, MPFR_RNDN);
    mpfr_sub_ui(tmp, s, 1, MPFR_RNDN);
    mpfr_div(t, t, tmp, MPFR_RNDN);
    mpfr_add(sum, sum, t, MPFR_RNDN);
    mpfr_div_ui(t, pw, 2, MPFR_RNDN);
    mpfr_add(sum, sum, t, MPFR_RNDN);
    // poch = (s)_(2j-1) * y^(-s-2j+1), updated by (s+2j-1)(s+2j)/y^2
    mpfr_div(poch, pw, y, MPFR_RNDN);
    mpfr_mul(poch, poch, s, MPFR_RNDN);  // j = 1: s * y^(-s-1)
    MpfrNum y2(prec);
    mpfr_sqr(y2, y, MPFR_RNDN);
    for (long j = 1; j <= m_terms; ++j) {
        check_wall_clock();
        // B_2j / (2j)!
        const Rational b = bernoulli_number(static_cast<std::int32_t>(2 * j));
        mpfr_set_z(c, b.num().get_mpz_t(), MPFR_RNDN);
        mpz_class den = b.den();
        mpz_class fact;
        mpz_fac_ui(fact.get_mpz_t(), static_cast<unsigned long>(2 * j));
        den *= fact;
        mpfr_div_z(c, c, den.get_mpz_t(), MPFR_RNDN);
        mpfr_mul(t, c, poch, MPFR_RNDN);
        mpfr_add(sum, sum, t, MPFR_RNDN);
        if (mpfr_zero_p(t) && mpfr_zero_p(poch)) break;  // s a non-positive integer: exact
        // next Pochhammer factor
        mpfr_add_si(tmp, s, 2 * j - 1, MPFR_RNDN);
        mpfr_mul(poch, poch, tmp, MPFR_RNDN);
        mpfr_add_si(tmp, s, 2 * j, MPFR_RNDN);
        mpfr_mul(poch, poch, tmp, MPFR_RNDN);
        mpfr_div(poch, poch, y2, MPFR_RNDN);
    }
    mpfr_set(out, sum, MPFR_RNDN);
}

// Most terms short_l_sum adds, and the most bits its table of powers holds.
constexpr std::uint64_t kMaxShortSumTerms = 131072;
constexpr double kMaxShortSumBits = 268435456.0;

// Rough cost, in multiplications, of periodic_l_series at s for modulus q:
// the direct part over 2q (an exponential, some 30 products, per prime), the
// moments over half the residues and half the K Taylor terms, and the K
// Hurwitz zeta values of about J + 40 products each.
double periodic_series_cost(double s, double q, double weight, double prec) {
    double K = 1;
    while (K * 2.32 < prec + std::log2(weight) + s * std::log2(K + 2.0) + 8.0) K += 1;
    const double J = prec / 9.06 + (s + K) / 6.28;
    return 60.0 * q / std::log(2.0 * q + 2.0) + 2.0 * q + q * K / 4.0 + K * (J + 40.0);
}

// out = sum_{n <= N} chi(n) n^-s at `prec` bits for the least N for which the
// rest, at most M (N+1)^-s (1 + (N+1)/(s-1)) with M = max |chi|, is below
// 2^-(prec+8) times n0^-s, n0 the first n with chi(n) != 0; false (out untouched) when s < 2, N would pass
// kMaxShortSumTerms, or the series would be cheaper. At large s this is the
// whole series: L = chi(1) to every printed digit once 2^-s is below 2^-prec.
template <class Coef>
bool short_l_sum(mpfr_ptr out, mpfr_srcptr s, std::uint32_t q, const std::vector<Coef>& chi, mpfr_prec_t prec) {
    if (mpfr_cmp_ui(s, 2) < 0) return false;
    const double sd = mpfr_get_d(s, MPFR_RNDD);
    double most = 1.0;
    for (const Coef& v : chi) most = std::max(most, l_coefficient_abs(v));
    // The sum is about chi(first) first^-s for the first n with chi(n) != 0:
    // the rest is bounded relative to that term, not to 1, or a series that
    // starts at n = 2 would be cut before its first term at large s.
    std::uint64_t first = 0;
    while (first < chi.size() && l_coefficient_zero(chi[first])) ++first;
    if (first == chi.size()) return false;
    ++first;
    // first^-s below the least positive number of the arithmetic would print as 0.
    if (sd * std::log2(static_cast<double>(first)) > -static_cast<double>(mpfr_get_emin()) - 64.0)
        throw Error(kErrLimit, "dirichlet_l: the value " + std::to_string(first) + "^-s is below 2^" +
                                   std::to_string(mpfr_get_emin()) + ", the least positive number of the arithmetic");
    const double goal = -static_cast<double>(prec) - 8.0 - std::log2(most) - sd * std::log2(static_cast<double>(first));
    const std::uint64_t cap = std::min<std::uint64_t>(
        kMaxShortSumTerms, static_cast<std::uint64_t>(kMaxShortSumBits / static_cast<double>(prec)));
    std::uint64_t terms = 0;
    for (std::uint64_t n = first; n <= cap && terms == 0; ++n) {
        const double next = static_cast<double>(n + 1);
        if (std::log2(1.0 + next / (sd - 1.0)) - sd * std::log2(next) < goal) terms = n;
    }
    if (terms == 0) return false;
    double weight = 1.0;
    for (const Coef& v : chi) weight += l_coefficient_abs(v);
    const double n = static_cast<double>(terms);
    if (terms > 64 && 30.0 * n / std::log(n) + n > periodic_series_cost(sd, q, weight, static_cast<double>(prec)))
        return false;
    periodic_direct_sum(out, s, q, chi, terms, prec);
    return true;
}

// The series of a q-periodic sequence at s > 0, s != 1.
template <class Coef>
void l_series_right(mpfr_ptr out, mpfr_srcptr s, std::uint32_t q, const std::vector<Coef>& chi, mpfr_prec_t prec) {
    if (short_l_sum(out, s, q, chi, prec)) return;
    MpfrNum v(prec + 4 + (64 - __builtin_clzll(q)));
    periodic_l_series(v, s, q, chi, mpfr_get_prec(v));
    mpfr_set(out, v, MPFR_RNDN);
}

// v *= prod over the primes p dividing q but not the conductor of
// (1 - chi*(p) p^-s): the Euler factors that the primitive character has and
// the character modulo q lacks.
void times_lost_euler_factors(mpfr_ptr v, mpfr_srcptr s, const PrimitiveRealCharacter& c) {
    const mpfr_prec_t prec = mpfr_get_prec(v);
    MpfrNum t(prec);
    for (std::uint32_t p : c.lost_primes) {
        const std::int32_t sign = c.value(p);
        if (sign == 0) continue;
        mpfr_set_ui(t, p, MPFR_RNDN);
        power_minus_s(t, t, s);
        mpfr_mul_si(t, t, sign, MPFR_RNDN);
        mpfr_ui_sub(t, 1, t, MPFR_RNDN);
        mpfr_mul(v, v, t, MPFR_RNDN);
    }
}

// Bits that hold 1 - s exactly (s < 0 of at most `prec` bits below its
// leading one or of exponent above -prec - 80): near s = 0 the pole of the
// series at 1 - s needs all of them.
mpfr_prec_t exact_one_minus_precision(mpfr_srcptr s, mpfr_prec_t prec) {
    return std::max(prec, mpfr_get_prec(s)) + 2 + std::max<mpfr_prec_t>(0, -mpfr_get_exp(s));
}

// v *= 2 Gamma(s') (2 pi)^-s' x^s', the factor the functional equations below
// share, with (2 pi)^-s' x^s' = exp(s' log(x / (2 pi))).
void times_reflection_factor(mpfr_ptr v, mpfr_srcptr s1, std::uint32_t x) {
    MpfrNum t(mpfr_get_prec(v));
    mpfr_gamma(t, s1, MPFR_RNDN);
    mpfr_mul(v, v, t, MPFR_RNDN);
    mpfr_mul_2ui(v, v, 1, MPFR_RNDN);
    mpfr_const_pi(t, MPFR_RNDN);
    mpfr_mul_2ui(t, t, 1, MPFR_RNDN);
    mpfr_ui_div(t, x, t, MPFR_RNDN);
    mpfr_log(t, t, MPFR_RNDN);
    mpfr_mul(t, t, s1, MPFR_RNDN);
    mpfr_exp(t, t, MPFR_RNDN);
    mpfr_mul(v, v, t, MPFR_RNDN);
}

// out = v, refused when v overflowed (a value far too long to print).
void set_printable_value(mpfr_ptr out, mpfr_srcptr v) {
    if (!mpfr_number_p(v))
        throw Error(kErrLimit, "dirichlet_l: value has more than " + std::to_string(kMaxPrintedIntegerDigits) +
                                   " integer digits");
    mpfr_set(out, v, MPFR_RNDN);
}

// L(s, chi) for s < 0 by the functional equation of the primitive character
// chi* of conductor f and parity d (0 even, 1 odd; a real character has root
// number 1): with s' = 1 - s,
//   L(s, chi*) = 2 Gamma(s') (2 pi)^-s' f^(s' - 1/2) cos(pi (s' - d) / 2) L(s', chi*),
// then the lost Euler factors. At the trivial zeros (s a negative integer of
// the parity of chi*, the even ones for zeta) the value is exactly 0.
void l_series_left(mpfr_ptr out, mpfr_srcptr s, const PrimitiveRealCharacter& c, mpfr_prec_t prec) {
    if (mpfr_integer_p(s)) {
        MpfrNum half(mpfr_get_prec(s) + 2);
        mpfr_div_2ui(half, s, 1, MPFR_RNDN);
        if ((mpfr_integer_p(half) != 0) != c.odd) {
            mpfr_set_zero(out, 1);
            return;
        }
    }
    MpfrNum s1(exact_one_minus_precision(s, prec)), v(prec), t(prec), u(mpfr_get_prec(s1));
    mpfr_ui_sub(s1, 1, s, MPFR_RNDN);
    l_series_right(v, s1, c.conductor, c.values, prec);
    // (2 pi)^-s' f^(s' - 1/2) = (2 pi)^-s' f^s' / sqrt(f)
    times_reflection_factor(v, s1, c.conductor);
    mpfr_set_ui(t, c.conductor, MPFR_RNDN);
    mpfr_sqrt(t, t, MPFR_RNDN);
    mpfr_div(v, v, t, MPFR_RNDN);
    mpfr_sub_ui(u, s1, c.odd ? 1 : 0, MPFR_RNDN);
    mpfr_div_2ui(u, u, 1, MPFR_RNDN);
    mpfr_cospi(t, u, MPFR_RNDN);
    mpfr_mul(v, v, t, MPFR_RNDN);
    times_lost_euler_factors(v, s, c);
    set_printable_value(out, v);
}

// L(s) of any q-periodic sequence for s < 0 by Hurwitz's formula for
// zeta(1 - s', a/q): with s' = 1 - s,
//   L(s) = 2 Gamma(s') (2 pi)^-s' q^(s' - 1) (cos(pi s'/2) L(s', C) + sin(pi s'/2) L(s', S)),
//   C(b) = sum_a chi(a) cos(2 pi a b / q),  S(b) = sum_a chi(a) sin(2 pi a b / q).
// The sums over a gather chi by the residue ab mod q first, exactly (below
// 2000 * 10^6 < 2^31 in absolute value); C(q - b) = C(b) and S(q - b) = -S(b).
void periodic_series_left(mpfr_ptr out, mpfr_srcptr s, std::uint32_t q, const std::vector<std::int32_t>& chi,
                          mpfr_prec_t prec_in) {
    double weight = 1.0;
    for (std::int32_t v : chi) weight += std::fabs(static_cast<double>(v));
    const mpfr_prec_t prec = prec_in + 8 + static_cast<mpfr_prec_t>(std::ceil(std::log2(weight)));
    const mpfr_prec_t s1_bits = exact_one_minus_precision(s, prec);
    const std::uint32_t half = q / 2;
    std::vector<BigFloat> cosine(half + 1, BigFloat(static_cast<std::size_t>(prec)));
    std::vector<BigFloat> sine(half + 1, BigFloat(static_cast<std::size_t>(prec)));
    MpfrNum t(prec), u(s1_bits), s1(s1_bits), v(prec), w(prec);
    for (std::uint32_t k = 0; k <= half; ++k) {
        mpfr_set_ui(t, 2 * k, MPFR_RNDN);
        mpfr_div_ui(t, t, q, MPFR_RNDN);
        mpfr_cospi(cosine[k].mpfr_value(), t, MPFR_RNDN);
        mpfr_sinpi(sine[k].mpfr_value(), t, MPFR_RNDN);
    }
    std::vector<BigFloat> C(q, BigFloat(static_cast<std::size_t>(prec))), S(q, BigFloat(static_cast<std::size_t>(prec)));
    std::vector<std::int64_t> gathered(q);
    bool odd_part = false;
    for (std::uint32_t b = 1; b <= q; ++b) {
        check_wall_clock();
        mpfr_ptr c = C[b - 1].mpfr_value(), sn = S[b - 1].mpfr_value();
        if (b > half && b < q) {
            mpfr_set(c, C[q - b - 1].mpfr_value(), MPFR_RNDN);
            mpfr_neg(sn, S[q - b - 1].mpfr_value(), MPFR_RNDN);
            continue;
        }
        std::fill(gathered.begin(), gathered.end(), 0);
        for (std::uint32_t a = 1; a <= q; ++a) gathered[std::uint64_t{a} * b % q] += chi[a - 1];
        mpfr_set_si(c, static_cast<long>(gathered[0]), MPFR_RNDN);
        mpfr_set_zero(sn, 1);
        for (std::uint32_t k = 1; k <= half; ++k) {
            const bool self = 2 * k == q;  // cos = -1, sin = 0
            const std::int64_t plus = self ? gathered[k] : gathered[k] + gathered[q - k];
            const std::int64_t minus = self ? 0 : gathered[k] - gathered[q - k];
            if (plus != 0) {
                mpfr_mul_si(t, cosine[k].mpfr_value(), static_cast<long>(plus), MPFR_RNDN);
                mpfr_add(c, c, t, MPFR_RNDN);
            }
            if (minus != 0) {
                mpfr_mul_si(t, sine[k].mpfr_value(), static_cast<long>(minus), MPFR_RNDN);
                mpfr_add(sn, sn, t, MPFR_RNDN);
            }
        }
        odd_part = odd_part || !mpfr_zero_p(sn);
    }
    mpfr_ui_sub(s1, 1, s, MPFR_RNDN);
    mpfr_div_2ui(u, s1, 1, MPFR_RNDN);
    l_series_right(v, s1, q, C, prec);
    mpfr_cospi(t, u, MPFR_RNDN);
    mpfr_mul(v, v, t, MPFR_RNDN);
    if (odd_part) {
        l_series_right(w, s1, q, S, prec);
        mpfr_sinpi(t, u, MPFR_RNDN);
        mpfr_mul(w, w, t, MPFR_RNDN);
        mpfr_add(v, v, w, MPFR_RNDN);
    }
    // 2 Gamma(s') (2 pi)^-s' q^(s' - 1) = 2 Gamma(s') (2 pi)^-s' q^s' / q
    times_reflection_factor(v, s1, q);
    mpfr_div_ui(v, v, q, MPFR_RNDN);
    set_printable_value(out, v);
}

// primitive_real_character, remembered for the last sequence of the thread
// (a printed value evaluates the same sequence at two precisions).
const std::optional<PrimitiveRealCharacter>& primitive_of(std::uint32_t q, const std::vector<std::int32_t>& chi) {
    thread_local std::vector<std::int32_t> last_chi;
    thread_local std::optional<PrimitiveRealCharacter> last;
    if (last_chi != chi) {
        last_chi.clear();  // stays empty should the analysis throw
        last = primitive_real_character(q, chi);
        last_chi = chi;
    }
    return last;
}

// L(0) = sum_a chi(a) zeta(0, a/q) = sum_a chi(a) (1/2 - a/q), exactly.
void l_series_at_zero(mpfr_ptr out, std::uint32_t q, const std::vector<std::int32_t>& chi) {
    mpz_class num = 0;  // 2q L(0) = sum_a chi(a) (q - 2a)
    for (std::uint32_t a = 1; a <= q; ++a)
        num += mpz_class(chi[a - 1]) * (static_cast<long>(q) - 2 * static_cast<long>(a));
    mpq_class v(num, mpz_class(2) * q);
    v.canonicalize();
    mpfr_set_q(out, v.get_mpq_t(), MPFR_RNDN);
}

}  // namespace

BigFloat riemann_zeta(const BigFloat& s, std::uint64_t precision) {
    if (mpfr_cmp_ui(s.mpfr_value(), 1) == 0) throw Error(kErrDomain, "riemann_zeta: pole at s = 1");
    BigFloat r(static_cast<std::size_t>(precision));
    if (mpfr_cmp_d(s.mpfr_value(), 0.5) >= 0 && mpfr_cmp_ui(s.mpfr_value(), precision) < 0)
        zeta_euler_maclaurin(r.mpfr_value(), s.mpfr_value(), static_cast<mpfr_prec_t>(precision));
    else
        mpfr_zeta(r.mpfr_value(), s.mpfr_value(), MPFR_RNDN);
    return r;
}

BigFloat dirichlet_l(const BigFloat& s_in, std::uint32_t q, const std::vector<std::int32_t>& chi,
                     std::uint64_t precision) {
    return dirichlet_l_by_route(s_in, q, chi, precision, LSeriesRoute::Best);
}

BigFloat dirichlet_l_by_route(const BigFloat& s_in, std::uint32_t q, const std::vector<std::int32_t>& chi,
                              std::uint64_t precision, LSeriesRoute route) {
    if (q == 0 || chi.size() != q)
        throw Error(kErrInvalidArgument,
                    "dirichlet_l: " + std::to_string(chi.size()) + " values for modulus " + std::to_string(q));
    if (q > kMaxLSeriesModulus)
        throw Error(kErrLimit, "dirichlet_l: modulus above " + std::to_string(kMaxLSeriesModulus));
    const bool at_one = mpfr_cmp_ui(s_in.mpfr_value(), 1) == 0;
    if (at_one) {
        std::int64_t total = 0;
        for (std::int32_t v : chi) total += v;
        if (total != 0) throw Error(kErrDomain, "dirichlet_l: pole at s = 1");
    }
    BigFloat result(static_cast<std::size_t>(precision));
    if (route == LSeriesRoute::Best && !at_one) {
        const auto wp = static_cast<mpfr_prec_t>(precision + 16 + 2 * (64 - __builtin_clzll(q)));
        // Below 2^-(wp + 80), |L(s) - L(0)| <= |s| max |L'| is below 2^-wp:
        // |L'| < 2^62 near 0 for values below 10^6 and moduli up to 2000.
        const int sign = mpfr_sgn(s_in.mpfr_value());
        if (sign == 0 || mpfr_get_exp(s_in.mpfr_value()) < -static_cast<mpfr_exp_t>(wp + 80)) {
            l_series_at_zero(result.mpfr_value(), q, chi);
            return result;
        }
        MpfrNum v(wp);
        const mpfr_srcptr s = s_in.mpfr_value();
        const std::optional<PrimitiveRealCharacter>& c = primitive_of(q, chi);
        if (sign > 0 && !c) {
            l_series_right(v, s, q, chi, wp);
        } else if (sign > 0) {
            // The primitive character's series is shorter (f <= q).
            l_series_right(v, s, c->conductor, c->values, wp);
            times_lost_euler_factors(v, s, *c);
        } else if (c) {
            l_series_left(v, s, *c, wp);
        } else {
            periodic_series_left(v, s, q, chi, wp);
        }
        mpfr_set(result.mpfr_value(), v, MPFR_RNDN);
        return result;
    }
    // Guard bits for the sum over residues and, for s < 0, for the growth of
    // the Euler-Maclaurin terms that cancel.
    const double sd = s_in.to_double();
    const double cancel = sd < 0 ? (1.0 - sd) * std::log2(0.35 * static_cast<double>(precision) - sd + 12.0) : 0.0;
    const auto prec = static_cast<mpfr_prec_t>(precision + 16 + 2 * (64 - __builtin_clzll(q)) +
                                               static_cast<std::uint64_t>(cancel));
    MpfrNum s(prec), x(prec), z(prec), sum(prec), t(prec);
    mpfr_set(s, s_in.mpfr_value(), MPFR_RNDN);
    mpfr_set_zero(sum, 1);
    for (std::uint32_t a = 1; a <= q; ++a) {
        const std::int32_t v = chi[a - 1];
        if (v == 0) continue;
        mpfr_set_ui(x, a, MPFR_RNDN);
        mpfr_div_ui(x, x, q, MPFR_RNDN);
        if (at_one) {
            mpfr_digamma(z, x, MPFR_RNDN);
            mpfr_neg(z, z, MPFR_RNDN);
        } else {
            hurwitz_zeta(z, s, x, prec);
        }
        mpfr_mul_si(z, z, v, MPFR_RNDN);
        mpfr_add(sum, sum, z, MPFR_RNDN);
    }
    // times q^-s
    mpfr_set_ui(t, q, MPFR_RNDN);
    power_minus_s(t, t, s);
    mpfr_mul(sum, sum, t, MPFR_RNDN);
    mpfr_set(result.mpfr_value(), sum, MPFR_RNDN);
    return result;
}

std::uint64_t integer_part_bits(const BigFloat& v, std::uint64_t precision, const char* who) {
    const mpfr_srcptr x = v.mpfr_value();
    // The values printed here are finite: an infinity is one that overflowed the
    // exponent range, far more digits than the bound.
    if (mpfr_inf_p(x))
        throw Error(kErrLimit, std::string(who) + ": value has more than " +
                                   std::to_string(kMaxPrintedIntegerDigits) + " integer digits");
    if (!mpfr_number_p(x) || mpfr_zero_p(x)) return 0;
    const mpfr_exp_t e = mpfr_get_exp(x);  // 2^(e-1) <= |v| < 2^e
    const double most = std::floor(static_cast<double>(precision) * 0.30102999566398120) - 1;
    // Integer digits of v are at most floor(e log10 2) + 1.
    const double digits = std::floor(static_cast<double>(e) * 0.30102999566398120) + 1;
    if (e <= 0 || digits < most) return 0;
    if (digits > static_cast<double>(kMaxPrintedIntegerDigits))
        throw Error(kErrLimit, std::string(who) + ": value has more than " +
                                   std::to_string(kMaxPrintedIntegerDigits) + " integer digits");
    return static_cast<std::uint64_t>(e) + 8;
}

std::string agreeing_digits_text(const BigFloat& a, const BigFloat& b, std::uint64_t precision, const char* who) {
    const auto most = static_cast<std::size_t>(std::floor(static_cast<double>(precision) * 0.30102999566398120)) - 1;
    // Both below 2^-precision: zero to the printed precision (the trivial
    // zeros of L-series come out as rounding noise of that size), unless the
    // two evaluations agree on at least half the digits: noise of the two
    // precisions does not, a small value such as L(300) = 2^-300 + ... does.
    const auto tiny = [&](const BigFloat& v) {
        return v.is_zero() || mpfr_get_exp(v.mpfr_value()) < -static_cast<mpfr_exp_t>(precision);
    };
    const bool both_tiny = tiny(a) && tiny(b);
    if (both_tiny && (a.is_zero() || b.is_zero())) return "0";
    const std::size_t fewest = both_tiny ? std::max<std::size_t>(1, most / 2) : 1;
    for (std::size_t d = most; d >= fewest; --d) {
        const std::string ta = a.to_string(d);
        // Fewer digits than the integer part has would pad it with zeros.
        const std::size_t shown = ta.size() - (ta[0] == '-' ? 1 : 0);
        if (ta.find('.') == std::string::npos && shown > d) break;
        if (ta == b.to_string(d)) return ta;
        if (d <= fewest) break;
    }
    if (both_tiny) return "0";
    throw Error(kErrDomain, std::string(who) + ": no correct digits");
}

}  // namespace orvanel
