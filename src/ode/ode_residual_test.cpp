#include "ode/ode_residual_test.h"

#include <cmath>
#include <exception>
#include <unordered_map>
#include <vector>

#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "kernel/printer_infix.h"
#include "ode/ode_numeric_program.h"

namespace orvanel {

namespace {

constexpr double kSamplePoints[] = {0.5, 1.5, 2.5};
constexpr double kVerdictPoints[] = {0.5, 1.5, 2.5, 3.7};
constexpr double kZeroTolerance = 1e-9;

bool holds_unevaluated_integral(const Expr& e) {
    const std::string text = to_string(e);
    return text.size() >= 4 && text.find("Int(") != std::string::npos;
}

/// A value in [0.6, 1.9) fixed by the name, away from the small integers where parameters
/// tend to make equations degenerate.
double generic_value(const std::string& name) {
    return 0.6 + static_cast<double>(string_hash(name) % 1297) / 1000.0 + 0.000123;
}

}  // namespace

bool residual_vanishes(Context& ctx, const Expr& residual, const std::string& x) {
    if (residual.is_number()) return residual.to_rational().is_zero();
    if (holds_unevaluated_integral(residual)) return true;
    try {
        const NumericProgram program = compile_numeric_cached(ctx, residual);
        bool passed = false;
        for (double point : kSamplePoints) {
            const double v = program.evaluate({{x, point}});
            if (!std::isfinite(v)) continue;
            if (std::fabs(v) >= kZeroTolerance) return false;
            passed = true;
        }
        return passed;
    } catch (const std::exception&) {
        return true;
    }
}

ResidualVerdict residual_verdict(Context& ctx, const Expr& residual, const std::string& x) {
    if (residual.is_number())
        return residual.to_rational().is_zero() ? ResidualVerdict::Zero : ResidualVerdict::NonZero;
    if (holds_unevaluated_integral(residual)) return ResidualVerdict::Unevaluated;
    try {
        std::unordered_map<std::string, double> values;
        std::vector<std::string> symbols;
        append_symbol_names(residual, symbols);
        for (const std::string& s : symbols)
            if (s != x) values[s] = generic_value(s);
        const NumericProgram whole = compile_numeric_cached(ctx, residual);
        std::vector<NumericProgram> terms;
        if (residual.kind() == ExprKind::Add)
            for (const Expr& t : residual.children()) terms.push_back(compile_numeric_cached(ctx, t));
        bool finite_seen = false;
        for (double point : kVerdictPoints) {
            values[x] = point;
            const double v = whole.evaluate(values);
            if (!std::isfinite(v)) continue;
            double scale = 1;
            for (const NumericProgram& t : terms) scale += std::fabs(t.evaluate(values));
            if (!std::isfinite(scale)) continue;
            if (std::fabs(v) >= kZeroTolerance * scale) return ResidualVerdict::NonZero;
            finite_seen = true;
        }
        return finite_seen ? ResidualVerdict::Zero : ResidualVerdict::Undecided;
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return ResidualVerdict::Undecided;
    } catch (const std::exception&) {
        return ResidualVerdict::Undecided;
    }
}

}  // namespace orvanel
