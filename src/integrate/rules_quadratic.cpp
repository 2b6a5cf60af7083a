// Reciprocals of quadratics in arctangent form:
//   1/(A x^2 + B x + C), coefficients free of x      (2/sqrt(D)) atan((2A x + B)/sqrt(D)),
//                                                    D = 4AC - B^2, declined for a number D <= 0
//   1/(a x^2 + b x + c), numbers, a > 0, D > 0       the same with exact roots where D is a square
//   1/(A x^2 + C)                                    r/A atan(r x),  r = sqrt(A/C)
//   1/(A x^2 + C)^2                                  x/(2C(A x^2 + C)) + r/(2AC) atan(r x)
// Written with r/A rather than 1/sqrt(A C), the binomial forms hold for A and C both negative
// as well as both positive. With numbers of opposite signs (a logarithmic case), or a negative
// number C, they decline and leave the integrand to rational integration.
#include <gmpxx.h>

#include <optional>
#include <string>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

// Coefficients of a quadratic in the variable, held as expressions so that they may be symbolic. A
// power that does not occur keeps the zero it starts from.
struct QuadraticCoefficients {
    Expr A, B, C;
};

// One term read as coefficient times var^degree. The degree is an mpz_class, so adding up
// exponents cannot overflow.
struct PolynomialTerm {
    mpz_class degree;
    Expr coefficient;
};

// Accepts var^k for a number k that is a nonnegative integer, and writes k only on success. A bare
// var is not a Pow node and fails here, so callers test is_var as well.
bool is_var_power(const Expr& e, const std::string& var, mpz_class& k) {
    if (!has_kind(e, ExprKind::Pow) || !is_var(e.children()[0], var) || !e.children()[1].is_number()) return false;
    const Rational q = e.children()[1].to_rational();
    if (!q.is_integer() || sgn(q.num()) < 0) return false;
    k = q.num();
    return true;
}

// Splits a term into degree and coefficient by adding the exponents of var and multiplying the
// other factors: 3*y*x^2 gives degree 2 and coefficient 3*y. Nothing is expanded, so x*(x + 1) is
// empty. A term free of var that is not a product is empty too, which is why the caller takes such
// terms out first.
std::optional<PolynomialTerm> classify_polynomial_term(Context& ctx, const Expr& t, const std::string& var) {
    mpz_class k;
    if (is_var(t, var)) return PolynomialTerm{1, ctx.make_number(Rational::one())};
    if (is_var_power(t, var, k)) return PolynomialTerm{k, ctx.make_number(Rational::one())};
    if (!has_kind(t, ExprKind::Mul)) return std::nullopt;
    PolynomialTerm r{0, ctx.make_number(Rational::one())};
    for (const Expr& g : t.children()) {
        if (is_var(g, var)) r.degree += 1;
        else if (is_var_power(g, var, k)) r.degree += k;
        else if (free_of(g, var)) r.coefficient = ctx.mul({r.coefficient, g});
        else return std::nullopt;
    }
    return r;
}

// Collects the terms of the sum s by degree. Like powers accumulate, so x^2 + y*x^2 + 3 gives A =
// 1 + y, B = 0, C = 3. Degree 3 or more fails. A may come out as zero, and the caller has to test
// for it.
std::optional<QuadraticCoefficients> match_quadratic_coefficients(Context& ctx, const Expr& s, const std::string& var) {
    QuadraticCoefficients q{ctx.zero(), ctx.zero(), ctx.zero()};
    for (const Expr& t : s.children()) {
        // Must come before the classification, which would refuse a bare constant such as 5.
        if (free_of(t, var)) {
            q.C = ctx.add({q.C, t});
            continue;
        }
        const std::optional<PolynomialTerm> p = classify_polynomial_term(ctx, t, var);
        if (!p) return std::nullopt;
        if (p->degree == 0) q.C = ctx.add({q.C, p->coefficient});
        else if (p->degree == 1) q.B = ctx.add({q.B, p->coefficient});
        else if (p->degree == 2) q.A = ctx.add({q.A, p->coefficient});
        else return std::nullopt;
    }
    return q;
}

// The exponent test runs first, so the base is read only from a power. After a true result callers
// may take f.children()[0] as the sum.
bool is_reciprocal_power_of_sum(const Expr& f, const Rational& exponent) {
    return is_power_with_exponent(f, exponent) && has_kind(f.children()[0], ExprKind::Add);
}

// Recognises only a number node. A symbolic expression that happens to equal zero is not caught.
bool is_zero_number(const Expr& e) { return e.is_number() && e.to_rational().is_zero(); }

