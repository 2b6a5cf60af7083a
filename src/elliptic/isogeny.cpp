#include "elliptic/isogeny.h"

#include "elliptic/search.h"
#include "factor/factor_integer.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

/// A rational r with r^2 = q, if one exists.
bool rational_sqrt(const Rational& q, Rational& root) {
    if (q < Rational(0)) return false;
    if (!mpz_perfect_square_p(q.num().get_mpz_t()) || !mpz_perfect_square_p(q.den().get_mpz_t())) return false;
    root = Rational(sqrt(q.num()), sqrt(q.den()));
    return true;
}

bool rational_root(const Rational& q, unsigned long k, Rational& root) {
    mpz_class n = abs(q.num()), d = q.den();
    if (q < Rational(0) && k % 2 == 0) return false;
    mpz_class rn, rd;
    if (!mpz_root(rn.get_mpz_t(), n.get_mpz_t(), k) || !mpz_root(rd.get_mpz_t(), d.get_mpz_t(), k)) return false;
    root = Rational(q < Rational(0) ? mpz_class(-rn) : rn, rd);
    return true;
}

}  // namespace

bool curves_isomorphic(const EllipticCurve& e1, const EllipticCurve& e2) {
    if (e1.is_singular() || e2.is_singular()) return false;
    const Rational c4 = e1.c4(), c6 = e1.c6(), d4 = e2.c4(), d6 = e2.c6();
    if (c4.is_zero() != d4.is_zero() || c6.is_zero() != d6.is_zero()) return false;
    Rational u;
    if (c4.is_zero()) return rational_root(c6 / d6, 6, u);  // j = 0
    if (c6.is_zero()) return rational_root(c4 / d4, 4, u);  // j = 1728
    const Rational r4 = c4 / d4, r6 = c6 / d6;
    if (!rational_sqrt(r6 / r4, u)) return false;  // u^2 = r6 / r4
    return u * u * u * u == r4;
}

TwoIsogenyResult two_isogeny(const EllipticCurve& e, const CurvePoint& p2) {
    TwoIsogenyResult r;
    if (!e.a1.is_zero() || !e.a3.is_zero()) {
        r.note = "2-isogeny requires a1=a3=0 (standard Weierstrass)";
        return r;
    }
    if (p2.at_infinity || !p2.y.is_zero()) {
        r.note = "P2 must be a rational 2-torsion point (y=0)";
        return r;
    }
    if (!is_on_curve(e, p2)) {
        r.note = "P2 not on curve";
        return r;
    }
    if (e.is_singular()) {
        r.note = "singular curve";
        return r;
    }
    const Rational x0 = p2.x;
    const Rational A = Rational(3) * x0 + e.a2;
    const Rational t = Rational(3) * x0 * x0 + Rational(2) * e.a2 * x0 + e.a4;
    r.image = {Rational(), Rational(-2) * A, Rational(), A * A - Rational(4) * t, Rational()};
    r.ok = true;
    r.note = "2-isogeny via Velu (kernel \u27e8P2\u27e9)";
    r.map = [x0, t](const CurvePoint& p) {
        if (p.at_infinity) return point_at_infinity();
        const Rational u = p.x - x0;
        if (u.is_zero()) return point_at_infinity();
        const Rational u2 = u * u;
        return CurvePoint::affine(p.y * p.y / u2, p.y * (t - u2) / u2);
    };
    return r;
}

EllipticCurve reduce_model(const EllipticCurve& e) {
    mpz_class g = gcd(gcd(e.a2.num(), e.a4.num()), e.a6.num());
    if (g == 0) return e;
    EllipticCurve r = e;
    for (const IntegerFactor& f : factor_integer(g)) {
        const mpz_class p2 = f.prime * f.prime, p4 = p2 * p2, p6 = p4 * p2;
        while (mpz_divisible_p(r.a2.num().get_mpz_t(), p2.get_mpz_t()) &&
               mpz_divisible_p(r.a4.num().get_mpz_t(), p4.get_mpz_t()) &&
               mpz_divisible_p(r.a6.num().get_mpz_t(), p6.get_mpz_t())) {
            r.a2 = Rational(r.a2.num() / p2, 1);
            r.a4 = Rational(r.a4.num() / p4, 1);
            r.a6 = Rational(r.a6.num() / p6, 1);
        }
    }
    return r;
}

IsogenyClassResult isogeny_class(const EllipticCurve& e) {
    if (!e.a1.is_zero() || !e.a3.is_zero() || !e.is_integral())
        throw Error(kErrInvalidArgument, "isogeny class: need integers a2, a4, a6");
    if (e.is_singular()) throw Error(kErrInvalidArgument, "singular curve");
    IsogenyClassResult r;
    r.curves.push_back(e);
    for (std::size_t i = 0; i < r.curves.size() && r.curves.size() < 64; ++i) {
        check_wall_clock();
        const EllipticCurve cur = r.curves[i];
        for (const CurvePoint& t : two_torsion_points(cur)) {
            const TwoIsogenyResult iso = two_isogeny(cur, t);
            if (!iso.ok) continue;
            const EllipticCurve img = reduce_model(iso.image);
            bool known = false;
            for (const EllipticCurve& c : r.curves)
                if (curves_isomorphic(c, img)) {
                    known = true;
                    break;
                }
            if (!known) r.curves.push_back(img);
        }
    }
    r.note = "isogeny class (" + std::to_string(r.curves.size()) + " curves)";
    return r;
}

}  // namespace orvanel
