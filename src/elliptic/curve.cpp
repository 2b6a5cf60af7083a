#include "elliptic/curve.h"

#include <map>

#include "factor/factor_integer.h"

namespace orvanel {

Rational EllipticCurve::b2() const { return a1 * a1 + Rational(4) * a2; }
Rational EllipticCurve::b4() const { return a1 * a3 + Rational(2) * a4; }
Rational EllipticCurve::b6() const { return a3 * a3 + Rational(4) * a6; }
Rational EllipticCurve::b8() const {
    return a1 * a1 * a6 + Rational(4) * a2 * a6 - a1 * a3 * a4 + a2 * a3 * a3 - a4 * a4;
}
Rational EllipticCurve::c4() const {
    const Rational p = b2();
    return p * p - Rational(24) * b4();
}
Rational EllipticCurve::c6() const {
    const Rational p = b2();
    return -(p * p * p) + Rational(36) * p * b4() - Rational(216) * b6();
}
Rational EllipticCurve::discriminant() const {
    const Rational p2 = b2(), p4 = b4(), p6 = b6(), p8 = b8();
    return -(p2 * p2 * p8) - Rational(8) * p4 * p4 * p4 - Rational(27) * p6 * p6 + Rational(9) * p2 * p4 * p6;
}
Rational EllipticCurve::j_invariant() const {
    const Rational c = c4();
    return c * c * c / discriminant();
}
bool EllipticCurve::is_short() const { return a1.is_zero() && a2.is_zero() && a3.is_zero(); }
bool EllipticCurve::is_singular() const { return discriminant().is_zero(); }
bool EllipticCurve::is_integral() const {
    return a1.is_integer() && a2.is_integer() && a3.is_integer() && a4.is_integer() && a6.is_integer();
}

EllipticCurve curve_from_int64(std::int64_t a2, std::int64_t a4, std::int64_t a6) {
    return {Rational(), Rational::from_int64(a2), Rational(), Rational::from_int64(a4), Rational::from_int64(a6)};
}

EllipticCurve short_curve(const mpz_class& a, const mpz_class& b) {
    return {Rational(), Rational(), Rational(), Rational(a, 1), Rational(b, 1)};
}

EllipticCurve apply_change(const EllipticCurve& e, const CurveChange& c) {
    const Rational& u = c.u;
    const Rational& r = c.r;
    const Rational& s = c.s;
    const Rational& t = c.t;
    const Rational u2 = u * u, u3 = u2 * u, u4 = u2 * u2, u6 = u3 * u3;
    EllipticCurve o;
    o.a1 = (e.a1 + Rational(2) * s) / u;
    o.a2 = (e.a2 - s * e.a1 + Rational(3) * r - s * s) / u2;
    o.a3 = (e.a3 + r * e.a1 + Rational(2) * t) / u3;
    o.a4 = (e.a4 - s * e.a3 + Rational(2) * r * e.a2 - (t + r * s) * e.a1 + Rational(3) * r * r -
            Rational(2) * s * t) /
           u4;
    o.a6 = (e.a6 + r * e.a4 + r * r * e.a2 + r * r * r - t * e.a3 - t * t - r * t * e.a1) / u6;
    return o;
}

CurveChange compose_changes(const CurveChange& f, const CurveChange& g) {
    const Rational u12 = f.u * f.u;
    CurveChange c;
    c.u = f.u * g.u;
    c.r = f.r + u12 * g.r;
    c.s = f.s + f.u * g.s;
    c.t = f.t + u12 * f.u * g.t + f.s * u12 * g.r;
    return c;
}

EllipticCurve integral_model(const EllipticCurve& e, CurveChange& change) {
    change = CurveChange{};
    const Rational* coeff[5] = {&e.a1, &e.a2, &e.a3, &e.a4, &e.a6};
    const int weight[5] = {1, 2, 3, 4, 6};
    std::map<mpz_class, int32_t> need;  // prime -> exponent of k
    for (int i = 0; i < 5; ++i) {
        if (coeff[i]->is_integer()) continue;
        for (const IntegerFactor& f : factor_integer(coeff[i]->den())) {
            const int32_t k = (f.exponent + weight[i] - 1) / weight[i];
            int32_t& slot = need[f.prime];
            if (k > slot) slot = k;
        }
    }
    if (need.empty()) return e;
    mpz_class k = 1;
    for (const auto& [p, x] : need) {
        mpz_class pk;
        mpz_pow_ui(pk.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(x));
        k *= pk;
    }
    change.u = Rational(mpz_class(1), k);
    return apply_change(e, change);
}

bool model_from_c4_c6(const mpz_class& c4, const mpz_class& c6, EllipticCurve& out) {
    mpz_class b2 = -c6 % 12;  // truncating remainder, in -11 .. 11
    if (b2 < 0) b2 += 12;
    if (b2 > 6) b2 -= 12;
    mpz_class b4 = b2 * b2 - c4;
    if (b4 % 24 != 0) return false;
    b4 /= 24;
    mpz_class b6 = -b2 * b2 * b2 + 36 * b2 * b4 - c6;
    if (b6 % 216 != 0) return false;
    b6 /= 216;
    const mpz_class a1 = (b2 % 2 != 0) ? 1 : 0;
    const mpz_class a3 = (b6 % 2 != 0) ? 1 : 0;
    mpz_class a2 = b2 - a1, a4 = b4 - a1 * a3, a6 = b6 - a3;
    if (a2 % 4 != 0 || a4 % 2 != 0 || a6 % 4 != 0) return false;
    a2 /= 4;
    a4 /= 2;
    a6 /= 4;
    out = {Rational(a1, 1), Rational(a2, 1), Rational(a3, 1), Rational(a4, 1), Rational(a6, 1)};
    return out.c4() == Rational(c4, 1) && out.c6() == Rational(c6, 1);
}

}  // namespace orvanel
