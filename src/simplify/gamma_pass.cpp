/*
 * Rewrites Gamma calls to closed forms: an integer, a rational multiple of sqrt(pi), or one step
 * of the recurrence. The rule for a single node is handed to apply_family_pass together with the
 * family's name, and returns nullopt for a node it leaves alone. Half-integer arguments go through
 * gamma_half_integer_factor, whose limit error is not caught here.
 */
#include <array>
#include <cstdlib>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/rational.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

constexpr std::array<std::string_view, 1> kGamma{"Gamma"};
constexpr std::int64_t kMaxFactorialArgument = 20;

bool is_integer_one(const Expr& e) { return e.kind() == ExprKind::Integer && e.integer_value() == 1; }

// Gamma at 1..20, at half-integers, and Gamma(x + 1) = x Gamma(x).
std::optional<Expr> gamma_value(Context& ctx, const Expr& n) {
    if (n.kind() != ExprKind::Function || n.name() != "Gamma" || n.children().empty()) return std::nullopt;
    const Expr& a = n.children()[0];
    if (const std::optional<Rational> q = exact_number(a)) {
        if (q->is_integer()) {
            if (sgn(q->num()) <= 0 || q->num() > kMaxFactorialArgument) return std::nullopt;
            mpz_class f = 1;
            // Gamma(n) = (n - 1)!, so the product stops before n: Gamma(5) = 2 * 3 * 4 = 24.
            for (long i = 2; i < q->num().get_si(); ++i) f *= i;
            return ctx.make_integer(f);
        }
        if (q->den() != 2 || !q->num().fits_sint_p()) return std::nullopt;
        // The numerator is odd, so the division is exact for negative values too: 7/2 gives m = 3,
        // -3/2 gives m = -2.
        const std::int32_t m = static_cast<std::int32_t>((q->num().get_si() - 1) / 2);
        const std::optional<Rational> factor = gamma_half_integer_factor(m);
        if (!factor) return std::nullopt;
        if (factor->is_one()) return make_sqrt_pi(ctx);
        return ctx.mul({ctx.make_number(*factor), make_sqrt_pi(ctx)});
    }
    if (a.kind() != ExprKind::Add || a.children().size() != 2) return std::nullopt;
    const Expr& t0 = a.children()[0];
    const Expr& t1 = a.children()[1];
    const Expr* one = is_integer_one(t0) ? &t0 : is_integer_one(t1) ? &t1 : nullptr;
    if (!one) return std::nullopt;
    // One step only: a sum such as x + 2 has no term 1 and is declined above.
    const Expr& r = t0 != *one ? t0 : t1;
    return ctx.mul({r, ctx.make_function("Gamma", {r})});
}

}  // namespace

// The rational factor in Gamma(m + 1/2) = factor * sqrt(pi): 15/8 for m = 3. The index is checked
// before the loop, which bounds the work.
std::optional<Rational> gamma_half_integer_factor(std::int32_t m) {
    const std::int64_t count = std::llabs(static_cast<long long>(m));
    if (count > kMaxPassIndex)
        throw Error(kErrLimit, "Gamma index exceeds maximum " + std::to_string(kMaxPassIndex));
    // prod_{i=1..count} (2i - 1)/2 = (2 count - 1)!! / 2^count, accumulated in integers.
    mpz_class odd = 1;
    for (std::int64_t i = 1; i <= count; ++i) odd *= static_cast<unsigned long>(2 * i - 1);
    mpz_class power = 1;
    mpz_mul_2exp(power.get_mpz_t(), power.get_mpz_t(), static_cast<mp_bitcnt_t>(count));
    if (m >= 0) return Rational(odd, power);
    // Below zero the factor is the reciprocal with sign (-1)^count: m = -1 gives -2, m = -2 gives
    // 4/3.
    if (count % 2 != 0) power = -power;
    return Rational(power, odd);
}

Expr gamma_pass(Context& ctx, const Expr& e) { return apply_family_pass(ctx, e, kGamma, gamma_value); }

}  // namespace orvanel
