#pragma once
// One hundred textbook integrands of the families the engine answers today, in the variable x:
// polynomials and powers, exponentials and logarithms, basic trigonometric integrals, binomial
// powers, linearity, constant factors and integration by parts. Shared by the property test and
// the benchmark.
#include <array>

namespace orvanel::testing {

inline constexpr std::array<const char*, 100> kTextbookIntegrands = {
    // polynomials, constants and powers
    "x^3", "3*x^2 + 2*x + 1", "x^5 - 4*x^3 + x", "7", "a", "x", "x^(-2)", "x^(-3)", "1/x",
    "sqrt(x)", "x^(1/3)", "x^(-1/2)", "x^(5/2)", "2*x^(3/2) - x^(1/2)", "(x^2 + 1)/x",
    "x^a", "(x + 1)^a", "(2*x - 3)^n", "x*y^2", "sqrt(x)^3",
    // exponentials
    "exp(x)", "exp(3*x)", "exp(-x)", "exp(2*x + 1)", "exp(a*x)", "e^(2*x)", "5*exp(x/2)",
    "x*exp(x)", "x^2*exp(x)", "x*exp(-2*x)", "(x^2 + 1)*exp(3*x)", "x^3*exp(x)",
    "exp(x)*sin(x)", "exp(2*x)*cos(3*x)", "exp(-x)*sin(2*x)", "2*x*exp(x^2)",
    // reciprocals and linear denominators
    "1/(x + 3)", "1/(x - 1)", "1/(2*x + 1)", "3/(5*x - 2)", "1/(x + a)", "x/(x^2 + 1)",
    "(2*x + 3)/(x^2 + 3*x + 1)", "cos(x)/sin(x)",
    // logarithms
    "log(x)", "log(x)^2", "log(x)^3", "log(x)^4", "x*log(x)", "x^2*log(x)", "log(x)/x",
    "log(x)^2/x", "1/(x*log(x))", "1/(x*log(x)^2)", "1/(x*log(x)^3)", "sqrt(x)*log(x)",
    "log(x)/x^2", "log(x)/(1 - x)^2", "sin(x)*log(x)", "cos(2*x)*log(x)",
    "log(2*x + 1)", "log(x^2 + 1)", "sin(log(x))", "cos(log(x))",
    // trigonometric
    "sin(x)", "cos(x)", "tan(x)", "cot(x)", "sec(x)", "csc(x)", "sin(2*x)", "cos(x/2)",
    "3*sin(4*x)", "sec(x)^2", "csc(x)^2", "cot(x)^2", "1/cos(x)", "1/sin(x)^2",
    "sec(x)*tan(x)", "csc(x)*cot(x)", "tan(x)*sec(x)^2", "x*sin(x)", "x*cos(x)", "x^2*sin(x)",
    "x^2*cos(3*x)", "x*sin(2*x)", "sin(x) + cos(x)", "sinh(x)^2", "cosh(x)^2", "1/cosh(x)",
    // binomial powers
    "(1 + x^2)^(-3/2)", "(4 + 2*x^2)^(-3/2)", "(1 + x^2)^(-2)", "(2 + x^2)^(-2)", "(1 + x^2)^(-3)",
    "(3 + 2*x^2)^(-2)",
    // sums and constant factors
    "x^2 + sin(x) + exp(x)", "2*cos(x) - 3/x", "y*sin(x)", "a*x*exp(x)",
};

}  // namespace orvanel::testing
