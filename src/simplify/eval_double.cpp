#include "simplify/eval_double.h"

#include <cmath>
#include <vector>

#include "kernel/error.h"
#include "kernel/rational.h"
#include "kernel/stack_guard.h"
#include "simplify/special_double.h"

namespace orvanel {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
constexpr double kEulerGamma = 0.5772156649015329;
constexpr double kCatalan = 0.915965594177219;
constexpr int kHypergeometricStepCap = 100000;

[[noreturn]] void unsupported() { throw Error(kErrUnsupported, "numeric evaluation unsupported for expression"); }

bool constant(const std::string& name, bool as_call, double& out) {
    if (name == "Pi") return out = kPi, true;
    if (name == "EulerGamma") return out = kEulerGamma, true;
    if (name == "Catalan") return out = kCatalan, true;
    if (as_call) return false;
    if (name == "pi" || name == "PI") return out = kPi, true;
    if (name == "e" || name == "E") return out = kE, true;
    return false;
}

/// -x when x is an integer in [-10^6, 0], -1 otherwise.
long terminating_degree(double x) {
    return (x == std::floor(x) && x <= 0 && x >= -1e6) ? static_cast<long>(-x) : -1;
}

/// Series of 2F1 for 0 <= z < 1, or summed to `degree` when the series terminates; NaN when the
/// step cap comes first.
double sum_2f1(double a, double b, double c, double z, long degree) {
    double s = 1, t = 1;
    const long cap = degree >= 0 ? degree : kHypergeometricStepCap;
    for (long n = 0; n < cap; ++n) {
        const double prev = t;
        t = ((n + a) * t * (n + b)) / ((n + c) * (n + 1)) * z;
        s += t;
        if (degree < 0 && std::fabs(t) < std::fabs(prev) && std::fabs(t) < 1e-17 * std::fabs(s)) return s;
    }
    return degree >= 0 ? s : std::nan("");
}

double hypergeometric_2f1_double(double a, double b, double c, double z) {
    if (std::isnan(a) || std::isnan(b) || std::isnan(c) || !std::isfinite(z)) return std::nan("");
    const long da = terminating_degree(a), db = terminating_degree(b);
    long degree = -1;
    if (da >= 0 && db >= 0) degree = std::min(da, db);
    else if (da >= 0) degree = da;
    else if (db >= 0) degree = db;
    const long dc = terminating_degree(c);
    if (dc >= 0 && (degree < 0 || dc < degree)) return std::nan("");
    if (degree >= 0) return sum_2f1(a, b, c, z, degree);
    if (z > 1) return std::nan("");
    if (z == 1) {
        const double e = c - a - b;
        if (!(e > 0)) return std::nan("");
        return std::tgamma(c) * std::tgamma(e) / (std::tgamma(c - a) * std::tgamma(c - b));
    }
    if (z < 0) {
        // Pfaff: (1 - z)^(-a) 2F1(a, c - b; c; z / (z - 1)).
        const long dcb = terminating_degree(c - b);
        return std::pow(1 - z, -a) * sum_2f1(a, c - b, c, z / (z - 1), dcb);
    }
    return sum_2f1(a, b, c, z, -1);
}

/// J_nu(x) for real order and argument; negative integer orders and negative arguments by
/// the parity relations, negative non-integer orders by the reflection formula.
double bessel_j_double(double nu, double x) {
    if (std::isnan(nu) || std::isnan(x)) return std::nan("");
    const bool integer = nu == std::floor(nu);
    if (integer && std::fabs(nu) > 1e6) return std::nan("");
    if (x < 0) {
        if (!integer) return std::nan("");
        const double j = bessel_j_double(nu, -x);
        return std::fmod(std::fabs(nu), 2) == 1 ? -j : j;
    }
    if (nu < 0) {
        const double mu = -nu;
        const double j = std::cyl_bessel_j(mu, x);
        if (integer) return std::fmod(mu, 2) == 1 ? -j : j;
        if (x == 0 || std::isinf(x)) return x == 0 ? std::nan("") : 0.0;
        return std::cos(mu * kPi) * j - std::sin(mu * kPi) * std::cyl_neumann(mu, x);
    }
    return std::cyl_bessel_j(nu, x);
}

class Evaluator {
public:
    explicit Evaluator(const NumericBindings& bindings) : bindings_(bindings) {}

