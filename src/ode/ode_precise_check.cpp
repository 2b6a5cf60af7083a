#include "ode/ode_precise_check.h"

#include <unordered_map>

#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/expr_symbols.h"
#include "kernel/wall_clock.h"
#include "ode/ode_checks.h"
#include "ode/ode_conditions.h"
#include "ode/ode_support.h"
#include "simplify/eval_bigfloat.h"
#include "simplify/simplifier.h"
#include "simplify/substitute.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kBits = 320;
constexpr std::int32_t kStepExponent = 40;  // h = 2^-40: truncation ~h^2, rounding ~2^-320 / h^4

const Rational kPoints[] = {Rational(37, 100), Rational(83, 100), Rational(141, 100), Rational(223, 100),
                            Rational(29, 10)};

BigFloat big(std::int32_t v) { return BigFloat(v, kBits); }

bool finite(const BigFloat& v) { return mpfr_number_p(v.mpfr_value()) != 0; }

/// Binomial coefficient for small arguments.
std::int32_t binomial(std::int32_t n, std::int32_t k) {
    std::int32_t r = 1;
    for (std::int32_t i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

}  // namespace

ResidualVerdict precise_residual_verdict(Context&, const std::vector<Expr>& coefficients, const Expr& candidate,
                                         const Expr& forcing, const std::string& x) {
    if (coefficients.empty() || !candidate || coefficients.size() > kMaxPreciseCheckOrder + 1)
        return ResidualVerdict::Undecided;
    try {
        BigFloatBindings values;
        std::vector<std::string> names;
        append_symbol_names(candidate, names);
        append_symbol_names(forcing, names);
        for (const Expr& a : coefficients) append_symbol_names(a, names);
        for (const std::string& s : names)
            if (s != x)
                values[s] = BigFloat(0.6 + static_cast<double>(string_hash(s) % 1297) / 1000.0 + 0.000123, kBits);
        const BigFloat h(Rational(mpz_class(1), mpz_class(1) << kStepExponent), kBits);
        const std::size_t n = coefficients.size() - 1;
        std::size_t finite_samples = 0;
        for (const Rational& p : kPoints) {
            check_wall_clock();
            const BigFloat at(p, kBits);
            // Samples of the candidate at at + t*h/2 for t = -n .. n (half steps serve odd orders).
            std::vector<BigFloat> samples;
            bool usable = true;
            for (std::int32_t t = -static_cast<std::int32_t>(n); t <= static_cast<std::int32_t>(n); ++t) {
                values[x] = at + big(t) * h / big(2);
                samples.push_back(evaluate_bigfloat(candidate, values, kBits));
                if (!finite(samples.back())) usable = false;
            }
            if (!usable) continue;
            values[x] = at;
            BigFloat residual = -evaluate_bigfloat(forcing, values, kBits);
            BigFloat scale = big(1) + abs(residual);
            BigFloat hk = big(1);
            for (std::size_t k = 0; k <= n && usable; ++k) {
                if (k > 0) hk = hk * h;
                if (is_zero_number(coefficients[k])) continue;
                const BigFloat a = evaluate_bigfloat(coefficients[k], values, kBits);
                // k-th central difference with step h centred at `at`: the samples at offsets
                // (k/2 - j)*h, that is at index n + k - 2j of the half-step table.
                BigFloat d = big(0);
                for (std::size_t j = 0; j <= k; ++j) {
                    const BigFloat term = big(binomial(static_cast<std::int32_t>(k), static_cast<std::int32_t>(j))) *
                                          samples[n + k - 2 * j];
                    d = (j % 2 == 0) ? d + term : d - term;
                }
                d = d / hk;
                const BigFloat part = a * d;
                if (!finite(part)) usable = false;
                residual = residual + part;
                scale = scale + abs(part);
            }
            if (!usable || !finite(residual)) continue;
            ++finite_samples;
            if ((abs(residual) / scale).to_double() > 1e-15) return ResidualVerdict::NonZero;
        }
        return finite_samples >= 2 ? ResidualVerdict::Zero : ResidualVerdict::Undecided;
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return ResidualVerdict::Undecided;
    } catch (const std::exception&) {
        return ResidualVerdict::Undecided;
    }
}

bool verify_linear_solution_precisely(Context& ctx, const Expr& solution, const std::vector<Expr>& coefficients,
                                      const Expr& forcing, const std::string& x) {
    if (!solution || coefficients.empty()) return false;
    const std::vector<std::string> constants = collect_free_constants(solution);
    std::unordered_map<std::string, Expr> at;
    for (const std::string& c : constants) at[c] = ctx.zero();
    auto instance = [&] { return auto_simplify(ctx, substitute_map(ctx, solution, at)); };
    try {
        if (precise_residual_verdict(ctx, coefficients, instance(), forcing, x) != ResidualVerdict::Zero) return false;
        const Expr base = instance();
        for (const std::string& c : constants) {
            at[c] = ctx.one();
            const Expr part = auto_simplify(ctx, difference(ctx, instance(), base));
            at[c] = ctx.zero();
            if (is_zero_number(part)) return false;
            if (precise_residual_verdict(ctx, coefficients, part, ctx.zero(), x) != ResidualVerdict::Zero) return false;
        }
        return true;
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) throw;
        return false;
    }
}

bool verify_linear_answer(Context& ctx, const Expr& solution, const std::vector<Expr>& coefficients,
                          const Expr& forcing, const std::string& x) {
    return verify_linear_solution(ctx, solution, coefficients, forcing, x) ||
           verify_linear_solution_precisely(ctx, solution, coefficients, forcing, x);
}

}  // namespace orvanel
