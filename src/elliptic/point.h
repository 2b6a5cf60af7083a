#pragma once
// Rational points of a Weierstrass curve and their arithmetic.
#include <gmpxx.h>

#include <string>

#include "elliptic/curve.h"

namespace orvanel {

/// A point of a curve: the point at infinity O, or (x, y). A point does not
/// refer to its curve; every operation takes the curve as well.
struct CurvePoint {
    bool at_infinity = true;
    Rational x, y;

    static CurvePoint affine(Rational x, Rational y) { return {false, std::move(x), std::move(y)}; }
    bool operator==(const CurvePoint& o) const {
        return at_infinity == o.at_infinity && (at_infinity || (x == o.x && y == o.y));
    }
};

inline CurvePoint point_at_infinity() { return CurvePoint{}; }

/// y^2 + a1*x*y + a3*y = x^3 + a2*x^2 + a4*x + a6 exactly (true for O).
bool is_on_curve(const EllipticCurve& e, const CurvePoint& p);
CurvePoint point_negate(const EllipticCurve& e, const CurvePoint& p);
/// Chord-and-tangent sum on the general Weierstrass model.
CurvePoint point_add(const EllipticCurve& e, const CurvePoint& p, const CurvePoint& q);
/// k*P for any integer k (negative k gives -(|k|*P)).
CurvePoint point_multiply(const EllipticCurve& e, const mpz_class& k, const CurvePoint& p);
/// Order of P when it is at most 12 (every torsion order over Q), else 0.
int torsion_order(const EllipticCurve& e, const CurvePoint& p);

/// log max(|num x|, den x); 0 for O.
double naive_height(const CurvePoint& p);

/// The point in the coordinates of apply_change(e, c).
CurvePoint map_point(const CurvePoint& p, const CurveChange& c);
/// The point back in the coordinates of the curve the change started from.
CurvePoint unmap_point(const CurvePoint& p, const CurveChange& c);

/// "(x, y)" with each coordinate as num or num/den.
std::string point_text(const CurvePoint& p);

}  // namespace orvanel
