// Rules for x^n*log(x)^m (m >= 2) and x^n*log(x), n a number other than -1, in closed form.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// Largest power m of log(x): the answer has m + 1 terms with coefficients up to m!.
constexpr std::int32_t kMaxLogPower = 40;

// n of x (1), sqrt(x) (1/2) or x^n with a numeric n.
std::optional<Rational> numeric_power_of_var(const Expr& p, const std::string& var) {
    if (is_var(p, var)) return Rational::one();
    // A call of sqrt is a different tree from a power with exponent 1/2, so it needs its own test.
    if (is_call_of_var(p, "sqrt", var)) return Rational::one_half();
    if (has_kind(p, ExprKind::Pow) && is_var(p.children()[0], var) && p.children()[1].is_number())
        return p.children()[1].to_rational();
    return std::nullopt;
}

// (n, m) of x^n*log(x)^m given the power factor p and the logarithmic factor l.
std::optional<std::pair<Rational, std::int32_t>> match_power_times_log_power(const std::string& var, const Expr& p, const Expr& l) {
    std::int32_t m = 1;
    if (has_kind(l, ExprKind::Pow) && is_call_of_var(l.children()[0], "log", var)) {
        const std::optional<std::int32_t> e = small_integer_value(l.children()[1]);
        // Zero, negative and non-integer powers of the logarithm are no match; the finite sum
        // built later needs a positive integer m.
        if (!e || *e < 1) return std::nullopt;
        m = *e;
    } else if (!is_call_of_var(l, "log", var)) {
        return std::nullopt;
    }
    const std::optional<Rational> n = numeric_power_of_var(p, var);
    if (!n) return std::nullopt;
    return std::make_pair(*n, m);
}

std::optional<Rational> match_power_times_log(const std::string& var, const Expr& p, const Expr& l) {
    if (!is_call_of_var(l, "log", var)) return std::nullopt;
    return numeric_power_of_var(p, var);
}

}  // namespace

std::optional<IntegrationResult> integrate_power_times_log_power(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    auto nm = match_power_times_log_power(var, f.children()[0], f.children()[1]);
    if (!nm) nm = match_power_times_log_power(var, f.children()[1], f.children()[0]);
    // A plain logarithm also matches with m = 1, but is left to integrate_power_times_log.
    if (!nm || nm->second == 1 || nm->second > kMaxLogPower) return std::nullopt;
    const std::int32_t m = nm->second;
    const Rational g = nm->first + Rational::one();
    // n = -1 gives g = 0, and the closed form divides by g. That case is an integral in log(x)
    // alone, not of this shape.
    if (g.is_zero()) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr P = power(ctx, x, num(ctx, g));
    const Expr L = call(ctx, "log", x);
    // x^g * sum_k (-1)^k m!/((m-k)! g^(k+1)) log(x)^(m-k)
    std::vector<Expr> terms;
    Rational c = Rational::one() / g;
    for (std::int32_t k = 0; k <= m; ++k) {
        // Each coefficient comes from the one before, so the steps must run in order of k. For
        // x*log(x)^2, g = 2 and m = 2: c starts at 1/2, becomes 1/2*(-2/2) = -1/2, then
        // -1/2*(-1/2) = 1/4, giving x^2*(log(x)^2/2 - log(x)/2 + 1/4).
        if (k > 0) c *= -Rational(m - k + 1) / g;
        const std::int32_t i = m - k;
        // The last term, k = m, has i = 0, so its logarithm contributes a factor of 1.
        terms.push_back(product(ctx, {num(ctx, c), P, i == 1 ? L : power(ctx, L, i)}));
    }
    return IntegrationResult::answer(ctx.add(std::move(terms)), "∫x^n·log(x)^m dx (closed form)");
}

std::optional<IntegrationResult> integrate_power_times_log(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul) || f.children().size() != 2) return std::nullopt;
    std::optional<Rational> n = match_power_times_log(var, f.children()[0], f.children()[1]);
    if (!n) n = match_power_times_log(var, f.children()[1], f.children()[0]);
    // n = -1 would make u zero, and both coefficients below divide by u.
    if (!n || *n == Rational(-1)) return std::nullopt;
    const Rational u = *n + Rational::one();
    const Expr x = ctx.make_symbol(var);
    const Expr P = power(ctx, x, num(ctx, u));
    // By parts: x^u*log(x)/u minus the integral of x^(u-1)/u, which is x^u/u^2. For
    // sqrt(x)*log(x), n = 1/2 and u = 3/2, so the coefficients are 2/3 and -4/9.
    return IntegrationResult::answer(sum(ctx, {product(ctx, {num(ctx, Rational::one() / u), P, call(ctx, "log", x)}),
                                               product(ctx, {num(ctx, -Rational::one() / (u * u)), P})}),
                                     "∫x^n·log(x) dx");
}

}  // namespace orvanel
