#include "numtheory/hilbert_class_polynomial.h"

#include <algorithm>
#include <cmath>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "numtheory/binary_quadratic_forms.h"
#include "numtheory/modular_j.h"
#include "numtheory/quadratic_field.h"

namespace orvanel {
namespace {

/// A real polynomial in fixed point: coefficient k (lowest degree first) is
/// c[k] / 2^scale. `bits` bounds log2 of the 1-norm of the exact polynomial
/// it approximates.
struct FixedPoly {
    std::vector<mpz_class> c;
    std::int64_t bits = 0;
    std::int64_t scale = 0;
};

/// sum c[lo + i] 2^(i w) for i < hi - lo, split in halves.
mpz_class kronecker_pack(const std::vector<mpz_class>& c, std::size_t lo, std::size_t hi, mp_bitcnt_t w) {
    if (hi - lo == 1) return c[lo];
    const std::size_t mid = lo + (hi - lo) / 2;
    mpz_class top = kronecker_pack(c, mid, hi, w);
    mpz_mul_2exp(top.get_mpz_t(), top.get_mpz_t(), (mid - lo) * w);
    return top + kronecker_pack(c, lo, mid, w);
}

/// Inverse of kronecker_pack for n digits that each lie strictly within
/// +-2^(w-2): the low half is the balanced remainder modulo 2^(m w).
void kronecker_unpack(mpz_class z, std::size_t n, mp_bitcnt_t w, mpz_class* out) {
    if (n == 1) {
        *out = std::move(z);
        return;
    }
    const std::size_t m = n / 2;
    const mp_bitcnt_t cut = m * w;
    mpz_class low;
    mpz_fdiv_r_2exp(low.get_mpz_t(), z.get_mpz_t(), cut);
    if (mpz_tstbit(low.get_mpz_t(), cut - 1)) {
        mpz_class span;
        mpz_setbit(span.get_mpz_t(), cut);
        low -= span;
    }
    z -= low;
    mpz_fdiv_q_2exp(z.get_mpz_t(), z.get_mpz_t(), cut);  // exact
    kronecker_unpack(std::move(low), m, w, out);
    kronecker_unpack(std::move(z), n - m, w, out + m);
}

/// x * y with the product's coefficients divided by 2^shift and rounded to
/// nearest: one integer product of the polynomials packed at 2^w.
FixedPoly multiply_fixed(const FixedPoly& x, const FixedPoly& y, std::int64_t shift) {
    std::size_t xbits = 0, ybits = 0;
    for (const mpz_class& v : x.c) xbits = std::max(xbits, mpz_sizeinbase(v.get_mpz_t(), 2));
    for (const mpz_class& v : y.c) ybits = std::max(ybits, mpz_sizeinbase(v.get_mpz_t(), 2));
    const std::size_t terms = std::min(x.c.size(), y.c.size());
    // |digit| <= terms max|x| max|y| < 2^(xbits + ybits + log2 terms) <= 2^(w - 2)
    const auto w = static_cast<mp_bitcnt_t>(xbits + ybits + static_cast<std::size_t>(std::ceil(std::log2(terms))) + 2);
    const mpz_class z = kronecker_pack(x.c, 0, x.c.size(), w) * kronecker_pack(y.c, 0, y.c.size(), w);
    FixedPoly out;
    out.c.resize(x.c.size() + y.c.size() - 1);
    kronecker_unpack(z, out.c.size(), w, out.c.data());
    mpz_class half;
    mpz_setbit(half.get_mpz_t(), static_cast<mp_bitcnt_t>(shift - 1));
    for (mpz_class& v : out.c) {
        v += half;
        mpz_fdiv_q_2exp(v.get_mpz_t(), v.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
    }
    out.bits = x.bits + y.bits;
    out.scale = x.scale + y.scale - shift;
    return out;
}

/// The product of leaves[lo, hi) by a balanced product tree.
FixedPoly product_tree(std::vector<FixedPoly>& leaves, std::size_t lo, std::size_t hi, std::int64_t shift) {
    check_wall_clock();
    if (hi - lo == 1) return std::move(leaves[lo]);
    const std::size_t mid = lo + (hi - lo) / 2;
    const FixedPoly left = product_tree(leaves, lo, mid, shift);
    const FixedPoly right = product_tree(leaves, mid, hi, shift);
    return multiply_fixed(left, right, shift);
}

/// v * 2^scale rounded to the nearest integer.
mpz_class fixed_from(mpfr_srcptr v, std::int64_t scale) {
    mpfr_t t;
    mpfr_init2(t, mpfr_get_prec(v));
    mpfr_mul_2si(t, v, static_cast<long>(scale), MPFR_RNDN);  // exact
    mpz_class out;
    mpfr_get_z(out.get_mpz_t(), t, MPFR_RNDN);
    mpfr_clear(t);
    return out;
}

}  // namespace

std::vector<mpz_class> hilbert_class_polynomial(const mpz_class& D) {
    if (sgn(D) >= 0 || !is_quadratic_discriminant(D))
        throw Error(kErrInvalidArgument, "hilbert_class_polynomial: " + D.get_str() + " is not a negative discriminant");
    if (cmp(D, -kMaxHilbertDiscriminant) < 0)
        throw Error(kErrLimit, "hilbert_class_polynomial: |D| above " + std::to_string(kMaxHilbertDiscriminant));
    const std::int64_t absD = -D.get_si();
    const std::vector<BinaryQuadraticForm> forms = reduced_forms(QuadraticField(D));
    // One factor per form up to conjugation: X - j for a real j (b = 0, b = a
    // or a = c), X^2 - 2 Re(j) X + |j|^2 for the pair (a, +-b, c). Bound on
    // the 1-norm of X - j: with |q| = e^(-pi sqrt|D| / a) <= e^(-pi sqrt 3)
    // for a reduced form, (1 + |j|) |q| <= 1 + sum c_n |q|^(n+1) <= 10.02 (the
    // q-expansion's coefficients are positive), so log2(1 + |j|) <=
    // pi sqrt|D| / (a log 2) + 3.4; a quadratic factor has twice that.
    struct Leaf {
        std::int64_t a, b;
        bool real;
        std::int64_t bits;
    };
    std::vector<Leaf> leaves;
    std::int64_t total = 0;
    const double root = std::sqrt(static_cast<double>(absD));
    for (const auto& f : forms) {
        const std::int64_t a = f.a.get_si(), b = f.b.get_si(), c = f.c.get_si();
        if (b < 0) continue;
        const bool real = b == 0 || b == a || a == c;
        const double t = M_PI * root / static_cast<double>(a) / std::log(2.0) + 3.4;
        const auto bits = static_cast<std::int64_t>(std::ceil((real ? 1 : 2) * t));
        leaves.push_back({a, b, real, bits});
        total += bits;
    }
    // Fixed point: a node N whose factors have bound L_N keeps total - L_N +
    // guard fractional bits, so every product is divided by 2^(total + guard).
    // An error of 2^-scale in a node's 1-norm moves the final coefficients by
    // at most 2^(total - L_N - scale) = 2^-guard; leaves, roundings of at most
    // h + 1 coefficients at each of fewer than h products, and the j-values
    // together stay below (h + 2)^2 2^-guard <= 2^-40.
    const auto h = static_cast<double>(forms.size());
    const auto guard = static_cast<std::int64_t>(40 + 2 * std::ceil(std::log2(h + 2)));
    // A leaf needs j to 2^-(total + guard + 3) (1 + |j|) absolutely.
    const auto rel_bits = static_cast<mpfr_prec_t>(total + guard + 3);
    std::vector<FixedPoly> polys;
    ComplexFloat j(64);
    FormNomes nomes(absD, rel_bits);
    ComplexFloat work(2 * (rel_bits + 8));  // |j|^2 exactly, and -2 Re(j)
    for (const Leaf& leaf : leaves) {
        check_wall_clock();
        nomes.modular_j(j, leaf.a, leaf.b);
        FixedPoly p;
        p.bits = leaf.bits;
        p.scale = total - leaf.bits + guard;
        mpz_class one;
        mpz_setbit(one.get_mpz_t(), static_cast<mp_bitcnt_t>(p.scale));
        if (leaf.real) {
            mpfr_neg(work.re, j.re, MPFR_RNDN);
            p.c = {fixed_from(work.re, p.scale), one};
        } else {
            mpfr_sqr(work.re, j.re, MPFR_RNDN);
            mpfr_sqr(work.im, j.im, MPFR_RNDN);
            mpfr_add(work.re, work.re, work.im, MPFR_RNDN);
            mpfr_mul_si(work.im, j.re, -2, MPFR_RNDN);
            p.c = {fixed_from(work.re, p.scale), fixed_from(work.im, p.scale), one};
        }
        polys.push_back(std::move(p));
    }
    if (polys.empty()) throw Error(kErrDomain, "hilbert_class_polynomial: internal check failed");
    const FixedPoly product = product_tree(polys, 0, polys.size(), total + guard);
    // Round to integers; each must lie within 2^-20 of the value (the proven
    // error is below 2^-40).
    std::vector<mpz_class> coeffs(product.c.size());
    mpz_class rest;
    bool close = product.scale == guard && product.c.size() == forms.size() + 1;
    for (std::size_t i = 0; close && i < product.c.size(); ++i) {
        mpz_class& c = coeffs[product.c.size() - 1 - i];
        mpz_fdiv_q_2exp(c.get_mpz_t(), product.c[i].get_mpz_t(), static_cast<mp_bitcnt_t>(guard - 1));
        c += 1;
        mpz_fdiv_q_2exp(c.get_mpz_t(), c.get_mpz_t(), 1);  // floor(x / 2^guard + 1/2)
        mpz_mul_2exp(rest.get_mpz_t(), c.get_mpz_t(), static_cast<mp_bitcnt_t>(guard));
        rest = product.c[i] - rest;
        if (mpz_sizeinbase(rest.get_mpz_t(), 2) > static_cast<std::size_t>(guard - 20)) close = false;
    }
    if (!close || coeffs[0] != 1)
        throw Error(kErrDomain, "hilbert_class_polynomial: coefficient not close to an integer");
    return coeffs;
}

}  // namespace orvanel
