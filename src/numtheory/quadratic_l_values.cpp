#include "numtheory/quadratic_l_values.h"

#include <cmath>

#include "factor/factor_integer.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "numtheory/arithmetic_functions.h"
#include "numtheory/binary_quadratic_forms.h"
#include "numtheory/quadratic_field.h"

namespace orvanel {
namespace {

int roots_of_unity(const mpz_class& D) { return D == -3 ? 6 : D == -4 ? 4 : 2; }

// prod over p | f of (1 - chi(p)/p), as num/den with den = rad(f).
void euler_factor(const mpz_class& D0, const mpz_class& f, mpz_class& num, mpz_class& den) {
    num = 1;
    den = 1;
    if (f == 1) return;
    for (const IntegerFactor& pf : factor_integer(f)) {
        num *= pf.prime - kronecker_symbol(D0, pf.prime);
        den *= pf.prime;
    }
}

// L(1, chi_D) for a fundamental D > 0 at working precision prec.
void real_l1(mpfr_ptr out, const mpz_class& D, mpfr_prec_t prec) {
    if (cmp(D, kMaxRealL1Discriminant) > 0)
        throw Error(kErrLimit, "quadratic_l1: discriminant above " + std::to_string(kMaxRealL1Discriminant));
    const std::int64_t d = D.get_si();
    // Terms stop once pi n^2/D passes prec*ln2 + 20 (both parts are then below 2^-prec).
    const auto n_max = static_cast<std::int64_t>(
        std::sqrt(static_cast<double>(d) * (static_cast<double>(prec) * 0.6931471805599453 + 20.0) / M_PI)) + 2;
    mpfr_t pi, sd, c, t, u, sum;
    for (mpfr_ptr v : {pi, sd, c, t, u, sum}) mpfr_init2(v, prec);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_set_si(sd, d, MPFR_RNDN);
    mpfr_sqrt(sd, sd, MPFR_RNDN);
    mpfr_div(c, pi, sd, MPFR_RNDN);
    mpfr_div(c, c, sd, MPFR_RNDN);  // c = pi / D
    mpfr_set_zero(sum, 1);
    for (std::int64_t n = 1; n <= n_max; ++n) {
        check_wall_clock();
        const int chi = kronecker_symbol(d, n);
        if (chi == 0) continue;
        // erfc(n sqrt(c)) / n
        mpfr_sqrt(t, c, MPFR_RNDN);
        mpfr_mul_si(t, t, n, MPFR_RNDN);
        mpfr_erfc(t, t, MPFR_RNDN);
        mpfr_div_si(t, t, n, MPFR_RNDN);
        // E1(c n^2) / sqrt(D) = -Ei(-c n^2) / sqrt(D)
        mpfr_mul_si(u, c, n, MPFR_RNDN);
        mpfr_mul_si(u, u, n, MPFR_RNDN);
        mpfr_neg(u, u, MPFR_RNDN);
        mpfr_eint(u, u, MPFR_RNDN);
        mpfr_div(u, u, sd, MPFR_RNDN);
        mpfr_sub(t, t, u, MPFR_RNDN);
        if (chi > 0) mpfr_add(sum, sum, t, MPFR_RNDN);
        else mpfr_sub(sum, sum, t, MPFR_RNDN);
    }
    mpfr_set(out, sum, MPFR_RNDN);
    for (mpfr_ptr v : {pi, sd, c, t, u, sum}) mpfr_clear(v);
}

}  // namespace

mpz_class analytic_class_number(const mpz_class& D) {
    const DiscriminantSplit s = fundamental_discriminant(D);
    if (sgn(D) > 0) throw Error(kErrUnsupported, "analytic_class_number: negative discriminant required");
    const mpz_class h0 = mpz_class(std::to_string(class_number_imag(QuadraticField(s.fundamental))));
    mpz_class num, den;
    euler_factor(s.fundamental, s.conductor, num, den);
    // h = h0 * f * num/den * w(D)/w(D0)
    mpz_class h = h0 * s.conductor * num * roots_of_unity(D);
    const mpz_class divisor = den * roots_of_unity(s.fundamental);
    if (!mpz_divisible_p(h.get_mpz_t(), divisor.get_mpz_t()))
        throw Error(kErrDomain, "analytic_class_number: internal check failed");
    h /= divisor;
    if (s.conductor != 1 && h != class_number_imag(QuadraticField(D)))
        throw Error(kErrDomain, "analytic_class_number: internal check failed");
    return h;
}

BigFloat quadratic_l1(const mpz_class& D, std::uint64_t precision) {
    const DiscriminantSplit s = fundamental_discriminant(D);
    const auto prec = static_cast<mpfr_prec_t>(precision + 32);
    BigFloat result(static_cast<std::size_t>(precision));
    mpfr_t l, t;
    mpfr_init2(l, prec);
    mpfr_init2(t, prec);
    if (sgn(s.fundamental) < 0) {
        const std::int64_t h = class_number_imag(QuadraticField(s.fundamental));
        mpfr_const_pi(l, MPFR_RNDN);
        mpfr_mul_si(l, l, 2 * h, MPFR_RNDN);
        mpfr_div_si(l, l, roots_of_unity(s.fundamental), MPFR_RNDN);
        mpfr_set_z(t, s.fundamental.get_mpz_t(), MPFR_RNDN);
        mpfr_neg(t, t, MPFR_RNDN);
        mpfr_sqrt(t, t, MPFR_RNDN);
        mpfr_div(l, l, t, MPFR_RNDN);
    } else {
        real_l1(l, s.fundamental, prec);
    }
    mpz_class num, den;
    euler_factor(s.fundamental, s.conductor, num, den);
    mpfr_mul_z(l, l, num.get_mpz_t(), MPFR_RNDN);
    mpfr_div_z(l, l, den.get_mpz_t(), MPFR_RNDN);
    mpfr_set(result.mpfr_value(), l, MPFR_RNDN);
    mpfr_clear(l);
    mpfr_clear(t);
    return result;
}

mpz_class ray_class_number(const mpz_class& D, const mpz_class& f) {
    const bool ok = sgn(D) < 0 && sgn(f) > 0 && is_quadratic_discriminant(D) &&
                    fundamental_discriminant(D).conductor == 1;
    if (!ok) throw Error(kErrInvalidArgument, "ray_class_number: fundamental negative discriminant and f >= 1 required");
    const mpz_class h = mpz_class(std::to_string(class_number_imag(QuadraticField(D))));
    // |(O/fO)*| over the prime powers of f.
    mpz_class phi = 1;
    if (f != 1) {
        for (const IntegerFactor& pf : factor_integer(f)) {
            const mpz_class& p = pf.prime;
            mpz_class pe1;  // p^(e-1)
            mpz_pow_ui(pe1.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(pf.exponent - 1));
            const int chi = kronecker_symbol(D, p);
            if (chi == 0) phi *= pe1 * pe1 * p * (p - 1);
            else if (chi == 1) phi *= pe1 * pe1 * (p - 1) * (p - 1);
            else phi *= pe1 * pe1 * (p * p - 1);
        }
    }
    // Units (x + y sqrt(D))/2 congruent to 1 modulo f: f | y, f | x - 2 and
    // (x - 2)/f = (y/f) D (mod 2), i.e. (u - 1)/f lies in O.
    struct Unit {
        int x, y;
    };
    std::vector<Unit> units = {{2, 0}, {-2, 0}};
    if (D == -4) units.insert(units.end(), {{0, 1}, {0, -1}});
    if (D == -3) units.insert(units.end(), {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}});
    int congruent = 0;
    for (const Unit& u : units) {
        const mpz_class xm = u.x - 2, y = u.y;
        if (!mpz_divisible_p(xm.get_mpz_t(), f.get_mpz_t()) || !mpz_divisible_p(y.get_mpz_t(), f.get_mpz_t()))
            continue;
        const mpz_class X = xm / f, Y = y / f;
        const mpz_class parity = X - Y * D;
        if (mpz_even_p(parity.get_mpz_t())) ++congruent;
    }
    mpz_class n = h * phi * congruent;
    const int w = static_cast<int>(units.size());
    if (!mpz_divisible_ui_p(n.get_mpz_t(), static_cast<unsigned long>(w)))
        throw Error(kErrDomain, "ray_class_number: internal check failed");
    return n / w;
}

}  // namespace orvanel
