#pragma once
// Numeric oracles of the transform tests: a complex evaluator of the results
// (the symbol I is the imaginary unit) and Gauss-Legendre quadrature of the
// defining integrals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "kernel/context.h"
#include "kernel/expr.h"
#include "kernel/printer_infix.h"
#include "kernel/rational.h"

namespace orvanel::test {

using Complex = std::complex<double>;
using Values = std::map<std::string, Complex>;

/// Value of e with the symbols bound by `at`; I is the imaginary unit, pi and
/// Pi() are pi. Throws std::runtime_error for anything else.
inline Complex evaluate(const Expr& e, const Values& at) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational:
            return e.to_rational().to_double();
        case ExprKind::Symbol: {
            if (auto it = at.find(e.name()); it != at.end()) return it->second;
            if (e.name() == "I") return {0, 1};
            if (e.name() == "pi") return M_PI;
            throw std::runtime_error("unbound symbol " + e.name());
        }
        case ExprKind::Add: {
            Complex sum = 0;
            for (const Expr& c : e.children()) sum += evaluate(c, at);
            return sum;
        }
        case ExprKind::Mul: {
            Complex product = 1;
            for (const Expr& c : e.children()) product *= evaluate(c, at);
            return product;
        }
        case ExprKind::Pow: {
            const Complex base = evaluate(e.children()[0], at);
            const Expr& exponent = e.children()[1];
            if (exponent.kind() == ExprKind::Integer) {
                const long n = exponent.integer_value().get_si();
                Complex r = 1;
                for (long k = 0; k < std::labs(n); ++k) r *= base;
                return n < 0 ? 1.0 / r : r;
            }
            return std::pow(base, evaluate(exponent, at));
        }
        case ExprKind::Function: {
            const std::string& name = e.name();
            if (name == "Pi" && e.children().empty()) return M_PI;
            if (e.children().size() != 1) throw std::runtime_error("no value for " + name);
            const Complex x = evaluate(e.children()[0], at);
            if (name == "exp") return std::exp(x);
            if (name == "sin") return std::sin(x);
            if (name == "cos") return std::cos(x);
            if (name == "sinh") return std::sinh(x);
            if (name == "cosh") return std::cosh(x);
            if (name == "sqrt") return std::sqrt(x);
            if (name == "abs") return std::abs(x);
            throw std::runtime_error("no value for " + name);
        }
    }
    throw std::runtime_error("invalid expression");
}

/// The integral of g over [a, b] by 8-point Gauss-Legendre on `panels` equal panels.
inline Complex integrate(const std::function<Complex(double)>& g, double a, double b, int panels) {
    static const double node[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static const double weight[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    const double h = (b - a) / panels;
    Complex total = 0;
    for (int p = 0; p < panels; ++p) {
        const double mid = a + (p + 0.5) * h;
        for (int k = 0; k < 4; ++k) {
            const double d = node[k] * h / 2;
            total += weight[k] * (g(mid - d) + g(mid + d));
        }
    }
    return total * (h / 2);
}

/// The integral of f(t) exp(-s t) over t from 0 to `upper`, complex s allowed;
/// further symbols of f take their values from `at`.
inline Complex laplace_integral(const Expr& f, const std::string& t, Complex s, double upper = 40,
                                Values at = {}) {
    return integrate(
        [&](double x) {
            at[t] = x;
            return evaluate(f, at) * std::exp(-s * x);
        },
        0, upper, static_cast<int>(upper * 4));
}

/// |a - b| within tol relative to max(1, |a|, |b|).
inline bool near(Complex a, Complex b, double tol) {
    return std::abs(a - b) <= tol * std::max({1.0, std::abs(a), std::abs(b)});
}

/// True when a call named `name` occurs anywhere in e.
inline bool contains_call_named(const Expr& e, const std::string& name) {
    if (e.kind() == ExprKind::Function && e.name() == name) return true;
    for (const Expr& c : e.children())
        if (contains_call_named(c, name)) return true;
    return false;
}

}  // namespace orvanel::test
