#include "numtheory/hilbert_class_polynomial.h"

#include <cmath>

#include "kernel/bigfloat.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "numtheory/binary_quadratic_forms.h"
#include "numtheory/quadratic_field.h"

namespace orvanel {
namespace {

// A complex number as two MPFR reals.
class Complex {
public:
    explicit Complex(mpfr_prec_t prec) {
        mpfr_init2(re, prec);
        mpfr_init2(im, prec);
        mpfr_set_zero(re, 1);
        mpfr_set_zero(im, 1);
    }
    ~Complex() {
        mpfr_clear(re);
        mpfr_clear(im);
    }
    Complex(const Complex&) = delete;
    Complex& operator=(const Complex&) = delete;
    mpfr_t re, im;
};

// out = x * y; out may alias neither operand's storage (t1, t2 are scratch).
void cmul(Complex& out, const Complex& x, const Complex& y, mpfr_ptr t1, mpfr_ptr t2) {
    mpfr_mul(t1, x.re, y.re, MPFR_RNDN);
    mpfr_mul(t2, x.im, y.im, MPFR_RNDN);
    mpfr_sub(t1, t1, t2, MPFR_RNDN);
    mpfr_mul(t2, x.re, y.im, MPFR_RNDN);
    mpfr_fma(t2, x.im, y.re, t2, MPFR_RNDN);
    mpfr_set(out.re, t1, MPFR_RNDN);
    mpfr_set(out.im, t2, MPFR_RNDN);
}

// z = z * w + (c, 0)  (one Horner step)
void horner_step(Complex& z, const Complex& w, const mpz_class& c, mpfr_ptr t1, mpfr_ptr t2) {
    cmul(z, z, w, t1, t2);
    mpfr_add_z(z.re, z.re, c.get_mpz_t(), MPFR_RNDN);
}

// j((-b + i sqrt|D|)/(2a)) with n_terms terms of the q-series.
void modular_j(Complex& j, std::int64_t a, std::int64_t b, std::int64_t absD, std::int64_t n_terms,
               mpfr_prec_t prec) {
    BigFloat t1b(static_cast<std::size_t>(prec)), t2b(static_cast<std::size_t>(prec)),
        rb(static_cast<std::size_t>(prec)), thb(static_cast<std::size_t>(prec));
    mpfr_ptr t1 = t1b.mpfr_value(), t2 = t2b.mpfr_value(), r = rb.mpfr_value(), th = thb.mpfr_value();
    // q = exp(-pi sqrt|D| / a) * exp(-i pi b / a)
    Complex q(prec);
    mpfr_const_pi(th, MPFR_RNDN);
    mpfr_set_si(r, absD, MPFR_RNDN);
    mpfr_sqrt(r, r, MPFR_RNDN);
    mpfr_mul(r, r, th, MPFR_RNDN);
    mpfr_div_si(r, r, a, MPFR_RNDN);
    mpfr_neg(r, r, MPFR_RNDN);
    mpfr_exp(r, r, MPFR_RNDN);
    mpfr_mul_si(th, th, -b, MPFR_RNDN);
    mpfr_div_si(th, th, a, MPFR_RNDN);
    mpfr_sin_cos(q.im, q.re, th, MPFR_RNDN);
    mpfr_mul(q.re, q.re, r, MPFR_RNDN);
    mpfr_mul(q.im, q.im, r, MPFR_RNDN);
    // E4 = 1 + 240 sum sigma_3(n) q^n by Horner from the top.
    std::vector<mpz_class> sigma3(static_cast<std::size_t>(n_terms) + 1, 0);
    for (std::int64_t d = 1; d <= n_terms; ++d)
        for (std::int64_t m = d; m <= n_terms; m += d) sigma3[m] += mpz_class(static_cast<unsigned long>(d * d * d));
    Complex e4(prec);
    for (std::int64_t n = n_terms; n >= 1; --n) horner_step(e4, q, mpz_class(240 * sigma3[n]), t1, t2);
    cmul(e4, e4, q, t1, t2);
    mpfr_add_ui(e4.re, e4.re, 1, MPFR_RNDN);
    // eta' = prod (1 - q^n) = sum_k (-1)^k q^(k(3k-1)/2) over k in Z, as a
    // dense polynomial in q up to n_terms, by Horner.
    std::vector<mpz_class> eta(static_cast<std::size_t>(n_terms) + 1, 0);
    for (std::int64_t k = 0;; ++k) {
        const std::int64_t g1 = k * (3 * k - 1) / 2, g2 = k * (3 * k + 1) / 2;
        if (g1 > n_terms) break;
        const int sign = (k & 1) ? -1 : 1;
        eta[g1] += sign;
        if (k > 0 && g2 <= n_terms) eta[g2] += sign;
    }
    Complex p(prec);
    for (std::int64_t n = n_terms; n >= 0; --n) horner_step(p, q, eta[n], t1, t2);
    // Delta = q * p^24
    Complex p2(prec), p8(prec), delta(prec);
    cmul(p2, p, p, t1, t2);
    cmul(p8, p2, p2, t1, t2);  // p^4
    cmul(p8, p8, p8, t1, t2);  // p^8
    cmul(delta, p8, p8, t1, t2);  // p^16
    cmul(delta, delta, p8, t1, t2);  // p^24
    cmul(delta, delta, q, t1, t2);
    // j = e4^3 / delta
    Complex e43(prec);
    cmul(e43, e4, e4, t1, t2);
    cmul(e43, e43, e4, t1, t2);
    // 1/delta = conj(delta) / |delta|^2
    mpfr_sqr(t1, delta.re, MPFR_RNDN);
    mpfr_sqr(t2, delta.im, MPFR_RNDN);
    mpfr_add(r, t1, t2, MPFR_RNDN);
    mpfr_neg(delta.im, delta.im, MPFR_RNDN);
    cmul(j, e43, delta, t1, t2);
    mpfr_div(j.re, j.re, r, MPFR_RNDN);
    mpfr_div(j.im, j.im, r, MPFR_RNDN);
}

// poly (real, highest degree first) *= factor (highest degree first).
void multiply_real(std::vector<BigFloat>& poly, const std::vector<mpfr_srcptr>& factor, mpfr_prec_t prec,
                   mpfr_ptr t) {
    const std::size_t n = poly.size(), m = factor.size();
    std::vector<BigFloat> out(n + m - 1, BigFloat(static_cast<std::size_t>(prec)));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < m; ++k) {
            mpfr_mul(t, poly[i].mpfr_value(), factor[k], MPFR_RNDN);
            mpfr_add(out[i + k].mpfr_value(), out[i + k].mpfr_value(), t, MPFR_RNDN);
        }
    poly.swap(out);
}

}  // namespace

