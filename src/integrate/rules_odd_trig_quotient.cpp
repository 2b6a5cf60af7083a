// Quotients of an odd power of sin or cos by a low power of the other, all of the variable
// itself, integrated by u = sin(x) or u = cos(x):
//   c*sin^(2k+1)/cos and c*cos^(2k+1)/sin     +-log(u) plus even powers of u
//   sin^2/cos^3 (also through tan, cot, sec, csc)   sin/(2 cos^2) - (log(1 + sin) - log(cos))/2
//   sin^(2k+1)/cos^2 and cos^(2k+1)/sin^2     odd powers of u from u^-1 up
// Exponents are counted in 64 bits, so a product of large exponents cannot wrap; an odd power
// above kMaxOddPower is declined, since the answer holds a term per even power below it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "integrate/expr_shapes.h"
#include "integrate/rule_table.h"
#include "kernel/context.h"

namespace orvanel {

namespace {

constexpr std::int64_t kMaxOddPower = 401;
// Exponent magnitudes beyond this make the walk give up: nothing of the table's families
// comes near it, and the products of exponents stay far inside 64 bits.
constexpr std::int64_t kMaxExponent = std::int64_t{1} << 30;

struct SinCosExponents {
    std::int64_t cos = 0;
    std::int64_t sin = 0;
};

// Adds f(x)^n to the exponents of sin and cos; false for a name other than the six.
bool accumulate_sin_cos_exponents(const std::string& name, std::int64_t n, SinCosExponents& e) {
    if (name == "cos") e.cos += n;
    else if (name == "sin") e.sin += n;
    else if (name == "tan") e.cos -= n, e.sin += n;
    else if (name == "cot") e.cos += n, e.sin -= n;
    else if (name == "sec") e.cos -= n;
    else if (name == "csc") e.sin -= n;
    else return false;
    return true;
}

std::optional<std::int64_t> integer_exponent(const Expr& e) {
    if (!e.is_number()) return std::nullopt;
    const Rational q = e.to_rational();
    if (!q.is_integer() || !q.num().fits_slong_p()) return std::nullopt;
    const long v = q.num().get_si();
    if (v > kMaxExponent || v < -kMaxExponent) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

// The walk of entry 0: numbers fold into the coefficient, powers multiply the multiplicity,
// and sin, cos, sec, csc of the variable add to the exponents; anything else fails.
struct SinCosFactorWalk {
    const std::string& var;
    Rational coefficient = Rational::one();
    SinCosExponents exponents;
    bool failed = false;

    explicit SinCosFactorWalk(const std::string& v) : var(v) {}

    void walk(const Expr& e, std::int64_t m) {
        if (m == 0 || failed) return;
        if (m > kMaxExponent || m < -kMaxExponent) {
            failed = true;
            return;
        }
        if (e.is_number()) {
            const Rational v = e.to_rational();
            if (v.is_zero()) coefficient = Rational::zero();
            else if (!v.is_one()) coefficient *= rational_power(v, m);
            return;
        }
        if (has_kind(e, ExprKind::Function) && e.children().size() == 1) {
            const std::string& n = e.name();
            if (is_var(e.children()[0], var) && (n == "cos" || n == "sin" || n == "sec" || n == "csc"))
                accumulate_sin_cos_exponents(n, m, exponents);
            else
                failed = true;
            return;
        }
        if (has_kind(e, ExprKind::Mul)) {
            for (const Expr& c : e.children()) walk(c, m);
            return;
        }
        if (has_kind(e, ExprKind::Pow)) {
            if (std::optional<std::int64_t> p = integer_exponent(e.children()[1])) {
                walk(e.children()[0], m * *p);
                return;
            }
        }
        failed = true;
    }

    static Rational rational_power(const Rational& v, std::int64_t m) {
        if (m < -64 || m > 64) {
            // A huge power of a number is no coefficient these rules should build.
            return Rational::zero();
        }
        Rational r = Rational::one();
        for (std::int64_t i = 0; i < (m < 0 ? -m : m); ++i) r *= v;
        return m < 0 ? Rational::one() / r : r;
    }
};

// C(k, i) exactly, as the product over j = 1..i of (k - i + j)/j.
Rational binomial(std::int64_t k, std::int64_t i) {
    Rational c = Rational::one();
    for (std::int64_t j = 1; j <= i; ++j) c = c * Rational::from_int64(k - i + j) / Rational::from_int64(j);
    return c;
}

// The factors of a product split into integer powers of one-argument calls of the variable
// (added to the exponents by add) and factors free of the variable (collected); false when a
// factor is anything else.
template <class AddPower>
bool scan_trig_product(const Expr& f, const std::string& var, AddPower add, std::vector<Expr>& constants) {
    for (const Expr& g : f.children()) {
        if (has_kind(g, ExprKind::Pow) && has_kind(g.children()[0], ExprKind::Function) &&
            g.children()[0].children().size() == 1 && is_var(g.children()[0].children()[0], var)) {
            const std::optional<std::int64_t> n = integer_exponent(g.children()[1]);
            if (!n || !add(g.children()[0].name(), *n)) return false;
        } else if (has_kind(g, ExprKind::Function) && g.children().size() == 1 && is_var(g.children()[0], var)) {
            if (!add(g.name(), 1)) return false;
        } else if (free_of(g, var)) {
            constants.push_back(g);
        } else {
            return false;
        }
    }
    return true;
}

Expr times_constants(Context& ctx, std::vector<Expr> constants, Expr e) {
    if (constants.empty()) return e;
    constants.push_back(std::move(e));
    return ctx.mul(std::move(constants));
}

}  // namespace

std::optional<IntegrationResult> integrate_odd_trig_power_quotient(Context& ctx, const Expr& f, const std::string& var) {
    SinCosFactorWalk w(var);
    w.walk(f, 1);
    if (w.failed) return std::nullopt;
    const char* odd;
    const char* u_name;
    std::int64_t sigma, N;
    if (w.exponents.sin == -1 && w.exponents.cos >= 1 && w.exponents.cos % 2 == 1) {
        odd = "cos", u_name = "sin", sigma = 1, N = w.exponents.cos;
    } else if (w.exponents.cos == -1 && w.exponents.sin >= 1 && w.exponents.sin % 2 == 1) {
        odd = "sin", u_name = "cos", sigma = -1, N = w.exponents.sin;
    } else {
        return std::nullopt;
    }
    if (w.coefficient.is_zero() || N > kMaxOddPower) return std::nullopt;
    const std::int64_t k = (N - 1) / 2;
    const Expr u = call(ctx, u_name, ctx.make_symbol(var));
    std::vector<Expr> terms{product(ctx, {num(ctx, static_cast<std::int32_t>(sigma)), call(ctx, "log", u)})};
    for (std::int64_t i = 1; i <= k; ++i) {
        Rational c = binomial(k, i) / Rational::from_int64(2 * i);
        if ((i % 2 == 1) != (sigma < 0)) c = -c;
        terms.push_back(product(ctx, {num(ctx, c), power(ctx, u, static_cast<std::int32_t>(2 * i))}));
    }
    const Expr S = terms.size() == 1 ? terms[0] : ctx.add(std::move(terms));
    return IntegrationResult::answer(product(ctx, {num(ctx, w.coefficient), S}),
                                     std::string("∫") + odd + "^(2k+1)/" + u_name + " dx (u=" + u_name + ")");
}

std::optional<IntegrationResult> integrate_sin_squared_over_cos_cubed(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    SinCosExponents e;
    std::vector<Expr> constants;
    const auto add = [&](const std::string& name, std::int64_t n) { return accumulate_sin_cos_exponents(name, n, e); };
    if (!scan_trig_product(f, var, add, constants)) return std::nullopt;
    if (e.cos != -3 || e.sin != 2) return std::nullopt;
    const Expr x = ctx.make_symbol(var);
    const Expr s = call(ctx, "sin", x), c = call(ctx, "cos", x);
    const Expr T1 = product(ctx, {num(ctx, Rational::one_half()), s, power(ctx, c, -2)});
    const Expr L = sum(ctx, {call(ctx, "log", sum(ctx, {num(ctx, 1), s})), product(ctx, {num(ctx, -1), call(ctx, "log", c)})});
    const Expr T2 = product(ctx, {num(ctx, -Rational::one_half()), L});
    return IntegrationResult::answer(times_constants(ctx, std::move(constants), sum(ctx, {T1, T2})),
                                     "∫sin²/cos³ dx = ½sec·tan − ½ln(sec+tan)");
}

std::optional<IntegrationResult> integrate_odd_trig_power_over_square(Context& ctx, const Expr& f, const std::string& var) {
    if (!has_kind(f, ExprKind::Mul)) return std::nullopt;
    SinCosExponents e;
    std::vector<Expr> constants;
    bool bare = false;
    const auto add = [&](const std::string& name, std::int64_t n) {
        if (n == 1 && (name == "sin" || name == "cos")) bare = true;  // first powers are not this family's
        if (name == "cos") e.cos += n;
        else if (name == "sin") e.sin += n;
        else return false;
        return true;
    };
    if (!scan_trig_product(f, var, add, constants) || bare) return std::nullopt;
    const char* odd;
    const char* u_name;
    std::int64_t sigma, N;
    if (e.cos >= 1 && e.cos % 2 == 1 && e.sin == -2) {
        odd = "cos", u_name = "sin", sigma = 1, N = e.cos;
    } else if (e.sin >= 1 && e.sin % 2 == 1 && e.cos == -2) {
        odd = "sin", u_name = "cos", sigma = -1, N = e.sin;
    } else {
        return std::nullopt;
    }
    if (N > kMaxOddPower) return std::nullopt;
    const std::int64_t k = (N - 1) / 2;
    const Expr u = call(ctx, u_name, ctx.make_symbol(var));
    std::vector<Expr> terms;
    for (std::int64_t i = 0; i <= k; ++i) {
        Rational c = binomial(k, i) / Rational::from_int64(2 * i - 1);
        if ((i % 2 == 1) != (sigma < 0)) c = -c;
        terms.push_back(product(ctx, {num(ctx, c), power(ctx, u, static_cast<std::int32_t>(2 * i - 1))}));
    }
    Expr S = terms.size() == 1 ? terms[0] : ctx.add(std::move(terms));
    return IntegrationResult::answer(times_constants(ctx, std::move(constants), std::move(S)),
                                     std::string("∫") + odd + "^(2k+1)/" + u_name + "² dx (u 代换 u^{-2} 族)");
}

}  // namespace orvanel
