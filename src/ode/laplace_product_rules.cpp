// The product rules of the Laplace transform: exponential shifts, powers of t
// times sines and cosines, and products of two trigonometric factors.
#include <utility>
#include <vector>

#include "kernel/context.h"
#include "ode/laplace_rules.h"
#include "ode/transform_support.h"

namespace orvanel::transforms {

ProductKinds LaplaceRules::classify(const Expr& product) const {
    ProductKinds k;
    k.factors = product.children().size();
    for (const Expr& factor : product.children()) {
        if (factor.is_number())
            k.c *= factor.to_rational();
        else if (is_time(factor) || (factor.kind() == ExprKind::Pow && is_time(factor.children()[0])))
            k.time_powers.push_back(factor);
        else if (is_unary_call(factor, "exp"))
            k.exponentials.push_back(factor);
        else if (is_unary_call(factor, "sin") || is_unary_call(factor, "cos"))
            k.trigs.push_back(factor);
        else if (factor.kind() == ExprKind::Pow && is_number_equal(factor.children()[1], 2) &&
                 (is_unary_call(factor.children()[0], "sin") || is_unary_call(factor.children()[0], "cos")))
            k.squared_trigs.push_back(factor);
        else
            ++k.others;
    }
    return k;
}

namespace {

// Exactly the listed counts of each kind.
bool has_kinds(const ProductKinds& k, std::size_t powers, std::size_t exps, std::size_t trigs, std::size_t squares) {
    return k.others == 0 && k.time_powers.size() == powers && k.exponentials.size() == exps &&
           k.trigs.size() == trigs && k.squared_trigs.size() == squares;
}

const Expr& argument(const Expr& call) { return call.children()[0]; }

}  // namespace

// t^n * exp(a t) -> c n! / (s - a)^(n+1).
std::optional<Expr> LaplaceRules::power_times_exp(const Expr& f) {
    const ProductKinds k = classify(f);
    if (!has_kinds(k, 1, 1, 0, 0)) return std::nullopt;
    const auto n = time_power_degree(k.time_powers[0], 0);
    if (!n) return std::nullopt;
    const Expr a = coefficient(argument(k.exponentials[0]));
    if (!a) return unevaluated(f);
    const Expr u = ctx_.add({s_, negated(ctx_, a)});
    return ctx_.mul({ctx_.make_number(k.c * factorial(*n)), reciprocal(ctx_, ctx_.pow(u, ctx_.make_integer(*n + 1)))});
}

// exp(a t) * sin|cos(b t) -> c b / ((s - a)^2 + b^2) or c (s - a) / ((s - a)^2 + b^2).
std::optional<Expr> LaplaceRules::exp_times_trig(const Expr& f) {
    const ProductKinds k = classify(f);
    if (!has_kinds(k, 0, 1, 1, 0)) return std::nullopt;
    const Expr a = coefficient(argument(k.exponentials[0]));
    const Expr b = coefficient(argument(k.trigs[0]));
    if (!a || !b) return unevaluated(f);
    const Expr u = ctx_.add({s_, negated(ctx_, a)});
    const bool sine = k.trigs[0].name() == "sin";
    return ctx_.mul({ctx_.make_number(k.c), sine ? b : u, quadratic_reciprocal(u, b)});
}

// exp(a t) * sin(b t) * cos(b t) = exp(a t) sin(2 b t) / 2.
std::optional<Expr> LaplaceRules::exp_times_sin_cos(const Expr& f) {
    const ProductKinds k = classify(f);
    if (!has_kinds(k, 0, 1, 2, 0) || k.trigs[0].name() == k.trigs[1].name()) return std::nullopt;
    const Expr& sine = k.trigs[0].name() == "sin" ? k.trigs[0] : k.trigs[1];
    const Expr& cosine = k.trigs[0].name() == "sin" ? k.trigs[1] : k.trigs[0];
    const Expr b1 = coefficient(argument(sine));
    const Expr b2 = coefficient(argument(cosine));
    const Expr a = coefficient(argument(k.exponentials[0]));
    if (!b1 || !b2 || !a || b1 != b2) return std::nullopt;
    const Expr u = ctx_.add({s_, negated(ctx_, a)});
    const Expr two_b = ctx_.mul({ctx_.make_integer(2), b1});
    return ctx_.mul({ctx_.make_number(k.c * Rational::one_half()), two_b, quadratic_reciprocal(u, two_b)});
}

// exp(a t) * sin|cos(b t)^2 = exp(a t) (1 -|+ cos(2 b t)) / 2.
std::optional<Expr> LaplaceRules::exp_times_squared_trig(const Expr& f) {
    const ProductKinds k = classify(f);
    if (!has_kinds(k, 0, 1, 0, 1)) return std::nullopt;
    const Expr& base = k.squared_trigs[0].children()[0];
    const Expr b = coefficient(argument(base));
    const Expr a = coefficient(argument(k.exponentials[0]));
    if (!a || !b) return std::nullopt;
    const Expr u = ctx_.add({s_, negated(ctx_, a)});
    const Expr r = reciprocal(ctx_, u);
    const Expr q = ctx_.mul({u, quadratic_reciprocal(u, ctx_.mul({ctx_.make_integer(2), b}))});
    return ctx_.mul({ctx_.make_number(k.c * Rational::one_half()),
                     ctx_.add({r, base.name() == "sin" ? negated(ctx_, q) : q})});
}

// t^n * sin|cos(b t), 1 <= n <= 6: n! Im|Re((s + i b)^(n+1)) / (s^2 + b^2)^(n+1).
std::optional<Expr> LaplaceRules::power_times_trig(const Expr& f) {
    if (f.children().size() != 2 && f.children().size() != 3) return std::nullopt;
    const ProductKinds k = classify(f);
    if (!has_kinds(k, 1, 0, 1, 0)) return std::nullopt;
    const auto n = time_power_degree(k.time_powers[0], 1);
    if (!n || *n > 6) return std::nullopt;
    const Expr b = coefficient(argument(k.trigs[0]));
    if (!b) return std::nullopt;
    const bool sine = k.trigs[0].name() == "sin";
    std::vector<Expr> numerator;
    std::int64_t binomial = 1;  // C(n + 1, j)
    for (std::int32_t j = 0; j <= *n + 1; ++j) {
        if (j > 0) binomial = binomial * (*n + 2 - j) / j;
        if ((j % 2 == 1) != sine) continue;
        const std::int32_t quarter = sine ? (j - 1) / 2 : j / 2;
        const std::int32_t sign = quarter % 2 == 0 ? 1 : -1;
        numerator.push_back(ctx_.mul({ctx_.make_integer(sign * binomial), ctx_.pow(b, ctx_.make_integer(j)),
                                      ctx_.pow(s_, ctx_.make_integer(*n + 1 - j))}));
    }
    const Expr q = ctx_.add({ctx_.pow(s_, ctx_.make_integer(2)), ctx_.pow(b, ctx_.make_integer(2))});
    return ctx_.mul({ctx_.make_number(k.c * factorial(*n)), ctx_.add(std::move(numerator)),
                     reciprocal(ctx_, ctx_.pow(q, ctx_.make_integer(*n + 1)))});
}

// Two sines or cosines by the product-to-sum identities.
std::optional<Expr> LaplaceRules::trig_times_trig(const Expr& f) {
    if (f.children().size() != 2 && f.children().size() != 3) return std::nullopt;
    const ProductKinds k = classify(f);
    if (!has_kinds(k, 0, 0, 2, 0)) return std::nullopt;
    const Expr* first = &k.trigs[0];
    const Expr* second = &k.trigs[1];
    const bool mixed = first->name() != second->name();
    if (mixed && first->name() == "cos") std::swap(first, second);  // the sine's argument is a
    const Expr a = coefficient(argument(*first));
    const Expr b = coefficient(argument(*second));
    if (!a || !b) return std::nullopt;
    const Expr p = ctx_.add({a, b});
    const Expr m = ctx_.add({a, negated(ctx_, b)});
    const Expr half_c = ctx_.make_number(k.c * Rational::one_half());
    Expr sum;
    if (mixed)
        sum = ctx_.add({sine_image(p), sine_image(m)});
    else if (first->name() == "sin")
        sum = ctx_.add({cosine_image(m), negated(ctx_, cosine_image(p))});
    else
        sum = ctx_.add({cosine_image(m), cosine_image(p)});
    return ctx_.mul({half_c, sum});
}

Expr LaplaceRules::cosine_image(const Expr& k) {
    if (is_number_equal(k, 0)) return reciprocal(ctx_, s_);
    return ctx_.mul({s_, quadratic_reciprocal(s_, k)});
}

Expr LaplaceRules::sine_image(const Expr& k) {
    if (is_number_equal(k, 0)) return ctx_.make_integer(0);
    return ctx_.mul({k, quadratic_reciprocal(s_, k)});
}

}  // namespace orvanel::transforms
