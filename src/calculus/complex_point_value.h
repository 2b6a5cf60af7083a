#pragma once
// Values of expressions at complex points in double precision, with principal branches: the
// checks that sample an answer off the real line, where a form real only on a small part of the
// real line still has values.
#include <complex>
#include <optional>
#include <string>
#include <unordered_map>

#include "kernel/expr.h"

namespace orvanel {

/// Values of the symbols, by exact name.
using ComplexPointValues = std::unordered_map<std::string, std::complex<double>>;

/// The value of e with the symbols bound by `values`, the symbol I read as the imaginary unit
/// (before the bindings) and pi, Pi, PI, e, E as the constants; numbers, sums, products, powers
/// (integer exponents by repeated products, others as exp(y log x)) and the calls sqrt exp log
/// sin cos tan sinh cosh tanh asin acos atan asinh acosh atanh Erf Erfc Erfi (one argument, the
/// error functions for |u| <= 3.5) and Pi(). Empty for an unbound symbol, any other call (abs
/// and sign have no analytic values off the real line), a logarithm or a negative power of 0,
/// or a value that is not finite. Raises nothing but the stack guard's Error.
std::optional<std::complex<double>> complex_value_at(const Expr& e, const ComplexPointValues& values);

/// The principal value of the one-argument call f at u: sqrt exp log log2 log10 sin cos tan sinh
/// cosh tanh asin acos atan asinh acosh atanh acoth Erf Erfc Erfi (the error functions for
/// |u| <= 3.5). Empty for any other name, a logarithm of 0 or acoth(0).
std::optional<std::complex<double>> complex_call_value(const std::string& f, std::complex<double> u);

}  // namespace orvanel
