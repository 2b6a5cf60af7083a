// Closed forms of C sin(x)^n cos(x)^c / (sin(x)^s cos(x)^m) after tan, cot, sec and csc are
// written through sin and cos; sums are reduced term by term.
#include <cstdint>
#include <optional>
#include <vector>

#include "integrate/engine_methods.h"
#include "integrate/engine_routines.h"
#include "integrate/expr_shapes.h"
#include "integrate/integrate.h"
#include "kernel/context.h"
#include "simplify/collect.h"

namespace orvanel {

namespace {

// Powers above this are not read: the tangent expansion holds about m + n coefficients.
constexpr std::int64_t kMaxTrigQuotientPower = 200;

bool is_sin_of(const Expr& u, const Expr& e) { return is_call(e, "sin") && e.children()[0] == u; }
bool is_cos_of(const Expr& u, const Expr& e) { return is_call(e, "cos") && e.children()[0] == u; }

// An integer exponent of a power node (an Integer, or a number with an integral value).
std::optional<std::int64_t> integer_exponent(const Expr& e) {
    if (!has_kind(e, ExprKind::Pow) || e.children().size() != 2) return std::nullopt;
    const std::optional<std::int32_t> k = small_integer_value(e.children()[1]);
    if (!k) return std::nullopt;
    return *k;
}

struct Shape {
    std::int64_t n = 0, c = 0, s = 0, m = 0;  // sin^n cos^c / (sin^s cos^m)
    Rational C = Rational::one();
    std::vector<Expr> constants;
};

class Reducer {
public:
    Reducer(Context& ctx, const std::string& var) : ctx_(ctx), x_(ctx.make_symbol(var)) {}

    std::optional<Expr> closed_form(const Shape& q) const {
        const std::int64_t n = q.n, c = q.c, s = q.s, m = q.m;
        if (m < 1 && s < 1) return std::nullopt;
        if (s == 1 && m == 0) return cosecant_family(c, n);
        if (m >= 1 && m <= 3) {
            if (s != 0 || c != 0) return std::nullopt;
            return small_secant_family(m, n);
        }
        if (s != 0 || c != 0 || m < 4) return std::nullopt;
        if (n == 1) return product(ctx_, {num(ctx_, Rational::one() / Rational(static_cast<std::int32_t>(m - 1))),
                                          power(ctx_, cos(), static_cast<std::int32_t>(1 - m))});
        if (m < n || (m - n) % 2 != 0) return std::nullopt;
        return tangent_expansion(n, (m - n) / 2);
    }

private:
    Expr sin() const { return call(ctx_, "sin", x_); }
    Expr cos() const { return call(ctx_, "cos", x_); }
    Expr log_of(Expr u) const { return call(ctx_, "log", std::move(u)); }
    Expr neg(Expr u) const { return product(ctx_, {num(ctx_, -1), std::move(u)}); }
    Expr scaled(const Rational& k, Expr u) const { return product(ctx_, {num(ctx_, k), std::move(u)}); }
    // log(1 + sin(x)) - log(cos(x)), the antiderivative of sec(x).
    Expr sec_antiderivative() const { return sum(ctx_, {log_of(sum(ctx_, {num(ctx_, 1), sin()})), neg(log_of(cos()))}); }
    // log(1 - cos(x)) - log(sin(x)), the antiderivative of csc(x).
    Expr csc_antiderivative() const {
        return sum(ctx_, {log_of(sum(ctx_, {num(ctx_, 1), neg(cos())})), neg(log_of(sin()))});
    }
    Expr tangent() const { return product(ctx_, {sin(), power(ctx_, cos(), -1)}); }

    std::optional<Expr> cosecant_family(std::int64_t c, std::int64_t n) const {
        if (c + n == 0) return csc_antiderivative();
        if (c == 1) return n == 0 ? std::optional<Expr>(log_of(sin())) : std::nullopt;
        if (c == 2) return n == 0 ? std::optional<Expr>(sum(ctx_, {csc_antiderivative(), cos()})) : std::nullopt;
        if (c == 3 && n == 0) return sum(ctx_, {log_of(sin()), scaled(-Rational::one_half(), power(ctx_, sin(), 2))});
        return std::nullopt;
    }

