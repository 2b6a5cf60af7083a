// Dirichlet eta and beta at small integers; harmonic, Fibonacci and Bernoulli numbers.
#include <array>
#include <string>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/rational.h"
#include "simplify/bernoulli.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

// Replaces calls to five named functions by exact closed values when the argument is an exact
// number. eta_beta_sequence_pass hands the names and sequence_value to apply_family_pass;
// sequence_value examines one node and gives back either its value or nothing, which means the
// call has no value here. The eta and beta branches compare a machine integer, while the three
// indexed sequences go through sequence_index for their range check.
constexpr std::array<std::string_view, 5> kSequences{"DirichletEta", "DirichletBeta", "Harmonic", "fibonacci",
                                                     "BernoulliB"};
/// Largest index fibonacci(n) is evaluated at.
constexpr std::int32_t kMaxFibonacciIndex = 10000;

Rational fraction(long n, long d) { return Rational(mpz_class(n), mpz_class(d)); }

// A non-negative integer index as 32 bits; Error 300 "<what> index exceeds maximum <limit>"
// beyond limit. Nothing for other values.
std::optional<std::int32_t> sequence_index(const Rational& s, const char* what, std::int32_t limit) {
    // Negative and fractional arguments decline here, before the limit is looked at, so only a too
    // large integer raises the error.
    if (!s.is_integer() || sgn(s.num()) < 0) return std::nullopt;
    if (s.num() > limit) throw Error(kErrLimit, std::string(what) + " index exceeds maximum " + std::to_string(limit));
    return static_cast<std::int32_t>(s.num().get_si());
}

mpz_class fibonacci_number(std::int32_t n) {
    mpz_class f;
    mpz_fib_ui(f.get_mpz_t(), static_cast<unsigned long>(n));
    return f;
}

std::optional<Expr> sequence_value(Context& ctx, const Expr& m) {
    if (m.kind() != ExprKind::Function || m.children().size() != 1) return std::nullopt;
    const std::optional<Rational> s = exact_number(m.children()[0]);
    if (!s) return std::nullopt;
    const std::string& name = m.name();
    // v stays 0 for a fraction or an integer too wide for int, so the eta and beta branches test
    // integral first; without that, DirichletEta(1/3) would give the value at 0.
    const bool integral = s->is_integer() && s->num().fits_sint_p();
    const long v = integral ? s->num().get_si() : 0;
    if (name == "DirichletEta") {
        if (!integral) return std::nullopt;
        if (v == 1) return ctx.make_function("log", {ctx.make_integer(2)});
        // (1 - 2^(1-2)) * Pi^2/6 = Pi^2/12.
        if (v == 2) return ctx.mul({ctx.make_number(fraction(1, 12)), ctx.pow(make_pi(ctx), ctx.make_integer(2))});
        if (v == 0) return ctx.make_number(fraction(1, 2));
        if (v == -1) return ctx.make_number(fraction(1, 4));
        return std::nullopt;
    }
    if (name == "DirichletBeta") {
        if (!integral) return std::nullopt;
        if (v == 1) return ctx.mul({ctx.make_number(fraction(1, 4)), make_pi(ctx)});
        if (v == 0) return ctx.make_number(fraction(1, 2));
        if (v == 2) return ctx.make_function("Catalan", {});
        return std::nullopt;
    }
    if (name == "Harmonic") {
        // The rational itself is passed, not v: an index too wide for int then meets the limit
        // error instead of passing for 0.
        const std::optional<std::int32_t> n = sequence_index(*s, "Harmonic", kMaxHarmonicIndex);
        if (!n) return std::nullopt;
        return ctx.make_number(harmonic_number(*n));
    }
    if (name == "fibonacci") {
        const std::optional<std::int32_t> n = sequence_index(*s, "Fibonacci", kMaxFibonacciIndex);
        if (!n) return std::nullopt;
        return ctx.make_integer(fibonacci_number(*n));
    }
    if (name == "BernoulliB") {
        const std::optional<std::int32_t> n = sequence_index(*s, "Bernoulli", kMaxBernoulliIndex);
        if (!n) return std::nullopt;
        return ctx.make_number(bernoulli_number(*n));
    }
    return std::nullopt;
}

}  // namespace

Expr eta_beta_sequence_pass(Context& ctx, const Expr& e) {
    return apply_family_pass(ctx, e, kSequences, sequence_value);
}

}  // namespace orvanel
