#pragma once
// Weierstrass curves over Q: the record, its classical invariants and changes
// of coordinates.
#include <gmpxx.h>

#include <cstdint>

#include "kernel/rational.h"

namespace orvanel {

/// y^2 + a1*x*y + a3*y = x^3 + a2*x^2 + a4*x + a6 with rational coefficients.
/// The record enforces nothing: singular and non-integral models may be stored;
/// each algorithm checks what it needs.
struct EllipticCurve {
    Rational a1, a2, a3, a4, a6;

    Rational b2() const;
    Rational b4() const;
    Rational b6() const;
    Rational b8() const;
    Rational c4() const;
    Rational c6() const;
    Rational discriminant() const;
    /// c4^3 / discriminant; Error 201 "division by zero" for a singular curve.
    Rational j_invariant() const;

    /// a1 = a2 = a3 = 0.
    bool is_short() const;
    bool is_singular() const;
    /// All five coefficients are integers.
    bool is_integral() const;
};

/// y^2 = x^3 + a2*x^2 + a4*x + a6.
EllipticCurve curve_from_int64(std::int64_t a2, std::int64_t a4, std::int64_t a6);
/// y^2 = x^3 + a*x + b.
EllipticCurve short_curve(const mpz_class& a, const mpz_class& b);

/// The change of coordinates x = u^2*x' + r, y = u^3*y' + s*u^2*x' + t (u != 0).
struct CurveChange {
    Rational u = Rational(1), r, s, t;
};

/// The model E' in the primed coordinates of the change.
EllipticCurve apply_change(const EllipticCurve& e, const CurveChange& c);
/// The change `first` followed by `second` (coordinates of E to those of
/// apply_change(apply_change(E, first), second)).
CurveChange compose_changes(const CurveChange& first, const CurveChange& second);

/// An integral model of e (x -> x/u^2 with the least u making all a_i
/// integers), together with the change that leads to it.
EllipticCurve integral_model(const EllipticCurve& e, CurveChange& change);

/// A model with a1, a3 in {0, 1} and a2 in {-1, 0, 1} having the integer
/// invariants c4, c6; false when none exists (Kraus's conditions fail).
bool model_from_c4_c6(const mpz_class& c4, const mpz_class& c6, EllipticCurve& out);

}  // namespace orvanel
