#pragma once
// Values of expressions at a point, refused wherever a part of the expression is undefined there
// (a zero base under a non-positive power, a logarithm of 0, a pole of tan, ...), so that callers
// never read a singular expression as a finite number.
#include <complex>
#include <optional>
#include <string>

#include "kernel/expr.h"

namespace orvanel {

class Context;

/// True when no part of e is known to be undefined: every power with a base that simplifies to 0
/// has a positive numeric exponent, and every call whose arguments are closed numbers (no symbol
/// but the constants pi and e) has a finite real value, judged by exact simplification or else by
/// numeric evaluation (a magnitude beyond 2^64 that changes between 128 and 256 bits of
/// precision counts as a pole). A call that cannot
/// be evaluated counts as undefined only for the functions with poles or branch points on the
/// real line. Symbols other than those constants are taken as generic values. Never throws
/// apart from the simplifier's limits.
bool is_defined_expression(Context& ctx, const Expr& e);

/// auto_simplify of e with every symbol named var replaced by point, when every subexpression is
/// defined there (each judged by is_defined_expression before the constructors fold it, so that
/// 0*cot(0) is not read as 0) and the simplified value is too; empty otherwise (also when a
/// constructor or the simplifier raises Error).
std::optional<Expr> defined_value_at(Context& ctx, const Expr& e, const std::string& var, const Expr& point);

/// True when e contains the symbol I, the imaginary unit.
bool mentions_imaginary_unit(const Expr& e);

/// The value of e in complex double arithmetic, the symbol I read as the imaginary unit and pi,
/// Pi, PI, e, E as the constants; numbers, sums, products, powers and the calls sqrt, exp, log,
/// log2, log10, sin, cos, tan, sinh, cosh, tanh, atan, asin, acos, atanh, acoth, asinh, acosh
/// (principal branches; on a cut the value of one of its sides). Empty for another symbol,
/// another call, a power of 0 with an exponent that is not positive, or a value that is not
/// finite.
std::optional<std::complex<double>> complex_value(const Expr& e);

/// True when the one-argument call f has a pole or a logarithmic point at the complex value v
/// (atan and acot at +-I, atanh and acoth at +-1, log, log2 and log10 at 0, tan and sec where
/// cos vanishes, cot and csc where sin does, and their hyperbolic twins).
bool is_singular_argument(const std::string& f, std::complex<double> v);

/// True when v lies on the branch cut of the principal branch of the one-argument call f, or at
/// one of its singular points: sqrt, log, log2, log10 on the non-positive reals (sqrt not at 0),
/// atan and asinh on the imaginary axis beyond +-I, acot inside it, atanh, asin and acos on the
/// reals beyond +-1, acoth between them, acosh on the reals below 1. There the call is not
/// continuous in a complex argument.
bool is_on_branch_cut(const std::string& f, std::complex<double> v);

/// True when e holds no symbol at all apart from the constants pi, Pi, PI, e and E.
bool is_closed_constant(const Expr& e);

/// e with the functions the numeric evaluators lack written through those they have: cot, sec,
/// csc, coth, sech, csch, asinh, acosh, atanh, acoth, log2, log10, sign, Shi, Chi and li (through
/// Ei) and dilog (as Polylog(2, u)); not simplified.
Expr numeric_evaluation_form(Context& ctx, const Expr& e);

}  // namespace orvanel
