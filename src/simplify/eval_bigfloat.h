#pragma once
// Numeric evaluation of an expression to an arbitrary-precision BigFloat.
#include <mpfr.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "kernel/bigfloat.h"
#include "kernel/expr.h"

namespace orvanel {

/// Values for the symbols of an expression, by exact name.
using BigFloatBindings = std::unordered_map<std::string, BigFloat>;

/// Largest precision in bits evaluate_bigfloat accepts; beyond it Error 300
/// "numeric evaluation precision exceeds maximum 16777216 bits".
inline constexpr std::uint64_t kMaxEvalPrecision = BigFloat::kMaxPrecision;

/// Value of e at `precision` bits (0 means 256). Numbers and the constants pi, Pi, PI, e, E
/// (taken before the bindings) are made at that precision; a bound value enters as a copy at
/// its own precision; every operation gives the larger precision of its operands. Sums, products,
/// powers (integer exponents by square-and-multiply, others as exp(y log x)) and the functions
/// sin cos tan asin acos atan sinh cosh tanh exp log sqrt abs Gamma factorial Erf Erfc Zeta
/// AiryAi AiryBi LambertW EllipticK EllipticE Si Ci Ei Erfi (one argument), pow atan2 Polylog
/// BesselJ BesselY (two) and Hypergeometric2F1 (four); Pi() with none. Domain problems give NaN
/// or infinities. Errors: 100 "missing numeric value for symbol <name>" for an unbound symbol;
/// 400 "numeric evaluation unsupported for <name>" for any other call or argument count; 400
/// for a non-integer order of Polylog or BesselY; 300 for orders beyond kMaxSeriesOrder and a
/// precision beyond kMaxEvalPrecision. Arguments are evaluated before the name is looked at.
/// Keeps no state; safe on several threads while the bindings are not modified.
BigFloat evaluate_bigfloat(const Expr& e, const BigFloatBindings& bindings, std::uint64_t precision);

/// Value of e correctly rounded to nearest at `precision` bits (0 means 256), for the forms
/// whose value MPFR gives with a single rounding: an Integer or Rational; the constants pi,
/// Pi, PI, Pi(), e, E; Zeta of an integer; exp log sqrt sin cos tan asin acos atan sinh cosh
/// tanh Erf Erfc of an integer of at most `precision` bits. std::nullopt for every other expression (evaluate_bigfloat
/// then gives an approximation without that guarantee). Errors: 300 for a precision beyond
/// kMaxEvalPrecision.
std::optional<BigFloat> evaluate_bigfloat_rounded(const Expr& e, std::uint64_t precision);

/// pi correctly rounded at `precision` bits (0 means 256).
BigFloat bigfloat_pi(std::uint64_t precision);

/// e correctly rounded at `precision` bits (0 means 256).
BigFloat bigfloat_e(std::uint64_t precision);

/// fn(x) for one of MPFR's one-argument functions, at x's precision, rounded to nearest.
BigFloat bigfloat_apply_unary(const BigFloat& x, int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t));

/// x^n by square-and-multiply; the constant 1 is made at `precision`, so the result has the
/// larger of x's precision and `precision`. n = 0 gives 1; n < 0 gives 1 / x^|n|.
BigFloat bigfloat_pow_int(const BigFloat& x, std::int64_t n, std::uint64_t precision);

}  // namespace orvanel
