#include "numtheory/modular_j.h"

#include <algorithm>
#include <cmath>

#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

ComplexFloat::ComplexFloat(mpfr_prec_t prec) {
    mpfr_init2(re, prec);
    mpfr_init2(im, prec);
    mpfr_set_zero(re, 1);
    mpfr_set_zero(im, 1);
}

ComplexFloat::~ComplexFloat() {
    mpfr_clear(re);
    mpfr_clear(im);
}

void ComplexFloat::round_to(mpfr_prec_t prec) {
    mpfr_prec_round(re, prec, MPFR_RNDN);
    mpfr_prec_round(im, prec, MPFR_RNDN);
}

namespace {

/// Three reals of scratch for the complex operations.
class Scratch {
public:
    Scratch() {
        for (mpfr_ptr t : {t1, t2, t3}) mpfr_init2(t, 64);
    }
    ~Scratch() {
        for (mpfr_ptr t : {t1, t2, t3}) mpfr_clear(t);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    void set_precision(mpfr_prec_t p) {
        for (mpfr_ptr t : {t1, t2, t3}) mpfr_set_prec(t, p);
    }
    mpfr_t t1, t2, t3;
};

/// out = x * y at out's precision with three real products
/// (re = ac - bd, im = (a + b)(c + d) - ac - bd); out may alias x or y. The
/// error is at most a few units of 2^-prec times |x| |y|.
void cmul(ComplexFloat& out, const ComplexFloat& x, const ComplexFloat& y, Scratch& s) {
    const mpfr_prec_t p = out.precision();
    s.set_precision(p + 2);
    mpfr_mul(s.t1, x.re, y.re, MPFR_RNDN);
    mpfr_mul(s.t2, x.im, y.im, MPFR_RNDN);
    mpfr_add(s.t3, x.re, x.im, MPFR_RNDN);
    mpfr_add(out.im, y.re, y.im, MPFR_RNDN);  // x, y read before out.re is written
    mpfr_mul(s.t3, s.t3, out.im, MPFR_RNDN);
    mpfr_sub(s.t3, s.t3, s.t1, MPFR_RNDN);
    mpfr_sub(out.im, s.t3, s.t2, MPFR_RNDN);
    mpfr_sub(out.re, s.t1, s.t2, MPFR_RNDN);
}

/// out = x^2 at out's precision ((a + b)(a - b) + 2ab i); out may alias x.
void csqr(ComplexFloat& out, const ComplexFloat& x, Scratch& s) {
    s.set_precision(out.precision() + 2);
    mpfr_add(s.t1, x.re, x.im, MPFR_RNDN);
    mpfr_sub(s.t2, x.re, x.im, MPFR_RNDN);
    mpfr_mul(out.im, x.re, x.im, MPFR_RNDN);
    mpfr_mul_2ui(out.im, out.im, 1, MPFR_RNDN);
    mpfr_mul(out.re, s.t1, s.t2, MPFR_RNDN);
}

/// out = x / y at out's precision; out may alias x but not y.
void cdiv(ComplexFloat& out, const ComplexFloat& x, const ComplexFloat& y, Scratch& s) {
    const mpfr_prec_t p = out.precision();
    ComplexFloat conj(p + 4);
    mpfr_set(conj.re, y.re, MPFR_RNDN);
    mpfr_neg(conj.im, y.im, MPFR_RNDN);
    cmul(out, x, conj, s);
    s.set_precision(p + 4);
    mpfr_sqr(s.t3, y.re, MPFR_RNDN);
    mpfr_fma(s.t3, y.im, y.im, s.t3, MPFR_RNDN);
    mpfr_div(out.re, out.re, s.t3, MPFR_RNDN);
    mpfr_div(out.im, out.im, s.t3, MPFR_RNDN);
}

/// even = sum x^(n^2) over even n >= 2, odd = the same over odd n >= 1, for
/// |x| = 2^-lx <= 1/8, each to an absolute error below 2^-(p + 14). Term
/// x^(n^2) is formed at about p - n^2 lx bits, so its error stays below
/// 2^-(p + 16 + 2 log2 N) with N the number of terms. Two complex products per
/// term: T = x^(n^2) -> T R, R = x^(2n+1) -> R x^2.
void theta_series(ComplexFloat& even, ComplexFloat& odd, const ComplexFloat& x, double lx, mpfr_prec_t p, Scratch& s) {
    const double stop = static_cast<double>(p) + 16;
    const double terms = std::floor(std::sqrt(stop / lx)) + 1;
    const auto base = static_cast<mpfr_prec_t>(p + 16 + 2 * static_cast<mpfr_prec_t>(std::ceil(std::log2(terms + 2))));
    auto precision_for = [&](double e) {
        return std::max<mpfr_prec_t>(64, base - static_cast<mpfr_prec_t>(std::floor(e * lx)));
    };
    for (ComplexFloat* c : {&even, &odd}) {
        mpfr_set_prec(c->re, base);
        mpfr_set_prec(c->im, base);
        mpfr_set_zero(c->re, 1);
        mpfr_set_zero(c->im, 1);
    }
    const mpfr_prec_t p1 = precision_for(1);
    ComplexFloat q(p1), q2(p1), t(p1), r(p1);
    mpfr_set(q.re, x.re, MPFR_RNDN);
    mpfr_set(q.im, x.im, MPFR_RNDN);
    csqr(q2, q, s);
    mpfr_set(t.re, q.re, MPFR_RNDN);  // x^(1^2)
    mpfr_set(t.im, q.im, MPFR_RNDN);
    cmul(r, q2, q, s);  // x^(2n+1), n = 1
    for (std::int64_t n = 1;; ++n) {
        check_wall_clock();
        ComplexFloat& sum = (n & 1) ? odd : even;
        mpfr_add(sum.re, sum.re, t.re, MPFR_RNDN);
        mpfr_add(sum.im, sum.im, t.im, MPFR_RNDN);
        const double next = static_cast<double>((n + 1) * (n + 1));
        if (next * lx > stop) break;
        const mpfr_prec_t pk = precision_for(next);
        for (ComplexFloat* c : {&t, &r, &q2}) c->round_to(pk);
        cmul(t, t, r, s);  // x^((n+1)^2)
        cmul(r, r, q2, s);
    }
}

/// -log2|x| for the nome x of a form (a, b): pi sqrt|D| / (2a log 2), a hair
/// low so that no needed term is cut.
double nome_log2(std::int64_t a, std::int64_t absD) {
    return M_PI * std::sqrt(static_cast<double>(absD)) / (2.0 * static_cast<double>(a)) / std::log(2.0) * (1 - 1e-12);
}

/// Bits of the theta series for rel_bits of j (see j_from_nome).
mpfr_prec_t series_bits(mpfr_prec_t rel_bits, double lx) {
    return static_cast<mpfr_prec_t>(rel_bits + 24 + std::ceil(lx));
}

/// Bits of the nome: 32 and log2|D| beyond the series, as the exponent's
/// absolute error scales with its size.
mpfr_prec_t nome_bits(mpfr_prec_t rel_bits, double lx, std::int64_t absD) {
    return series_bits(rel_bits, lx) + 32 + static_cast<mpfr_prec_t>(std::log2(static_cast<double>(absD) + 1));
}

/// j from the nome x = exp(pi i tau), |x| = 2^-lx, x to nome_bits.
void j_from_nome(ComplexFloat& out, const ComplexFloat& x, double lx, mpfr_prec_t rel_bits, Scratch& s) {
    // With the nome x = exp(pi i tau), theta3 = 1 + 2 (E + O), theta4 = 1 + 2 (E - O)
    // (E, O the sums of x^(n^2) over even and odd n), theta2^4 = theta3^4 -
    // theta4^4, lambda = theta2^4 / theta3^4, 1 - lambda = theta4^4 / theta3^4
    // and j = 256 (lambda^2 + (1 - lambda))^3 / (lambda (1 - lambda))^2.
    // Error budget: |x| <= e^(-pi sqrt 3 / 2) gives |theta2^4| >= 15.6 |x| and
    // |theta3|, |theta4| within [0.86, 1.14]; the series to 2^-(p + lx + 14)
    // then give lambda and 1 - lambda relative errors below 2^-p with the
    // roundings. For |lambda|, |1 - lambda| <= 1.1 (checked), j moves by at
    // most 2^12 (1 + |j|) times that: by 64 relative where |1 - lambda +
    // lambda^2| >= 1/4, and otherwise (lambda within 1/2 of a root e^(+-i pi/3),
    // so |lambda (1 - lambda)| > 1/4) by 2^12 absolutely. p = rel_bits + 24
    // leaves a margin of twelve bits.
    const mpfr_prec_t p = rel_bits + 24;
    const mpfr_prec_t sb = series_bits(rel_bits, lx);
    ComplexFloat even(p), odd(p), t3(p), t4(p), l(p), m(p), u(p);
    theta_series(even, odd, x, lx, sb, s);
    // theta3 and theta4 at the series' precision, their fourth powers, lambda and 1 - lambda at p.
    for (ComplexFloat* c : {&t3, &t4, &l}) {
        mpfr_set_prec(c->re, sb + 8);
        mpfr_set_prec(c->im, sb + 8);
    }
    mpfr_add(t3.re, even.re, odd.re, MPFR_RNDN);
    mpfr_add(t3.im, even.im, odd.im, MPFR_RNDN);
    mpfr_sub(t4.re, even.re, odd.re, MPFR_RNDN);
    mpfr_sub(t4.im, even.im, odd.im, MPFR_RNDN);
    for (ComplexFloat* c : {&t3, &t4}) {
        mpfr_mul_2ui(c->re, c->re, 1, MPFR_RNDN);
        mpfr_mul_2ui(c->im, c->im, 1, MPFR_RNDN);
        mpfr_add_ui(c->re, c->re, 1, MPFR_RNDN);
        csqr(*c, *c, s);
        csqr(*c, *c, s);
    }
    mpfr_sub(l.re, t3.re, t4.re, MPFR_RNDN);  // theta2^4, cancelling about lx bits
    mpfr_sub(l.im, t3.im, t4.im, MPFR_RNDN);
    for (ComplexFloat* c : {&t3, &t4, &l}) c->round_to(p);
    cdiv(m, t4, t3, s);  // 1 - lambda
    cdiv(l, l, t3, s);   // lambda
    const double lr = mpfr_get_d(l.re, MPFR_RNDN), li = mpfr_get_d(l.im, MPFR_RNDN);
    const double mr = mpfr_get_d(m.re, MPFR_RNDN), mi = mpfr_get_d(m.im, MPFR_RNDN);
    if (!(std::hypot(lr, li) <= 1.1 && std::hypot(mr, mi) <= 1.1))
        throw Error(kErrDomain, "modular_j_at_form: lambda outside its bound");
    // u = lambda^2 + (1 - lambda), w = lambda (1 - lambda); j = 256 u^3 / w^2
    csqr(u, l, s);
    mpfr_add(u.re, u.re, m.re, MPFR_RNDN);
    mpfr_add(u.im, u.im, m.im, MPFR_RNDN);
    cmul(l, l, m, s);
    csqr(l, l, s);
    csqr(m, u, s);
    cmul(m, m, u, s);
    mpfr_mul_2ui(m.re, m.re, 8, MPFR_RNDN);
    mpfr_mul_2ui(m.im, m.im, 8, MPFR_RNDN);
    mpfr_set_prec(out.re, rel_bits + 8);
    mpfr_set_prec(out.im, rel_bits + 8);
    cdiv(out, m, l, s);
}

}  // namespace

FormNomes::FormNomes(std::int64_t absD, mpfr_prec_t rel_bits)
    : absD_(absD), rel_bits_(rel_bits), radius_(64), turn_(64) {}

void FormNomes::modular_j(ComplexFloat& out, std::int64_t a, std::int64_t b) {
    Scratch s;
    const double lx = nome_log2(a, absD_);
    const mpfr_prec_t px = nome_bits(rel_bits_, lx, absD_);
    if (a != a_) {
        // radius exp(-pi sqrt|D| / (2a)) and turn exp(-pi i / (2a)), 16 bits
        // beyond the nome for the powers of the turn.
        const mpfr_prec_t w = px + 16;
        mpfr_t pi, t;
        mpfr_inits2(w, pi, t, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_prec(radius_.re, w);
        mpfr_set_prec(radius_.im, w);
        mpfr_set_prec(turn_.re, w);
        mpfr_set_prec(turn_.im, w);
        mpfr_const_pi(pi, MPFR_RNDN);
        mpfr_sqrt_ui(t, static_cast<unsigned long>(absD_), MPFR_RNDN);
        mpfr_mul(t, t, pi, MPFR_RNDN);
        mpfr_div_si(t, t, -2 * static_cast<long>(a), MPFR_RNDN);
        mpfr_exp(radius_.re, t, MPFR_RNDN);
        mpfr_set_zero(radius_.im, 1);
        mpfr_div_si(t, pi, -2 * static_cast<long>(a), MPFR_RNDN);
        mpfr_sin_cos(turn_.im, turn_.re, t, MPFR_RNDN);
        mpfr_clears(pi, t, static_cast<mpfr_ptr>(nullptr));
        a_ = a;
    }
    // x = radius turn^b by square-and-multiply (at most 2 log2 a products).
    ComplexFloat x(px + 16), power(px + 16);
    mpfr_set_ui(x.re, 1, MPFR_RNDN);
    mpfr_set(power.re, turn_.re, MPFR_RNDN);
    mpfr_set(power.im, turn_.im, MPFR_RNDN);
    for (std::uint64_t e = b < 0 ? 0 - static_cast<std::uint64_t>(b) : static_cast<std::uint64_t>(b); e != 0; e >>= 1) {
        if (e & 1u) cmul(x, x, power, s);
        if (e > 1) csqr(power, power, s);
    }
    if (b < 0) mpfr_neg(x.im, x.im, MPFR_RNDN);
    mpfr_mul(x.im, x.im, radius_.re, MPFR_RNDN);
    mpfr_mul(x.re, x.re, radius_.re, MPFR_RNDN);
    x.round_to(px);
    j_from_nome(out, x, lx, rel_bits_, s);
}

void modular_j_at_form(ComplexFloat& out, std::int64_t a, std::int64_t b, std::int64_t absD, mpfr_prec_t rel_bits) {
    FormNomes(absD, rel_bits).modular_j(out, a, b);
}

}  // namespace orvanel