// A and C of A x^2 + C: every term free of x or a product of x^2 with factors free of x.
std::optional<std::pair<Expr, Expr>> read_binomial(Context& ctx, const Expr& s, const std::string& var) {
    Expr A = ctx.zero(), C = ctx.zero();
    bool square = false;
    for (const Expr& t : s.children()) {
        if (free_of(t, var)) {
            C = ctx.add({C, t});
        } else if (is_power_with_exponent(t, Rational(2)) && is_var(t.children()[0], var)) {
            A = ctx.add({A, ctx.one()});
            square = true;
        } else if (has_kind(t, ExprKind::Mul)) {
            Expr k = ctx.one();
            bool has_square = false;
            // Splits the product into x^2 and a coefficient: 3*y*x^2 gives k = 3*y. A bare x or
            // another power of x fails, so a sum with a linear term is declined.
            for (const Expr& g : t.children()) {
                if (is_power_with_exponent(g, Rational(2)) && is_var(g.children()[0], var)) has_square = true;
                else if (free_of(g, var)) k = ctx.mul({k, g});
                else return std::nullopt;
            }
            if (!has_square) return std::nullopt;
            A = ctx.add({A, k});
            square = true;
        } else {
            return std::nullopt;
        }
    }
    if (!square || is_zero_number(A) || is_zero_number(C)) return std::nullopt;
    // Numbers of opposite signs have no arctangent form; nor has a negative number C beside a
    // symbolic A, unless A is negative too.
    if (C.is_number() && sgn(C.to_rational().num()) < 0 && !(A.is_number() && sgn(A.to_rational().num()) < 0))
        return std::nullopt;
    // The test above has dealt with a negative C, so what this one stops is a negative A beside a
    // positive C, as in 9 - 4x^2. If only A is a number, its sign is not held against it.
    if (A.is_number() && C.is_number() && sgn(A.to_rational().num()) != sgn(C.to_rational().num())) return std::nullopt;
    return std::make_pair(A, C);
}

}  // namespace

// Completes the square with symbolic coefficients. Differentiating the answer gives 4A/(D + (2A x
// + B)^2), and D + (2A x + B)^2 is 4A(A x^2 + B x + C), which leaves the integrand.
std::optional<IntegrationResult> integrate_symbolic_atan_quadratic(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_reciprocal_power_of_sum(f, Rational(-1))) return std::nullopt;
    const std::optional<QuadraticCoefficients> q = match_quadratic_coefficients(ctx, f.children()[0], var);
    // With A = 0 the denominator is linear and D is just -B^2, so the form does not apply.
    if (!q || is_zero_number(q->A)) return std::nullopt;
    const Expr delta = ctx.add({ctx.mul({num(ctx, 4), q->A, q->C}), ctx.mul({num(ctx, -1), q->B, q->B})});
    // D = 0 would put a zero under the reciprocal root, as for x^2 + 2x + 1 where D = 4 - 4. A
    // negative D, as for x^2 - 1 where D = -4, has no real root. A symbolic D goes through with
    // its sign undecided.
    if (delta.is_number() && sgn(delta.to_rational().num()) <= 0) return std::nullopt;
    const Expr S_inv = power(ctx, call(ctx, "sqrt", delta), -1);
    const Expr x = ctx.make_symbol(var);
    const Expr inner = product(ctx, {S_inv, sum(ctx, {product(ctx, {num(ctx, 2), q->A, x}), q->B})});
    return IntegrationResult::answer(product(ctx, {num(ctx, 2), S_inv, call(ctx, "atan", inner)}),
                                     "symbolic atan: ∫1/(A·x²+B·x+C) dx");
}