std::vector<mpz_class> hilbert_class_polynomial(const mpz_class& D) {
    if (sgn(D) >= 0 || !is_quadratic_discriminant(D))
        throw Error(kErrInvalidArgument, "hilbert_class_polynomial: " + D.get_str() + " is not a negative discriminant");
    if (cmp(D, -kMaxHilbertDiscriminant) < 0)
        throw Error(kErrLimit, "hilbert_class_polynomial: |D| above " + std::to_string(kMaxHilbertDiscriminant));
    const std::int64_t absD = -D.get_si();
    const std::vector<BinaryQuadraticForm> forms = reduced_forms(QuadraticField(D));
    // Bits of the largest coefficient: at most sum log2(|j_i| + 1) + h, with
    // log|j| about pi sqrt|D| / a.
    const double root = std::sqrt(static_cast<double>(absD));
    double bits = 0;
    for (const auto& f : forms) bits += M_PI * root / f.a.get_d() / std::log(2.0) + 12.0;
    const auto h = static_cast<double>(forms.size());
    const auto prec = static_cast<mpfr_prec_t>(bits + h + 64 + 4 * std::log2(h + 1));
    const auto bits_prec = static_cast<std::size_t>(prec);
    BigFloat tb(bits_prec), oneb(bits_prec), c1b(bits_prec), c0b(bits_prec);
    mpfr_ptr t = tb.mpfr_value(), one = oneb.mpfr_value(), c1 = c1b.mpfr_value(), c0 = c0b.mpfr_value();
    std::vector<BigFloat> poly(1, BigFloat(bits_prec));
    mpfr_set_ui(poly[0].mpfr_value(), 1, MPFR_RNDN);
    Complex j(prec);
    mpfr_set_ui(one, 1, MPFR_RNDN);
    for (const auto& f : forms) {
        check_wall_clock();
        const std::int64_t a = f.a.get_si(), b = f.b.get_si(), c = f.c.get_si();
        if (b < 0) continue;  // the conjugate of (a, -b, c) is paired below
        // terms: the series error 240 n^3 |q|^n must fall below 2^-(prec + 16).
        const double lq = M_PI * root / static_cast<double>(a) / std::log(2.0);  // -log2 |q|
        std::int64_t n_terms = 1;
        while (static_cast<double>(n_terms) * lq - 3 * std::log2(static_cast<double>(n_terms)) - 8 <
               static_cast<double>(prec) + 16)
            ++n_terms;
        modular_j(j, a, b, absD, n_terms, prec);
        if (b == 0 || b == a || a == c) {
            // real j: X - j
            mpfr_neg(c0, j.re, MPFR_RNDN);
            multiply_real(poly, {one, c0}, prec, t);
        } else {
            // X^2 - 2 Re(j) X + |j|^2
            mpfr_mul_si(c1, j.re, -2, MPFR_RNDN);
            mpfr_sqr(c0, j.re, MPFR_RNDN);
            mpfr_sqr(t, j.im, MPFR_RNDN);
            mpfr_add(c0, c0, t, MPFR_RNDN);
            multiply_real(poly, {one, c1, c0}, prec, t);
        }
    }
    std::vector<mpz_class> coeffs(poly.size());
    bool close = true;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        mpfr_get_z(coeffs[i].get_mpz_t(), poly[i].mpfr_value(), MPFR_RNDN);
        mpfr_sub_z(t, poly[i].mpfr_value(), coeffs[i].get_mpz_t(), MPFR_RNDN);
        if (!mpfr_zero_p(t) && mpfr_get_exp(t) > -20) close = false;
    }
    if (!close) throw Error(kErrDomain, "hilbert_class_polynomial: coefficient not close to an integer");
    if (coeffs.size() != forms.size() + 1) throw Error(kErrDomain, "hilbert_class_polynomial: internal check failed");
    return coeffs;
}

}  // namespace orvanel