    double eval(const Expr& e) {
        check_stack_depth();
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational: return e.to_rational().to_double();
            case ExprKind::Symbol: {
                const std::string& name = e.name();
                double v = 0;
                if (constant(name, false, v)) return v;
                const auto it = bindings_.find(name);
                if (it == bindings_.end()) throw Error(kErrInvalidArgument, "missing numeric value for symbol " + name);
                return it->second;
            }
            case ExprKind::Add: {
                double sum = 0, c = 0;
                for (const Expr& child : e.children()) {
                    const double y = eval(child) - c;
                    const double t = sum + y;
                    c = (t - sum) - y;
                    sum = t;
                }
                return sum;
            }
            case ExprKind::Mul: {
                double p = 1.0;
                for (const Expr& child : e.children()) p *= eval(child);
                return p;
            }
            case ExprKind::Pow: {
                const double base = eval(e.children()[0]);
                return std::pow(base, eval(e.children()[1]));
            }
            case ExprKind::Function: return call(e);
        }
        unsupported();
    }

private:
    double call(const Expr& e) {
        const std::string& name = e.name();
        const auto& args = e.children();
        if (args.empty()) {
            double v = 0;
            if (constant(name, true, v)) return v;
            unsupported();
        }
        const double x = eval(args[0]);
        if (args.size() == 1) return unary(name, x);
        if (args.size() == 2) {
            const double y = eval(args[1]);
            if (name == "atan2") return std::atan2(x, y);
            if (name == "pow") return std::pow(x, y);
            if (name == "BesselJ") return bessel_j_double(x, y);
            unsupported();
        }
        if (args.size() == 4 && name == "Hypergeometric2F1") {
            const double b = eval(args[1]);
            const double c = eval(args[2]);
            const double z = eval(args[3]);
            return hypergeometric_2f1_double(x, b, c, z);
        }
        unsupported();
    }

    static double unary(const std::string& name, double x) {
        struct Entry {
            const char* name;
            double (*fn)(double);
        };
        static constexpr Entry kTable[] = {
            {"sin", [](double v) { return std::sin(v); }},     {"cos", [](double v) { return std::cos(v); }},
            {"tan", [](double v) { return std::tan(v); }},     {"asin", [](double v) { return std::asin(v); }},
            {"acos", [](double v) { return std::acos(v); }},   {"atan", [](double v) { return std::atan(v); }},
            {"sinh", [](double v) { return std::sinh(v); }},   {"cosh", [](double v) { return std::cosh(v); }},
            {"tanh", [](double v) { return std::tanh(v); }},   {"asinh", [](double v) { return std::asinh(v); }},
            {"acosh", [](double v) { return std::acosh(v); }}, {"atanh", [](double v) { return std::atanh(v); }},
            {"exp", [](double v) { return std::exp(v); }},     {"log", [](double v) { return std::log(v); }},
            {"sqrt", [](double v) { return std::sqrt(v); }},   {"abs", [](double v) { return std::fabs(v); }},
            {"Zeta", zeta_double},
            {"AiryAi", airy_ai_double},
            {"AiryBi", airy_bi_double},
            {"Erf", [](double v) { return std::erf(v); }},     {"Erfc", [](double v) { return std::erfc(v); }},
            {"Erfi", erfi_double},                             {"Gamma", [](double v) { return std::tgamma(v); }},
            {"factorial", [](double v) { return std::tgamma(v + 1); }},
        };
        for (const Entry& entry : kTable)
            if (name == entry.name) return entry.fn(x);
        unsupported();
    }

    const NumericBindings& bindings_;
};

}  // namespace

double evaluate_numeric(const Expr& e, const NumericBindings& bindings) { return Evaluator(bindings).eval(e); }

}  // namespace orvanel
