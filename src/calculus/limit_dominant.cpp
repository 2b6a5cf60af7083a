// Recognisers of the dominant term at infinity: degrees and leading coefficients, growth classes
// of single factors, quadratic radicands, symbolic powers and logarithmic terms.
#include "calculus/limit_internal.h"
#include "kernel/context.h"
#include "poly/expr_to_poly.h"

namespace orvanel::limit_detail {

namespace {

// Zero counts as nonnegative, and a symbolic exponent fails at the first test, so to_rational() is
// reached only for numbers.
bool is_nonnegative_integer(const Expr& e) {
    if (!e.is_number()) return false;
    const Rational r = e.to_rational();
    return r.is_integer() && sgn(r.num()) >= 0;
}

// The single-argument test lets callers read children()[0] as the argument.
bool is_call(const Expr& e, const char* f) {
    return e.kind() == ExprKind::Function && e.name() == f && e.children().size() == 1;
}

// Degrees beyond this are not followed (the coefficient would be an enormous power).
constexpr long kMaxFollowedDegree = 1 << 20;

}  // namespace

// Works bottom-up and gives up with nullopt as soon as one part has no followed degree, such as
// sin(x), x^-1 or x^a. For (2*x^3)^4 the base yields degree 3 and coefficient 2, so the power
// yields degree 12 and coefficient 2^4.
std::optional<std::pair<std::int32_t, Expr>> degree_and_leading_coefficient(Context& ctx, const Expr& e,
                                                                            const std::string& var) {
    using Pair = std::pair<std::int32_t, Expr>;
    // Testing this first makes a subtree without the variable, even sin(a) or a^b, a coefficient
    // of degree 0, so the cases below see only expressions that hold the variable.
    if (free_of(e, var)) return Pair{0, e};
    if (is_variable_symbol(e, var)) return Pair{1, ctx.one()};
    switch (e.kind()) {
        case ExprKind::Add: {
            std::int32_t degree = 0;
            std::vector<Expr> coefficient{ctx.zero()};
            for (const Expr& t : e.children()) {
                std::optional<Pair> d = degree_and_leading_coefficient(ctx, t, var);
                if (!d) return std::nullopt;
                // A higher degree discards the coefficients gathered so far and an equal one joins
                // them. In 3*x^2 + x + 5*x^2 the list becomes {3}, the term x is dropped, and the
                // list ends as {3, 5} with degree 2.
                if (d->first > degree) {
                    degree = d->first;
                    coefficient.assign(1, d->second);
                } else if (d->first == degree) {
                    coefficient.push_back(d->second);
                }
            }
            return Pair{degree, ctx.add(std::move(coefficient))};
        }
        case ExprKind::Mul: {
            // Summed in 64 bits so that the check against the limit comes before the narrowing to
            // 32 bits.
            std::int64_t degree = 0;
            std::vector<Expr> coefficient;
            for (const Expr& f : e.children()) {
                std::optional<Pair> d = degree_and_leading_coefficient(ctx, f, var);
                if (!d) return std::nullopt;
                degree += d->first;
                coefficient.push_back(d->second);
            }
            if (degree > kMaxFollowedDegree) return std::nullopt;
            return Pair{static_cast<std::int32_t>(degree), ctx.mul(std::move(coefficient))};
        }
        case ExprKind::Pow: {
            const Expr& x = e.children()[1];
            // fits_slong_p has to come before get_si, which keeps just the low bits of a larger
            // number.
            if (!is_nonnegative_integer(x) || !x.to_rational().num().fits_slong_p()) return std::nullopt;
            const long n = x.to_rational().num().get_si();
            std::optional<Pair> d = degree_and_leading_coefficient(ctx, e.children()[0], var);
            // The bound on n is tested before the product is formed, so two factors of at most
            // 2^20 are multiplied and the result fits in 64 bits.
            if (!d || n > kMaxFollowedDegree || static_cast<std::int64_t>(n) * d->first > kMaxFollowedDegree)
                return std::nullopt;
            // One power instead of n repeated products.
            return Pair{static_cast<std::int32_t>(n * d->first), ctx.pow(d->second, x)};
        }
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
        case ExprKind::Function: break;
    }
    return std::nullopt;
}

// Returns an exponent or rate with a class: x^3 gives {3, 0}, log(x)^2 gives {2, 1}, exp(-2*x)
// gives {-2, 2}. The class numbers are labels and not an order of growth, since log(x) in class 1
// grows more slowly than x in class 0.
GrowthFactor classify_growth_factor(const Expr& e, const std::string& var) {
    if (is_variable_symbol(e, var)) return {Rational::one(), 0};
    if (e.kind() == ExprKind::Pow && e.children()[1].is_number()) {
        const Expr& b = e.children()[0];
        if (is_variable_symbol(b, var)) return {e.children()[1].to_rational(), 0};
        if (is_call_of_variable(b, var, "log")) return {e.children()[1].to_rational(), 1};
    }
    if (is_call_of_variable(e, var, "log")) return {Rational::one(), 1};
    if (is_call(e, "exp")) {
        const Expr& u = e.children()[0];
        if (is_variable_symbol(u, var)) return {Rational::one(), 2};
        // The number may stand on either side of x, but a third factor, as in exp(2*a*x), leaves
        // the factor in class -1.
        if (u.kind() == ExprKind::Mul && u.children().size() == 2) {
            const Expr& a = u.children()[0];
            const Expr& b = u.children()[1];
            if (a.is_number() && is_variable_symbol(b, var)) return {a.to_rational(), 2};
            if (b.is_number() && is_variable_symbol(a, var)) return {b.to_rational(), 2};
        }
    }
    return {Rational(), -1};
}

// For 4*x^2 + 3*x + 7 this gives a = 4 and b = 3; the constant term is not handed back. A linear
// polynomial still overwrites a and b before the result is false, so callers must test the result
// first.
bool quadratic_coefficients(Context& ctx, const Expr& e, const std::string& var, Rational& a, Rational& b) {
    const std::optional<PolyQ> p = expr_to_univariate_poly(ctx, e, var);
    if (!p || p->total_degree() > 2) return false;
    a = p->coefficient(Monomial{2});
    b = p->coefficient(Monomial{1});
    return !a.is_zero();
}

// Gives u for sqrt(u) and for sqrt(u)^k with a numeric k. The exponent k is not returned, so a
// caller that needs it must read it from e.
std::optional<Expr> sqrt_factor_radicand(const Expr& e) {
    if (is_call(e, "sqrt")) return e.children()[0];
    if (e.kind() == ExprKind::Pow && e.children()[1].is_number() && is_call(e.children()[0], "sqrt"))
        return e.children()[0].children()[0];
    return std::nullopt;
}

// A sum needs at least one linear term, and its other terms must be free of the variable: a*x + 3
// passes and 5 does not. Factors of a product are compared with the variable itself, so 2*(x + 1)
// is refused unless it has been expanded.
bool is_linear_in_variable(const Expr& e, const std::string& var) {
    if (is_variable_symbol(e, var)) return true;
    if (e.kind() == ExprKind::Mul) {
        bool has_x = false;
        for (const Expr& f : e.children()) {
            if (is_variable_symbol(f, var))
                has_x = true;
            else if (!free_of(f, var))
                return false;
        }
        return has_x;
    }
    if (e.kind() == ExprKind::Add) {
        bool linear = false;
        for (const Expr& t : e.children()) {
            if (is_linear_in_variable(t, var))
                linear = true;
            else if (!free_of(t, var))
                return false;
        }
        return linear;
    }
    return false;
}

// Meant to be called once per factor with the same scan. In 3*(x + 1)^a the 3 is skipped and the
// power is stored; a second such power, or another factor that depends on the variable, sets bad.
// Nothing here clears bad, so found counts only while bad is unset.
void find_symbolic_power_factor(const Expr& f, const std::string& var, SymbolicPowerScan& scan) {
    if (f.kind() == ExprKind::Pow && !f.children()[1].is_number() && free_of(f.children()[1], var) &&
        is_linear_in_variable(f.children()[0], var)) {
        if (!scan.found)
            scan.found = f;
        else
            scan.bad = true;
        return;
    }
    if (free_of(f, var)) return;
    scan.bad = true;
}

// Appends to out without clearing it and puts each term of the sum in exactly one list. For
// 2*log(x + 1) + x, logs receives (2, x + 1) and others receives x.
void collect_log_terms(const Expr& e, LogTerms& out) {
    if (e.kind() == ExprKind::Add) {
        for (const Expr& t : e.children()) collect_log_terms(t, out);
        return;
    }
    if (is_call(e, "log")) {
        out.logs.emplace_back(Rational::one(), e.children()[0]);
        return;
    }
    // The number is expected as the first of exactly two factors; a*log(x) and 2*a*log(x) go whole
    // to others.
    if (e.kind() == ExprKind::Mul && e.children().size() == 2) {
        const Expr& a = e.children()[0];
        const Expr& b = e.children()[1];
        if (a.is_number() && is_call(b, "log")) {
            out.logs.emplace_back(a.to_rational(), b.children()[0]);
            return;
        }
    }
    out.others.push_back(e);
}

}  // namespace orvanel::limit_detail
