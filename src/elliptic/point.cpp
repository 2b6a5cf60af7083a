#include "elliptic/point.h"

#include "kernel/bigfloat.h"

namespace orvanel {

bool is_on_curve(const EllipticCurve& e, const CurvePoint& p) {
    if (p.at_infinity) return true;
    const Rational& x = p.x;
    const Rational& y = p.y;
    return y * y + e.a1 * x * y + e.a3 * y == ((x + e.a2) * x + e.a4) * x + e.a6;
}

CurvePoint point_negate(const EllipticCurve& e, const CurvePoint& p) {
    if (p.at_infinity) return p;
    return CurvePoint::affine(p.x, -p.y - e.a1 * p.x - e.a3);
}

CurvePoint point_add(const EllipticCurve& e, const CurvePoint& p, const CurvePoint& q) {
    if (p.at_infinity) return q;
    if (q.at_infinity) return p;
    Rational lambda, nu, x3;
    if (p.x == q.x) {
        if (p.y == -q.y - e.a1 * q.x - e.a3) return point_at_infinity();
        const Rational d = Rational(2) * p.y + e.a1 * p.x + e.a3;
        if (d.is_zero()) return point_at_infinity();
        const Rational& x1 = p.x;
        lambda = (Rational(3) * x1 * x1 + Rational(2) * e.a2 * x1 + e.a4 - e.a1 * p.y) / d;
        nu = (-(x1 * x1 * x1) + e.a4 * x1 + Rational(2) * e.a6 - e.a3 * p.y) / d;
        x3 = lambda * lambda + e.a1 * lambda - e.a2 - Rational(2) * x1;
    } else {
        const Rational dx = q.x - p.x;
        lambda = (q.y - p.y) / dx;
        nu = (p.y * q.x - q.y * p.x) / dx;
        x3 = lambda * lambda + e.a1 * lambda - e.a2 - p.x - q.x;
    }
    Rational y3 = -(lambda + e.a1) * x3 - nu - e.a3;
    return CurvePoint::affine(std::move(x3), std::move(y3));
}

CurvePoint point_multiply(const EllipticCurve& e, const mpz_class& k, const CurvePoint& p) {
    if (k == 0 || p.at_infinity) return point_at_infinity();
    mpz_class n = abs(k);
    CurvePoint r = point_at_infinity();
    CurvePoint q = k < 0 ? point_negate(e, p) : p;
    while (n > 0) {
        if (mpz_odd_p(n.get_mpz_t())) r = point_add(e, r, q);
        n >>= 1;
        if (n > 0) q = point_add(e, q, q);
    }
    return r;
}

int torsion_order(const EllipticCurve& e, const CurvePoint& p) {
    if (p.at_infinity) return 1;
    CurvePoint q = p;
    for (int i = 2; i <= 12; ++i) {
        q = point_add(e, q, p);
        if (q.at_infinity) return i;
    }
    return 0;
}

double naive_height(const CurvePoint& p) {
    if (p.at_infinity) return 0.0;
    const mpz_class n = abs(p.x.num());
    const mpz_class& m = n > p.x.den() ? n : p.x.den();
    if (m <= 1) return 0.0;
    return log(BigFloat(Rational(m, 1), 256)).to_double();
}

CurvePoint map_point(const CurvePoint& p, const CurveChange& c) {
    if (p.at_infinity) return p;
    const Rational u2 = c.u * c.u;
    Rational x = (p.x - c.r) / u2;
    Rational y = (p.y - c.s * (p.x - c.r) - c.t) / (u2 * c.u);
    return CurvePoint::affine(std::move(x), std::move(y));
}

CurvePoint unmap_point(const CurvePoint& p, const CurveChange& c) {
    if (p.at_infinity) return p;
    const Rational u2 = c.u * c.u;
    Rational x = u2 * p.x + c.r;
    Rational y = u2 * c.u * p.y + c.s * u2 * p.x + c.t;
    return CurvePoint::affine(std::move(x), std::move(y));
}

std::string point_text(const CurvePoint& p) {
    if (p.at_infinity) return "O";
    return "(" + p.x.to_string() + ", " + p.y.to_string() + ")";
}

}  // namespace orvanel
