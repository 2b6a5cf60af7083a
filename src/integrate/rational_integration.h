#pragma once
// The pieces of rational-function integration that integrate_rational (engine_methods.h) runs
// in order: Hermite reduction, the closed forms of the logarithmic part, the two
// Rothstein-Trager residue searches and the resultant by modular images.
//
// Every logarithmic form here answers for the whole fraction it is given or not at all: a
// form that cannot place a factor of the denominator fails, so a caller never mistakes a
// partial sum for an antiderivative. Polynomials are univariate PolyQ in the integration
// variable; denominators handed to the logarithmic forms are square-free and not constant,
// numerators of lower degree.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"
#include "poly/poly.h"
#include "poly/rational_function.h"

namespace orvanel {

class Context;

/// Denominators above this degree are not integrated (the answer is the failure record).
inline constexpr std::uint32_t kMaxRationalIntegrandDegree = 400;
/// The residue searches sample and interpolate a resultant; they run up to this degree of the
/// square-free denominator and decline above it.
inline constexpr std::uint32_t kMaxResidueSearchDegree = 64;

// ---- small univariate helpers -------------------------------------------------------------

/// Coefficient of x^k of a univariate polynomial (0 when absent).
Rational coefficient_of_degree(const PolyQ& p, std::uint32_t k);
/// Coefficients of p, lowest degree first, deg p + 1 entries (one 0 for the zero polynomial).
std::vector<Rational> dense_coefficients(const PolyQ& p);
/// The polynomial sum c[k] x^k over the one variable var.
PolyQ univariate_from_dense(const std::string& var, const std::vector<Rational>& c);
/// The rational square root of q when q >= 0 and its numerator and denominator are perfect
/// squares (0 gives 0, 9/4 gives 3/2), else empty.
std::optional<Rational> rational_sqrt_if_square(const Rational& q);

// ---- Hermite reduction ----------------------------------------------------------------------

/// A/D = (P/Q)' + A*/D* with D* square-free. P/Q is not reduced.
struct HermiteResult {
    PolyQ rational_numerator;    ///< P
    PolyQ rational_denominator;  ///< Q
    PolyQ log_numerator;         ///< A*
    PolyQ log_denominator;       ///< D*, square-free
    bool ok = false;
};

/// Hermite reduction of the proper fraction A/D (deg A < deg D, D not constant), the linear
/// form: one pass per power of the most repeated factor (gcd, extended Euclid, exact
/// quotients), each polling the clock. Q is gcd(D, D'), so deg P < deg Q < deg D whatever the
/// multiplicities. Not ok (four empty polynomials) when a pass needs a non-constant gcd of
/// coprime polynomials or its exact division raises an Error. Other Errors of the polynomial
/// layer (the wall-clock limit among them) pass through.
HermiteResult hermite_reduce(const PolyQ& A, const PolyQ& D);

// ---- closed forms of the logarithmic part ------------------------------------------------
// Each takes the numerator L and the square-free, non-constant denominator V of a proper
// fraction and returns its antiderivative, or empty. None is ever a partial answer. The
// factor forms take `factors`, the list factor_polynomial(V), which the caller makes once.

/// Factor by factor over Q: a linear factor gives residue * log(x - root); an irreducible
/// quadratic with negative discriminant gives a logarithm and an arctangent. Empty when V has
/// a factor of another kind (a constant content entry included) or nothing was produced.
std::optional<Expr> log_part_by_factors(Context& ctx, const PolyQ& L, const PolyQ& V, const std::vector<PolyQ>& factors,
                                        const std::string& var);
/// A constant numerator over distinct integer roots (apart over the window of roots settled
/// by the constant term of V). Errors of apart (Error 400 when V does not split so, or the
/// numerator is not constant) pass through.
std::optional<Expr> log_part_by_integer_roots(Context& ctx, const PolyQ& L, const PolyQ& V, const std::string& var);
/// (p x + q)/(x^2 + b x + c) after division by the leading coefficient of V: logarithm and
/// arctangent for a negative discriminant, two real logarithms for a positive one. Pre: deg V
/// = 2, deg L < 2.
std::optional<Expr> log_part_monic_quadratic(Context& ctx, const PolyQ& L, const PolyQ& V, const std::string& var);
/// n1 x / (e4 x^4 + e0) and n3 x^3 / (e4 x^4 + e0) with e4, e0 > 0. Pre: deg V = 4.
std::optional<Expr> log_part_binomial_quartic(Context& ctx, const PolyQ& L, const PolyQ& V, const std::string& var);
/// V a product of two or more quadratic factors over Q: logarithm and arctangent terms, or
/// two real logarithms, per factor. Empty when a factor is not quadratic.
std::optional<Expr> log_part_product_of_quadratics(Context& ctx, const PolyQ& L, const PolyQ& V,
                                                   const std::vector<PolyQ>& factors, const std::string& var);

/// T/W with W irreducible over Q of degree 3 or 4 and deg T < deg W, over a real field
/// Q(theta) in which W has a factor of degree 1 or 2: for a cubic theta is its largest real
/// root (a real cube root, Cardano's formula, or the trigonometric form when its three roots
/// are real); a quartic is the product of two real quadratics over Q(sqrt(z)), z a positive
/// root of its resolvent cubic (rational when there is one, else written like the cubic's
/// root). Logarithm and arctangent terms whose coefficients are written through theta; empty
/// for another W, or when the sign that picks an arctangent or a logarithm cannot be read from
/// the double value of theta.
std::optional<Expr> log_part_over_root_field(Context& ctx, const PolyQ& T, const PolyQ& W, const std::string& var);

// ---- Rothstein-Trager residues -------------------------------------------------------------

/// A - z*Dp over the variable list {var}.
PolyQ subtract_scaled_derivative(const PolyQ& A, const PolyQ& Dp, const Rational& z, const std::string& var);

/// The logarithmic part of A/D and whether it was found.
struct LogPartResult {
    Expr log_part;       ///< the integer 0 when nothing was found
    bool found = false;  ///< the terms account for every root of D
};

/// Rothstein-Trager by interpolation: R(y) = res_x(D, A - y D') sampled at y = 0..deg D and
/// interpolated, factored over Q; each rational root c gives c*log(gcd(D, A - c D')) (monic).
/// `found` only when the arguments of the terms multiply to D up to a constant, that is when
/// every residue is rational: an answer for some of D's factors alone is no answer. Declines
/// above kMaxResidueSearchDegree. Errors of the polynomial layer pass through.
LogPartResult rothstein_trager_log_part(Context& ctx, const PolyQ& A, const PolyQ& D, const std::string& var);

/// One term residue * log(argument) of a residue search.
struct ResidueLog {
    Rational residue;
    PolyQ argument;
};

/// Rothstein-Trager by candidate residues: R(y) = res_x(A - y Dp, W) by Newton interpolation
/// (modular resultants from degree 5 on), its rational roots searched among the divisor
/// candidates of its end coefficients (deg D <= 6) or the integers of a bound (deg D >= 7);
/// each root r with a non-constant G = gcd(A - r Dp, W) appends (r, G) and divides W by G.
/// True when a term was appended; W then holds the factors of D whose residues were not found.
/// Pre: D square-free, deg A < deg D, W = D on entry. Declines above kMaxResidueSearchDegree.
bool rothstein_trager_terms(const PolyQ& A, const PolyQ& D, const PolyQ& Dp, PolyQ& W, std::vector<ResidueLog>& terms);

/// Resultant of two univariate polynomials over Q: the Sylvester determinant when the degrees
/// add up to at most 6; otherwise from images modulo primes near 2^31 (2^31 - 19, 2^31 - 1,
/// 2^31 - 61 first, more while a Hadamard bound asks for them) of the polynomials with their
/// denominators cleared, joined by the Chinese remainder theorem in the symmetric range. Exact
/// in both cases.
Rational resultant_crt(const PolyQ& a, const PolyQ& b);

/// e as one quotient of polynomials in var over Q, whatever the nesting of its sums, products
/// and integer powers; empty when anything else occurs (another symbol, a function call, a
/// fractional power, a division by zero) or a degree passes kMaxRationalIntegrandDegree.
std::optional<RationalFunction> rational_function_of(Context& ctx, const Expr& e, const std::string& var);

/// numerator/denominator with common factors cancelled, the denominator written as a product
/// of powers of its square-free factors (x*(1 + x^2)^-2, not an expanded denominator).
Expr rational_function_to_expr(Context& ctx, const PolyQ& numerator, const PolyQ& denominator);

/// sum of residue * log(argument) built as expressions, in list order (0 for an empty list).
Expr residue_logs_to_expr(Context& ctx, const std::vector<ResidueLog>& terms);

}  // namespace orvanel