// Takes only numeric coefficients, with the number as the first of exactly two factors. A later
// term of the same power replaces the earlier value instead of adding to it, so the sum must
// arrive with like terms merged.
std::optional<IntegrationResult> integrate_atan_quadratic(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_reciprocal_power_of_sum(f, Rational(-1)) || f.children()[0].children().size() < 2) return std::nullopt;
    std::optional<Rational> a;
    // A sum without a linear or constant term leaves b or c default-constructed, and D relies on
    // that default being zero. Only a is optional, because a missing x^2 term has to be told
    // apart.
    Rational b, c;
    for (const Expr& t : f.children()[0].children()) {
        if (t.is_number()) {
            c = t.to_rational();
        } else if (is_var(t, var)) {
            b = Rational::one();
        } else if (is_power_with_exponent(t, Rational(2)) && is_var(t.children()[0], var)) {
            a = Rational::one();
        } else if (has_kind(t, ExprKind::Mul) && t.children().size() == 2 && t.children()[0].is_number()) {
            const Expr& g = t.children()[1];
            if (is_var(g, var)) b = t.children()[0].to_rational();
            else if (is_power_with_exponent(g, Rational(2)) && is_var(g.children()[0], var)) a = t.children()[0].to_rational();
            else return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!a || sgn(a->num()) <= 0) return std::nullopt;
    const Rational D = Rational(4) * *a * c - b * b;
    // With a > 0 and D > 0 the quadratic has no real zero, so the arctangent form holds on the
    // whole real line.
    if (sgn(D.num()) <= 0) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    // sqrt(n/d) equals sqrt(n*d)/d, so one integer root settles whether D is a square. D = 9/4
    // gives P = 36, s = 6 and r = 6/4 = 3/2. The integer root truncates, hence the check that s *
    // s gives P back.
    const mpz_class P = D.num() * D.den();
    const mpz_class s = sqrt(P);
    if (s * s == P) {
        const Rational r(s, D.den());
        // For x^2 + 2x + 5, D = 20 - 4 = 16 and r = 4, which gives (1/2) atan(x/2 + 1/2) with no
        // radical left.
        return IntegrationResult::answer(
            product(ctx, {num(ctx, Rational(2) / r),
                          call(ctx, "atan", sum(ctx, {product(ctx, {num(ctx, Rational(2) * *a / r), x}), num(ctx, b / r)}))}),
            "atan form: ∫1/(ax²+bx+c) dx");
    }
    // D is not a square, so its root stays symbolic: x^2 + x + 1 has D = 3 and gives (2/sqrt(3))
    // atan((2x + 1)/sqrt(3)).
    const Expr S_inv = power(ctx, call(ctx, "sqrt", num(ctx, D)), -1);
    const Expr inner = product(ctx, {S_inv, sum(ctx, {product(ctx, {num(ctx, Rational(2) * *a), x}), num(ctx, b)})});
    return IntegrationResult::answer(product(ctx, {product(ctx, {num(ctx, 2), S_inv}), call(ctx, "atan", inner)}),
                                     "atan form: ∫1/(ax²+bx+c) dx");
}

// For 4x^2 + 9, r = 2/3 and the answer is (1/6) atan(2x/3). For -4x^2 - 9, r is again 2/3 and
// dividing by A = -4 supplies the minus sign.
std::optional<IntegrationResult> integrate_symbolic_atan_binomial(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_reciprocal_power_of_sum(f, Rational(-1))) return std::nullopt;
    const auto ac = read_binomial(ctx, f.children()[0], var);
    if (!ac) return std::nullopt;
    const auto& [A, C] = *ac;
    const Expr x = ctx.make_symbol(var);
    const Expr r = call(ctx, "sqrt", product(ctx, {A, power(ctx, C, -1)}));
    return IntegrationResult::answer(product(ctx, {r, power(ctx, A, -1), call(ctx, "atan", product(ctx, {r, x}))}),
                                     "symbolic atan form: ∫1/(A·x²+C) dx");
}

std::optional<IntegrationResult> integrate_symbolic_atan_binomial_squared(Context& ctx, const Expr& f, const std::string& var) {
    if (!is_reciprocal_power_of_sum(f, Rational(-2))) return std::nullopt;
    const auto ac = read_binomial(ctx, f.children()[0], var);
    if (!ac) return std::nullopt;
    const auto& [A, C] = *ac;
    const Expr x = ctx.make_symbol(var);
    // Rebuilt from A and C instead of reusing the base of f, so repeated x^2 terms appear under
    // their collected coefficient.
    const Expr binomial = sum(ctx, {product(ctx, {A, power(ctx, x, 2)}), C});
    const Expr first = product(ctx, {x, power(ctx, product(ctx, {num(ctx, 2), C, binomial}), -1)});
    const Expr r = call(ctx, "sqrt", product(ctx, {A, power(ctx, C, -1)}));
    // The derivative of the first part is (C - A x^2)/(2C(A x^2 + C)^2) and this part adds (A x^2
    // + C)/(2C(A x^2 + C)^2), which together make the integrand. For x^2 + 4 the parts are
    // x/(8(x^2 + 4)) and (1/16) atan(x/2).
    const Expr second = product(ctx, {num(ctx, Rational::one_half()), r, power(ctx, product(ctx, {A, C}), -1),
                                       call(ctx, "atan", product(ctx, {r, x}))});
    return IntegrationResult::answer(sum(ctx, {first, second}), "symbolic atan form: ∫1/(A·x²+C)² dx");
}

}  // namespace orvanel
