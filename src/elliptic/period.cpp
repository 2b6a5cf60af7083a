// Real roots of cubics at high precision and the real period by the AGM.
#include <mpfr.h>

#include <algorithm>

#include "elliptic/analytic.h"
#include "kernel/error.h"

namespace orvanel {

namespace {

struct Cubic {
    BigFloat c2, c1, c0;
    BigFloat value(const BigFloat& x) const { return ((x + c2) * x + c1) * x + c0; }
    BigFloat slope(const BigFloat& x) const { return (BigFloat(3, x.precision()) * x + BigFloat(2, x.precision()) * c2) * x + c1; }
};

/// The root of f in [lo, hi] where f(lo) and f(hi) differ in sign: Newton steps
/// kept inside the bracket, bisection otherwise.
BigFloat bracketed_root(const Cubic& f, BigFloat lo, BigFloat hi, std::size_t bits) {
    const BigFloat zero(bits);
    const bool rising = f.value(lo) < zero;
    BigFloat x = (lo + hi) / BigFloat(2, bits);
    for (int it = 0; it < 4 * static_cast<int>(bits) + 200; ++it) {
        const BigFloat fx = f.value(x);
        if (fx.is_zero()) return x;
        if ((fx < zero) == rising) lo = x;
        else hi = x;
        const BigFloat d = f.slope(x);
        BigFloat nx = d.is_zero() ? (lo + hi) / BigFloat(2, bits) : x - fx / d;
        if (!(nx > lo && nx < hi)) nx = (lo + hi) / BigFloat(2, bits);
        const BigFloat step = abs(nx - x);
        x = nx;
        // Converged when the step is below 2^-(bits) relative.
        BigFloat rel = abs(x);
        mpfr_mul_2si(rel.mpfr_value(), rel.mpfr_value(), -static_cast<long>(bits) + 4, MPFR_RNDN);
        if (step <= rel || (hi - lo) <= rel) break;
    }
    return x;
}

}  // namespace

std::vector<BigFloat> real_cubic_roots(const Rational& c2, const Rational& c1, const Rational& c0, std::size_t bits) {
    const Cubic f{BigFloat(c2, bits), BigFloat(c1, bits), BigFloat(c0, bits)};
    // |root| < 1 + max |coefficient|.
    BigFloat bound = abs(f.c2);
    if (abs(f.c1) > bound) bound = abs(f.c1);
    if (abs(f.c0) > bound) bound = abs(f.c0);
    bound = bound + BigFloat(2, bits);
    // Critical points split the line into monotone pieces.
    const BigFloat disc = f.c2 * f.c2 - BigFloat(3, bits) * f.c1;
    std::vector<BigFloat> cuts{-bound};
    if (disc > BigFloat(bits)) {
        const BigFloat r = sqrt(disc);
        cuts.push_back((-f.c2 - r) / BigFloat(3, bits));
        cuts.push_back((-f.c2 + r) / BigFloat(3, bits));
    }
    cuts.push_back(bound);
    std::vector<BigFloat> roots;
    const BigFloat zero(bits);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const BigFloat a = f.value(cuts[i]), b = f.value(cuts[i + 1]);
        if (a.is_zero()) {
            roots.push_back(cuts[i]);
            continue;
        }
        if ((a < zero) != (b < zero) && !b.is_zero()) roots.push_back(bracketed_root(f, cuts[i], cuts[i + 1], bits));
    }
    if (f.value(cuts.back()).is_zero()) roots.push_back(cuts.back());
    return roots;
}

BigFloat curve_real_period(const EllipticCurve& e, std::size_t bits) {
    const Rational disc = e.discriminant();
    if (disc.is_zero()) throw Error(kErrInvalidArgument, "singular curve");
    // (2y + a1 x + a3)^2 = 4 f(x), f = x^3 + b2/4 x^2 + b4/2 x + b6/4.
    const std::size_t work = bits + 64 + mpz_sizeinbase(disc.num().get_mpz_t(), 2) + mpz_sizeinbase(disc.den().get_mpz_t(), 2);
    const std::vector<BigFloat> r =
        real_cubic_roots(e.b2() / Rational(4), e.b4() / Rational(2), e.b6() / Rational(4), work);
    BigFloat pi(work);
    mpfr_const_pi(pi.mpfr_value(), MPFR_RNDN);
    BigFloat g(work), h(work);
    BigFloat numerator = pi;
    if (disc > Rational(0)) {
        if (r.size() != 3) throw Error(kErrInvalidArgument, "real period: root isolation failed");
        g = sqrt(r[2] - r[0]);
        h = sqrt(r[2] - r[1]);
    } else {
        if (r.size() != 1) throw Error(kErrInvalidArgument, "real period: root isolation failed");
        // Complex roots alpha +- i beta: alpha from the sum of the roots.
        const BigFloat e1 = r[0];
        const BigFloat alpha = (-BigFloat(e.b2() / Rational(4), work) - e1) / BigFloat(2, work);
        const BigFloat fprime = (BigFloat(3, work) * e1 + BigFloat(e.b2() / Rational(2), work)) * e1 +
                                BigFloat(e.b4() / Rational(2), work);
        const BigFloat z = sqrt(fprime);  // |e1 - e2|
        g = BigFloat(2, work) * sqrt(z);
        h = sqrt(BigFloat(2, work) * z + BigFloat(2, work) * (e1 - alpha));
        numerator = BigFloat(2, work) * pi;
    }
    for (int it = 0; it < 10000; ++it) {
        const BigFloat diff = abs(g - h);
        BigFloat rel = g;
        mpfr_mul_2si(rel.mpfr_value(), rel.mpfr_value(), -static_cast<long>(work) + 8, MPFR_RNDN);
        if (diff <= rel) break;
        const BigFloat ng = (g + h) / BigFloat(2, work);
        h = sqrt(g * h);
        g = ng;
    }
    BigFloat out(bits);
    mpfr_div(out.mpfr_value(), numerator.mpfr_value(), g.mpfr_value(), MPFR_RNDN);
    return out;
}

}  // namespace orvanel
