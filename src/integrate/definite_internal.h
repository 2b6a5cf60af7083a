#pragma once
// Parts of the definite-integral driver shared by its files: real points, the search for the
// points where an expression may be singular, enclosures of values over intervals, and the
// numeric check. Only src/integrate includes this header (and the tests of the driver).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernel/bigfloat.h"
#include "kernel/expr.h"
#include "poly/poly.h"

namespace orvanel {

class Context;
struct DefiniteIntegralResult;

namespace definite_detail {

/// Precision of the values of real points (sorting, ties, sample points).
inline constexpr std::uint64_t kPointBits = 256;

/// A real number given exactly (a number or a closed constant such as 1/2*Pi or 1 - sqrt(2))
/// with its value.
struct RealPoint {
    Expr exact;
    BigFloat value;
};

/// An end of an interval: plus or minus infinity, or a finite real point.
struct IntervalEnd {
    int infinite = 0;  ///< +1, -1, or 0 for a finite point
    RealPoint point;   ///< the point when finite
};

/// e with every spelling of pi (pi, PI, the call Pi()) written as the symbol Pi; changed is set
/// when anything was rewritten.
Expr with_symbol_pi(Context& ctx, const Expr& e, bool& changed);

/// The real point of a closed constant; nothing when it has no finite real value.
std::optional<RealPoint> real_point(Context& ctx, const Expr& exact);

/// -1, 0, +1: p below, equal to, above q. Nothing when their values agree to within rounding
/// but equality cannot be shown exactly.
std::optional<int> compare_points(Context& ctx, const RealPoint& p, const RealPoint& q);

/// The points of [lo, hi] where given expressions in var may be discontinuous or undefined.
class PointSearch {
public:
    PointSearch(Context& ctx, const std::string& var, IntervalEnd lo, IntervalEnd hi);

    /// Adds the points where e or a part of it may be singular: zeros of denominators, of
    /// radicands and of logarithm arguments, poles of tan, sec, cot, csc, domain ends of asin,
    /// acos, atanh, acosh, acoth, jumps of sign and Heaviside. False when they cannot be
    /// located: a function of x it does not know, a polynomial factor of degree 3 or more with a
    /// root in the interval, a transcendental equation it cannot rule out, or more than
    /// kMaxBreakPoints points.
    bool add_singular_points(const Expr& e);

    /// The points found, ascending, each once; nothing when two of them cannot be told apart.
    std::optional<std::vector<RealPoint>> sorted_points();

private:
    bool add_zeros(const Expr& u);
    /// Solutions of u = offset + k * period (period empty: u = offset only).
    bool add_levels(const Expr& u, const Expr& offset, const Expr& period);
    bool add_polynomial_roots(const PolyQ& p);
    /// Real roots of a*x^2 + b*x + c with closed-constant coefficients.
    bool add_quadratic_roots(const Expr& a, const Expr& b, const Expr& c);
    bool add_function_points(const Expr& call);
    bool add_point(Expr exact);
    bool inside(const RealPoint& p);

    Context& ctx_;
    const std::string& var_;
    IntervalEnd lo_, hi_;
    std::vector<RealPoint> points_;
};

/// True when e is continuous on the whole real line in var: no power with a negative or
/// fractional exponent of a base depending on var, only calls of functions continuous
/// everywhere (exp, sin, cos, atan, ...) on parts depending on var.
bool continuous_everywhere(const Expr& e, const std::string& var);

// ---- enclosures ------------------------------------------------------------------------------

/// A closed interval of doubles; ends may be infinite.
struct Enclosure {
    double lo;
    double hi;
};

/// An interval holding every value of e for var in x (rounding errors included); nothing when
/// e has a part it cannot bound: another symbol, a function it does not know, a logarithm or
/// root of an interval reaching 0 or below, a division by an interval holding 0.
std::optional<Enclosure> enclose(const Expr& e, const std::string& var, Enclosure x);

/// True when u(x) provably misses every value offset + k * period (period 0: offset only) for x
/// in [lo, hi], by enclosures over subintervals; false when that cannot be shown.
bool avoids_levels(const Expr& u, const std::string& var, Enclosure x, double offset, double period);

/// The driver of definite_integral from its third step on, with the antiderivative F given
/// (no table, no integration): the pieces, their limits, the combination and the check.
DefiniteIntegralResult evaluate_antiderivative(Context& ctx, const Expr& integrand, const Expr& F,
                                               const std::string& var, const Expr& lower, const Expr& upper);

// ---- numeric check ---------------------------------------------------------------------------

enum class QuadratureVerdict { agrees, contradicts, undecided };

/// Compares value with an adaptive Gauss-Kronrod quadrature of f over the pieces between
/// consecutive cuts (ascending; the first and the last may be infinite). Contradicts only when
/// the quadrature converged and disagrees; undecided when f cannot be evaluated or the
/// quadrature does not settle.
QuadratureVerdict check_by_quadrature(const Expr& f, const std::string& var, const std::vector<double>& cuts,
                                      double value);

}  // namespace definite_detail
}  // namespace orvanel
