#include "integrate/engine_routines.h"

#include <utility>
#include <vector>

#include "integrate/expr_shapes.h"
#include "kernel/context.h"
#include "kernel/int_util.h"

namespace orvanel {

namespace {

bool is_reciprocal_trig_name(const std::string& n) { return n == "tan" || n == "cot" || n == "sec" || n == "csc"; }

// The rewrite of one call tan(u), cot(u), sec(u) or csc(u).
Expr rewrite_trig_call(Context& ctx, const Expr& e) {
    const Expr& u = e.children()[0];
    const std::string& n = e.name();
    if (n == "tan") return product(ctx, {call(ctx, "sin", u), power(ctx, call(ctx, "cos", u), -1)});
    if (n == "cot") return product(ctx, {call(ctx, "cos", u), power(ctx, call(ctx, "sin", u), -1)});
    if (n == "sec") return power(ctx, call(ctx, "cos", u), -1);
    return power(ctx, call(ctx, "sin", u), -1);
}

bool is_reciprocal_trig_call(const Expr& e) {
    return has_kind(e, ExprKind::Function) && e.children().size() == 1 && is_reciprocal_trig_name(e.name());
}

// Coefficients of the radicand q when it is exactly a*x^2 + b*x + c with rational a, b, c.
bool read_quadratic(const Expr& q, const std::string& var, Rational& a, Rational& b, Rational& c) {
    for (const Expr& t : q.children()) {
        if (t.is_number()) {
            c += t.to_rational();
        } else if (is_var(t, var)) {
            b += Rational::one();
        } else if (has_kind(t, ExprKind::Pow) && is_var(t.children()[0], var) && is_number_equal(t.children()[1], 2)) {
            a += Rational::one();
        } else if (has_kind(t, ExprKind::Mul) && t.children().size() == 2 && t.children()[0].is_number()) {
            const Expr& f = t.children()[1];
            const Rational k = t.children()[0].to_rational();
            if (is_var(f, var)) {
                b += k;
            } else if (has_kind(f, ExprKind::Pow) && is_var(f.children()[0], var) && is_number_equal(f.children()[1], 2)) {
                a += k;
            } else {
                return false;
            }
        } else {
            return false;
        }
    }
    return !(a.is_zero() && b.is_zero() && c.is_zero());
}

}  // namespace

Expr rewrite_trig_as_sin_cos(Context& ctx, const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
            return e;
        case ExprKind::Function:
            return is_reciprocal_trig_call(e) ? rewrite_trig_call(ctx, e) : e;
        case ExprKind::Pow:
            if (e.children()[1].is_number() && is_reciprocal_trig_call(e.children()[0]))
                return power(ctx, rewrite_trig_call(ctx, e.children()[0]), e.children()[1]);
            [[fallthrough]];
        case ExprKind::Add:
        case ExprKind::Mul: {
            std::vector<Expr> kids;
            bool changed = false;
            for (const Expr& c : e.children()) {
                kids.push_back(rewrite_trig_as_sin_cos(ctx, c));
                changed = changed || kids.back() != c;
            }
            if (!changed) return e;
            if (e.kind() == ExprKind::Add) return ctx.add(std::move(kids));
            if (e.kind() == ExprKind::Mul) return ctx.mul(std::move(kids));
            return ctx.pow(std::move(kids[0]), std::move(kids[1]));
        }
    }
    return e;
}

std::optional<SqrtOfQuadratic> find_sqrt_of_quadratic(const Expr& e, const std::string& var) {
    if (is_call(e, "sqrt")) {
        const Expr& q = e.children()[0];
        if (!has_kind(q, ExprKind::Add) || q.children().size() < 2) return std::nullopt;
        Rational a, b, c;
        if (read_quadratic(q, var, a, b, c)) return SqrtOfQuadratic{std::move(a), std::move(b), std::move(c), e};
    }
    if (e.is_number() || e.is_symbol()) return std::nullopt;
    for (const Expr& child : e.children()) {
        if (auto found = find_sqrt_of_quadratic(child, var)) return found;
    }
    return std::nullopt;
}

