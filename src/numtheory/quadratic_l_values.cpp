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

// L(1, chi_D) for a fundamental D > 0 at working precision prec, exactly
// through the class number formula L = 2 h log(eps) / sqrt(D): the series
// sum_n chi(n) (erfc(n sqrt(pi/D))/n + E1(pi n^2/D)/sqrt(D)) in double
// precision fixes the integer h, and eps comes from the continued fraction.
void real_l1(mpfr_ptr out, const mpz_class& D, mpfr_prec_t prec) {
    if (cmp(D, kMaxRealL1Discriminant) > 0)
        throw Error(kErrLimit, "quadratic_l1: discriminant above " + std::to_string(kMaxRealL1Discriminant));
    const std::int64_t d = D.get_si();
    const double dd = static_cast<double>(d), root = std::sqrt(dd), c = M_PI / dd;
    // Both parts of a term are below 1e-17 once pi n^2 / D passes 40.
    const auto n_max = static_cast<std::int64_t>(std::sqrt(40.0 / c)) + 2;
    double sum = 0;
    for (std::int64_t n = 1; n <= n_max; ++n) {
        if ((n & 1023) == 0) check_wall_clock();
        const int chi = kronecker_symbol(d, n);
        if (chi == 0) continue;
        const double x = static_cast<double>(n);
        const double term = std::erfc(x * std::sqrt(c)) / x - std::expint(-c * x * x) / root;
        sum += chi > 0 ? term : -term;
    }
    // eps = x + y sqrt(d') for D = 4d', (x + y sqrt(D))/2 for D = 1 mod 4.
    const bool one_mod_4 = mpz_fdiv_ui(D.get_mpz_t(), 4) == 1;
    const mpz_class radicand = one_mod_4 ? D : mpz_class(D / 4);
    const QuadraticUnit eps = fundamental_unit(radicand);
    mpfr_t log_eps, t;
    mpfr_init2(log_eps, prec);
    mpfr_init2(t, prec);
    mpfr_set_z(t, radicand.get_mpz_t(), MPFR_RNDN);
    mpfr_sqrt(t, t, MPFR_RNDN);
    mpfr_mul_z(t, t, eps.y.get_mpz_t(), MPFR_RNDN);
    mpfr_add_z(t, t, eps.x.get_mpz_t(), MPFR_RNDN);
    if (one_mod_4) mpfr_div_ui(t, t, 2, MPFR_RNDN);
    mpfr_log(log_eps, t, MPFR_RNDN);
    const double h_estimate = sum * root / (2.0 * mpfr_get_d(log_eps, MPFR_RNDN));
    const double h = std::round(h_estimate);
    if (h < 1 || std::fabs(h_estimate - h) > 1e-3) {
        mpfr_clear(log_eps);
        mpfr_clear(t);
        throw Error(kErrDomain, "quadratic_l1: class number not determined");
    }
    // L = 2 h log(eps) / sqrt(D)
    mpfr_mul_d(out, log_eps, 2.0 * h, MPFR_RNDN);
    mpfr_set_z(t, D.get_mpz_t(), MPFR_RNDN);
    mpfr_sqrt(t, t, MPFR_RNDN);
    mpfr_div(out, out, t, MPFR_RNDN);
    mpfr_clear(log_eps);
    mpfr_clear(t);
}

}  // namespace

mpz_class analytic_class_number(const mpz_class& D) {
    // The sign and the size first: the split of D factors it, which for a large D
    // runs until the factoring gives up.
    if (is_quadratic_discriminant(D)) {
        if (sgn(D) > 0) throw Error(kErrUnsupported, "analytic_class_number: negative discriminant required");
        if (cmp(D, -kMaxFormsDiscriminant) < 0)
            throw Error(kErrLimit, "analytic_class_number: |D| above " + std::to_string(kMaxFormsDiscriminant));
    }
    const DiscriminantSplit s = fundamental_discriminant(D);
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
