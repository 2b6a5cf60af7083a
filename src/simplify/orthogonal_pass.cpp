// Classical orthogonal polynomials of explicit degree, written out in the symbol x.
#include <array>
#include <string>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/rational.h"
#include "simplify/collect.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

constexpr std::array<std::string_view, 6> kOrthogonal{"ChebyshevT", "ChebyshevU", "LaguerreL",
                                                      "HermiteH",   "GegenbauerC", "JacobiP"};
/// Term limit of the expansion of a recurrence's result.
constexpr std::uint64_t kOrthogonalTermLimit = 10000;

enum class Family { ChebyshevT, ChebyshevU, Laguerre, Hermite, Gegenbauer };

Expr num(Context& ctx, const Rational& q) { return ctx.make_number(q); }

// P_n of the family by its three-term recurrence, n >= 1, unexpanded.
Expr recurrence(Context& ctx, Family f, std::int32_t n, const Expr& x, const Expr& lambda) {
    const Expr minus_one = ctx.make_integer(-1);
    const Expr two_x = ctx.mul({ctx.make_integer(2), x});
    Expr prev2 = ctx.make_integer(1);
    Expr prev1;
    switch (f) {
        case Family::ChebyshevT: prev1 = x; break;
        case Family::ChebyshevU:
        case Family::Hermite: prev1 = two_x; break;
        case Family::Laguerre: prev1 = ctx.add({ctx.make_integer(1), ctx.mul({minus_one, x})}); break;
        case Family::Gegenbauer: prev1 = ctx.mul({ctx.mul({ctx.make_integer(2), lambda}), x}); break;
    }
    for (std::int32_t k = 2; k <= n; ++k) {
        const Rational km1(k - 1);
        const Rational inv_k = Rational::one() / Rational(k);
        Expr next;
        switch (f) {
            case Family::ChebyshevT:
            case Family::ChebyshevU: next = ctx.add({ctx.mul({two_x, prev1}), ctx.mul({minus_one, prev2})}); break;
            case Family::Hermite:
                next = ctx.add({ctx.mul({two_x, prev1}), ctx.mul({num(ctx, Rational(-2) * km1), prev2})});
                break;
            case Family::Laguerre:
                next = ctx.mul({num(ctx, inv_k),
                                ctx.add({ctx.mul({num(ctx, Rational(2 * k - 1)), prev1}),
                                         ctx.mul({ctx.mul({minus_one, x}), prev1}),
                                         ctx.mul({num(ctx, -km1), prev2})})});
                break;
            case Family::Gegenbauer: {
                Expr a = ctx.mul({ctx.make_integer(2), ctx.add({lambda, num(ctx, km1)})});
                Expr b = ctx.add({num(ctx, km1), ctx.mul({ctx.make_integer(2), lambda}), minus_one});
                next = ctx.mul({num(ctx, inv_k),
                                ctx.add({ctx.mul({a, prev1, x}), ctx.mul({minus_one, ctx.mul({b, prev2})})})});
                break;
            }
        }
        prev2 = std::move(prev1);
        prev1 = std::move(next);
    }
    return prev1;
}

// Jacobi P_n^(a,b)(x) for n = 1, 2, unexpanded.
Expr jacobi(Context& ctx, std::int32_t n, const Expr& a, const Expr& b, const Expr& x) {
    const Expr minus_one = ctx.make_integer(-1);
    const Expr diff = ctx.add({a, ctx.mul({minus_one, b})});
    const Expr sum = ctx.add({a, b});
    if (n == 1)
        return ctx.mul({num(ctx, Rational::one_half()),
                        ctx.add({diff, ctx.mul({ctx.add({a, b, ctx.make_integer(2)}), x})})});
    const Expr s3 = ctx.add({a, b, ctx.make_integer(3)});
    const Expr s4 = ctx.add({a, b, ctx.make_integer(4)});
    Expr t2 = ctx.mul({num(ctx, Rational(mpz_class(1), mpz_class(8))), s3, s4, ctx.pow(x, ctx.make_integer(2))});
    Expr t1 = ctx.mul({num(ctx, Rational(mpz_class(1), mpz_class(4))), s3, diff, x});
    Expr t0 = ctx.mul({num(ctx, Rational(mpz_class(1), mpz_class(8))),
                       ctx.add({ctx.pow(diff, ctx.make_integer(2)), ctx.mul({minus_one, sum}), ctx.make_integer(-4)})});
    return ctx.add({t2, t1, t0});
}

std::optional<Expr> orthogonal_value(Context& ctx, const Expr& m) {
    if (m.kind() != ExprKind::Function || m.children().empty()) return std::nullopt;
    const std::string& name = m.name();
    const std::size_t arity = m.children().size();
    Family family = Family::ChebyshevT;
    if (name == "ChebyshevT" && arity == 1)
        family = Family::ChebyshevT;
    else if (name == "ChebyshevU" && arity == 1)
        family = Family::ChebyshevU;
    else if (name == "LaguerreL" && arity == 1)
        family = Family::Laguerre;
    else if (name == "HermiteH" && arity == 1)
        family = Family::Hermite;
    else if (name == "GegenbauerC" && arity == 2)
        family = Family::Gegenbauer;
    else if (!(name == "JacobiP" && arity == 3))
        return std::nullopt;
    const std::optional<Rational> d = exact_number(m.children()[0]);
    if (!d || !d->is_integer() || sgn(d->num()) < 0) return std::nullopt;
    const bool is_jacobi = name == "JacobiP";
    if (is_jacobi && d->num() > 2) return std::nullopt;
    if (d->num() > kMaxPassIndex)
        throw Error(kErrLimit, "Orthogonal polynomial degree exceeds maximum " + std::to_string(kMaxPassIndex));
    const std::int32_t n = static_cast<std::int32_t>(d->num().get_si());
    if (n == 0) return ctx.make_integer(1);
    const Expr x = ctx.make_symbol("x");
    if (is_jacobi) return jacobi(ctx, n, m.children()[1], m.children()[2], x);
    const Expr lambda = arity == 2 ? m.children()[1] : Expr();
    return expand_and_collect(ctx, recurrence(ctx, family, n, x, lambda), kOrthogonalTermLimit);
}

}  // namespace

Expr orthogonal_polynomial_pass(Context& ctx, const Expr& e) {
    return apply_family_pass(ctx, e, kOrthogonal, orthogonal_value);
}

}  // namespace orvanel
