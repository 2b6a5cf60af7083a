#pragma once
// Isomorphism over Q, 2-isogenies and 2-isogeny classes.
#include <functional>
#include <string>
#include <vector>

#include "elliptic/point.h"

namespace orvanel {

/// Non-singular curves isomorphic over Q: c4 = u^4 c4', c6 = u^6 c6' for a
/// rational u (any models; translations included).
bool curves_isomorphic(const EllipticCurve& e1, const EllipticCurve& e2);

struct TwoIsogenyResult {
    EllipticCurve image;
    bool ok = false;
    std::string note;
    /// The isogeny on points (empty when not ok).
    std::function<CurvePoint(const CurvePoint&)> map;
};

/// The 2-isogeny with kernel <P2> of y^2 = x^3 + a2 x^2 + a4 x + a6 (Velu).
TwoIsogenyResult two_isogeny(const EllipticCurve& e, const CurvePoint& p2);

struct IsogenyClassResult {
    std::vector<EllipticCurve> curves;
    std::string note;
};

/// Curves reached from y^2 = x^3 + a2 x^2 + a4 x + a6 by 2-isogenies through
/// every rational 2-torsion point, each up to isomorphism over Q once, each on
/// a model with a1 = a3 = 0 scaled to the least integers. Error 100 for a
/// singular or non-integral curve.
IsogenyClassResult isogeny_class(const EllipticCurve& e);

/// The model y^2 = x^3 + a2 x^2 + a4 x + a6 divided by the largest u with
/// u^2 | a2, u^4 | a4, u^6 | a6.
EllipticCurve reduce_model(const EllipticCurve& e);

}  // namespace orvanel
