#pragma once
// Particular solutions of linear equations with constant rational coefficients by
// undetermined coefficients, and the tidying of exponential factors in answers.
//
// Forcing terms covered: sums of K * x^j * exp(k*x + a) * (products of powers of sin and cos
// of r*x + b, and of sinh, cosh), with rational k and r, x-free K, a and b. A term
// x^j * e^(s*x) (s = k + i*r) is answered by Q(x) * e^(s*x), where Q solves
// sum_m p^(m)(s)/m! * Q^(m) = x^j for the characteristic polynomial p; a root s of p of
// multiplicity m (resonance) raises the degree of Q by m. Real and imaginary parts give
// the cosine and sine cases.
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

/// Highest power of x read in a forcing term, and most trigonometric factors in one product;
/// beyond them there is no particular solution (the caller's failure answer).
inline constexpr std::int32_t kMaxForcingDegree = 256;
inline constexpr std::int32_t kMaxTrigFactors = 12;

/// A particular solution of sum_k a[k] * y^(k) = f (a[k] the coefficient of the k-th
/// derivative; not all zero), auto-simplified; the integer 0 for f = 0. Empty when a term of f
/// has none of the covered shapes, when the degree or size limits are passed, or when the
/// expansion of f exceeds 10000 terms.
std::optional<Expr> constant_coefficient_particular(Context& ctx, const std::vector<Rational>& a, const Expr& f,
                                                    const std::string& x);

/// A particular solution of a*y'' + b*y' + c*y = f, or the integer 0 when there is none (or
/// for f = 0).
Expr particular_integral(Context& ctx, const Rational& a, const Rational& b, const Rational& c, const Expr& f,
                         const std::string& x);

/// A particular solution of y' + k*y = Q, or the integer 0 when there is none (or for Q = 0).
Expr first_order_particular_integral(Context& ctx, const Rational& k, const Expr& Q, const std::string& x);

/// e with the exp factors of every product merged into one call (exp(a)*exp(b)^n becomes
/// exp(a + n*b), dropped when the argument is 0), then auto-simplified.
Expr merge_exponentials(Context& ctx, const Expr& e);

/// The form answers are shown in: exponentials merged, then expanded with like terms collected
/// (left unexpanded past 10000 terms). Equal in value to e.
Expr tidy_solution(Context& ctx, const Expr& e);

}  // namespace orvanel