    std::optional<Expr> small_secant_family(std::int64_t m, std::int64_t n) const {
        if (n > 3) return std::nullopt;
        const Rational half = Rational::one_half();
        const auto sec_tan_half = [&] { return product(ctx_, {num(ctx_, half), power(ctx_, cos(), -2), sin()}); };
        switch (m * 4 + n) {
            case 4: return sec_antiderivative();
            case 5: return neg(log_of(cos()));
            case 6: return sum(ctx_, {sec_antiderivative(), neg(sin())});
            case 7: return sum(ctx_, {neg(log_of(cos())), scaled(half, power(ctx_, cos(), 2))});
            case 8: return tangent();
            case 9: return power(ctx_, cos(), -1);
            case 10: return sum(ctx_, {tangent(), neg(x_)});
            case 11: return sum(ctx_, {power(ctx_, cos(), -1), cos()});
            case 12: return sum(ctx_, {sec_tan_half(), scaled(half, sec_antiderivative())});
            case 13: return scaled(half, power(ctx_, cos(), -2));
            case 14: return sum(ctx_, {sec_tan_half(), scaled(-half, sec_antiderivative())});
            case 15:
                return sum(ctx_, {product(ctx_, {num(ctx_, half), power(ctx_, sin(), 2), power(ctx_, cos(), -2)}), log_of(cos())});
            default: return std::nullopt;
        }
    }

    // sin^n/cos^m = tan^n (1 + tan^2)^(k-1) sec^2 with m - n = 2k: u = tan(x) and the
    // binomial theorem.
    std::optional<Expr> tangent_expansion(std::int64_t n, std::int64_t k) const {
        if (k == 0) return std::nullopt;
        std::vector<Rational> a(static_cast<std::size_t>(2 * k + n));
        for (std::int64_t j = 0; j < k; ++j) {
            Rational b = Rational::one();
            for (std::int64_t i = 1; i <= j; ++i)
                b = b * Rational(static_cast<std::int32_t>(i + (k - 1 - j))) / Rational(static_cast<std::int32_t>(i));
            a[static_cast<std::size_t>(n + 2 * j)] += b;
        }
        std::vector<Expr> terms;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].is_zero()) continue;
            const std::int32_t e = static_cast<std::int32_t>(i + 1);
            terms.push_back(product(ctx_, {num(ctx_, a[i] / Rational(e)), power(ctx_, tangent(), e)}));
        }
        if (terms.empty()) return std::nullopt;
        return terms.size() == 1 ? terms[0] : ctx_.add(std::move(terms));
    }

    Context& ctx_;
    Expr x_;
};

}  // namespace

std::optional<Expr> reduce_trig_quotient(Context& ctx, const Expr& e, const std::string& var, std::int32_t level) {
    const Expr x = ctx.make_symbol(var);
    const Expr t = rewrite_trig_as_sin_cos(ctx, e);

    if (has_kind(t, ExprKind::Add)) {
        std::vector<Expr> parts;
        for (const Expr& u : t.children()) {
            if (std::optional<Expr> r = reduce_trig_quotient(ctx, u, var, level + 1)) {
                parts.push_back(std::move(*r));
                continue;
            }
            IntegrationOutcome o = integrate(ctx, u, var);
            if (!o.ok) return std::nullopt;
            parts.push_back(std::move(o.antiderivative));
        }
        if (parts.size() == 1) return parts[0];
        // Context::add cancels t and -t only; like terms of the parts are merged here.
        return collect_terms(ctx, ctx.add(std::move(parts)));
    }

    Shape q;
    if (has_kind(t, ExprKind::Mul)) {
        bool accepted = true;
        for (const Expr& f : t.children()) {
            if (is_sin_of(x, f)) {
                q.n += 1;
            } else if (is_cos_of(x, f)) {
                q.c += 1;
            } else if (const auto k = integer_exponent(f); k && is_sin_of(x, f.children()[0])) {
                (*k < 0 ? q.s : q.n) += *k < 0 ? -*k : *k;
            } else if (k && is_cos_of(x, f.children()[0])) {
                (*k < 0 ? q.m : q.c) += *k < 0 ? -*k : *k;
            } else if (f.is_number()) {
                q.C *= f.to_rational();
            } else if (free_of(f, var)) {
                q.constants.push_back(f);
            } else {
                accepted = false;
            }
        }
        if (!accepted) return std::nullopt;
    } else {
        const auto k = integer_exponent(t);
        if (!k || *k >= 0 || !is_cos_of(x, t.children()[0])) return std::nullopt;
        q.m = -*k;
    }
    if (q.n > kMaxTrigQuotientPower || q.c > kMaxTrigQuotientPower || q.s > kMaxTrigQuotientPower ||
        q.m > kMaxTrigQuotientPower)
        return std::nullopt;

    std::optional<Expr> F = Reducer(ctx, var).closed_form(q);
    if (!F) return std::nullopt;
    std::vector<Expr> factors{num(ctx, q.C)};
    factors.insert(factors.end(), q.constants.begin(), q.constants.end());
    factors.push_back(std::move(*F));
    return ctx.mul(std::move(factors));
}

}  // namespace orvanel