namespace {

std::int64_t pow_mod(std::int64_t base, std::int64_t e, std::int64_t p) {
    return static_cast<std::int64_t>(pow_mod_u64(static_cast<std::uint64_t>(base), static_cast<std::uint64_t>(e),
                                                 static_cast<std::uint64_t>(p)));
}

void drop_trailing_zeros(std::vector<std::int64_t>& v) {
    while (!v.empty() && v.back() == 0) v.pop_back();
}

}  // namespace

std::int64_t resultant_mod_prime(std::vector<std::int64_t> A, std::vector<std::int64_t> B, std::int64_t p) {
    drop_trailing_zeros(A);
    drop_trailing_zeros(B);
    if (A.empty() || B.empty()) return 0;
    if (A.size() < B.size()) {
        const std::int64_t r = resultant_mod_prime(B, A, p);
        const std::int64_t s = (A.size() % 2 == 0 && B.size() % 2 == 0) ? -1 : 1;
        return (r * s) % p;
    }
    std::int64_t e = 1;
    while (!B.empty()) {
        const std::int64_t dA = static_cast<std::int64_t>(A.size()) - 1;
        const std::int64_t dB = static_cast<std::int64_t>(B.size()) - 1;
        const std::int64_t lead = B.back();
        const std::int64_t lead_inv = p == 2 ? 1 : pow_mod(lead, p - 2, p);
        while (A.size() >= B.size()) {
            const std::int64_t t = lead_inv * A.back() % p;
            const std::size_t offset = A.size() - B.size();
            for (std::size_t i = 0; i < B.size(); ++i) A[offset + i] = (A[offset + i] + p - t * B[i] % p) % p;
            A.pop_back();
            drop_trailing_zeros(A);
        }
        const std::int64_t dR = A.empty() ? 0 : static_cast<std::int64_t>(A.size()) - 1;
        for (std::int64_t k = 0; k < dA - dR; ++k) e = e * lead % p;
        if ((dA * dB) % 2 != 0) e = (p - e) % p;
        std::swap(A, B);
    }
    if (A.size() >= 2) return 0;
    return (p + e) % p;
}

Expr reduce_exact_square_roots(Context& ctx, const Expr& e) {
    if (is_call(e, "sqrt") && e.children()[0].is_number()) {
        const Rational q = e.children()[0].to_rational();
        mpz_class rn, rd;
        if (sgn(q.num()) > 0 && is_perfect_square(q.num(), &rn) && is_perfect_square(q.den(), &rd))
            return ctx.make_number(Rational(rn, rd));
        return e;
    }
    if (e.is_number() || e.is_symbol()) return e;
    std::vector<Expr> kids;
    bool changed = false;
    for (const Expr& c : e.children()) {
        kids.push_back(reduce_exact_square_roots(ctx, c));
        changed = changed || kids.back().get() != c.get();
    }
    return changed ? ctx.rebuild(e, std::move(kids)) : e;
}

bool is_sqrt_var_power(const std::string& var, const Expr& e) {
    if (is_call_of_var(e, "sqrt", var)) return true;
    if (!has_kind(e, ExprKind::Pow) || !e.children()[1].is_number()) return false;
    const Expr& base = e.children()[0];
    if (is_var(base, var)) {
        const Rational n = e.children()[1].to_rational();
        return n == Rational::one_half() || n == -Rational::one_half();
    }
    return is_call_of_var(base, "sqrt", var);
}

Rational match_constant_minus_var(const std::string& var, const Expr& e) {
    if (!has_kind(e, ExprKind::Add)) return Rational();
    Rational a, k;
    for (const Expr& t : e.children()) {
        if (t.is_number()) {
            a += t.to_rational();
        } else if (auto m = numeric_multiple_of_var(t, var); m && !is_var(t, var)) {
            k += *m;
        } else {
            return Rational();
        }
    }
    if (k == Rational(-1) && sgn(a.num()) > 0) return a;
    return Rational();
}

}  // namespace orvanel
