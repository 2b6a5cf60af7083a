// ode_ivp and ode_bvp: first-order initial value problems and second-order
// boundary value problems integrated numerically, answered as a two-row
// matrix of the grid points and the solution values.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "bindings/unit2_commands.h"
#include "hov.h"
#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/integer_literal.h"
#include "solve/numeric_ode.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kWorkingBits = 256;

/// Input i as a double: the first element of a numeric array, else the
/// longest leading decimal number of its text (1/2 reads 1). Error 100 when
/// neither gives a finite number.
double input_double(const Unit2Call& call, std::int32_t i, const char* command, const char* name) {
    HostValue v = call.input(i);
    const double* data = v != nullptr ? hvGetDoublesRO(v) : nullptr;
    if (data != nullptr && hvGetNumberOfElements(v) > 0) {
        if (std::isfinite(data[0])) return data[0];
    } else {
        const std::string& text = call.text(static_cast<std::size_t>(i));
        char* end = nullptr;
        errno = 0;
        const double x = std::strtod(text.c_str(), &end);
        if (end != text.c_str() && errno != ERANGE && std::isfinite(x)) return x;
    }
    throw Error(kErrInvalidArgument, std::string(command) + ": " + name + " must be a finite number");
}

/// The optional step count: the truncated first number of a numeric input or
/// the leading integer of a text; the default when absent, unreadable or
/// below 1. A count past the integrator's bound is an error, never a cut.
std::uint64_t input_steps(const Unit2Call& call, std::int32_t i, std::int32_t fallback, const char* command) {
    if (i >= call.input_count()) return static_cast<std::uint64_t>(fallback);
    double x = NAN;
    HostValue v = call.input(i);
    const double* data = v != nullptr ? hvGetDoublesRO(v) : nullptr;
    if (data != nullptr && hvGetNumberOfElements(v) > 0) {
        x = std::trunc(data[0]);
    } else {
        const std::string text = call.optional_text(i, "");
        if (mpz_class z; read_integer_numeral(text, z)) {
            // Past the bound either way: its size is all that counts.
            x = z.fits_slong_p() ? static_cast<double>(z.get_si()) : (sgn(z) < 0 ? -HUGE_VAL : HUGE_VAL);
        } else {
            char* end = nullptr;
            const long long n = std::strtoll(text.c_str(), &end, 10);
            if (end != text.c_str()) x = static_cast<double>(n);
        }
    }
    if (!(x >= 1)) return static_cast<std::uint64_t>(fallback);
    if (x > static_cast<double>(kMaxOdeSteps))
        throw Error(kErrLimit, std::string(command) + ": more than " + std::to_string(kMaxOdeSteps) + " steps");
    return static_cast<std::uint64_t>(x);
}

Expr read_rhs(const Unit2Call& call, const char* command) {
    if (call.text(0).find_first_not_of(" \t") == std::string::npos)
        throw Error(kErrInvalidArgument, std::string(command) + ": the right-hand side is empty");
    return call.context().parse(call.text(0));
}

std::vector<std::pair<double, double>> points_of(const NumericOdeResult& r) {
    if (!r.ok) throw Error(kErrDomain, r.message);
    std::vector<std::pair<double, double>> out;
    out.reserve(r.x_values.size());
    for (std::size_t k = 0; k < r.x_values.size() && k < r.y_values.size(); ++k) {
        out.emplace_back(r.x_values[k].to_double(), r.y_values[k].at(0).to_double());
        // The answer is a matrix of doubles: a value past their range would show as Inf.
        if (!std::isfinite(out.back().second)) {
            char at[32];
            std::snprintf(at, sizeof at, "%.15g", out.back().first);
            throw Error(kErrLimit, std::string("the solution passes the largest double (about 1.8e308) at x = ") + at);
        }
    }
    return out;
}

std::vector<std::pair<double, double>> ode_ivp_points(const Unit2Call& call) {
    const double x0 = input_double(call, 2, "ode_ivp", "x0");
    const double y0 = input_double(call, 3, "ode_ivp", "y0");
    const double x1 = input_double(call, 4, "ode_ivp", "x1");
    const std::uint64_t steps = input_steps(call, 5, 100, "ode_ivp");
    const Expr f = read_rhs(call, "ode_ivp");
    return points_of(ode_ivp_numeric(f, call.text(1), "y", BigFloat(x0, kWorkingBits), BigFloat(y0, kWorkingBits),
                                     BigFloat(x1, kWorkingBits), steps, kWorkingBits));
}

std::vector<std::pair<double, double>> ode_bvp_points(const Unit2Call& call) {
    static const char* const names[] = {"a", "alpha", "b", "beta", "s_lo", "s_hi"};
    std::vector<BigFloat> v;
    for (std::int32_t i = 0; i < 6; ++i) v.emplace_back(input_double(call, i + 2, "ode_bvp", names[i]), kWorkingBits);
    const std::uint64_t steps = input_steps(call, 8, 200, "ode_bvp");
    const Expr f = read_rhs(call, "ode_bvp");
    return points_of(ode_bvp_shooting(call.context(), f, call.text(1), "y", v[0], v[1], v[2], v[3], v[4], v[5],
                                      steps, kWorkingBits));
}

}  // namespace

void cmd_ode_ivp(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_unit2_points_entry(Unit2::ode_ivp, ode_ivp_points, outputs, input_count, inputs);
}

void cmd_ode_bvp(int32_t, HostValue* outputs, int32_t input_count, const HostValue* inputs) {
    run_unit2_points_entry(Unit2::ode_bvp, ode_bvp_points, outputs, input_count, inputs);
}

}  // namespace orvanel
