#include "ode/fourier_transform.h"

#include <optional>
#include <utility>
#include <vector>

#include "kernel/context.h"
#include "ode/laplace_transform.h"
#include "ode/transform_support.h"
#include "simplify/substitute.h"

namespace orvanel {

using namespace transforms;

namespace {

// Holds the state of one forward transform. The rules build new expressions through ctx_ and leave
// the members unchanged, so transform can call itself on terms and factors.
class FourierRules {
public:
    FourierRules(Context& ctx, const std::string& variable, const std::string& transform_variable)
        : ctx_(ctx), x_name_(variable), x_(ctx.make_symbol(variable)), w_(ctx.make_symbol(transform_variable)) {}

    Expr unevaluated(const Expr& f) { return ctx_.make_function("FourierTransform", {f, x_, w_}); }

    Expr transform(const Expr& f) {
        if (f.kind() == ExprKind::Add) {
            std::vector<Expr> terms;
            terms.reserve(f.children().size());
            for (const Expr& term : f.children()) terms.push_back(transform(term));
            return ctx_.add(std::move(terms));
        }
        // Numbers must stop here: growth_rate gives them 0, so laplace_route could otherwise
        // answer with the one-sided image of a constant.
        if (f.is_number()) return unevaluated(f);
        if (auto r = numeric_multiple(f)) return *r;
        if (auto r = exponential(f)) return *r;
        if (auto r = trigonometric(f)) return *r;
        if (auto r = power(f)) return *r;
        // exp(-2 x^2) gets past exponential because neither factor of its argument is a bare x.
        // This rule and lorentzian stand before laplace_route because they integrate over the
        // whole line, while that route starts at 0.
        if (auto r = gaussian(f)) return *r;
        if (auto r = lorentzian(f)) return *r;
        return laplace_route(f);
    }

private:
    bool is_x(const Expr& e) const { return e.is_symbol() && e.name() == x_name_; }
    bool is_x_squared(const Expr& e) const {
        return e.kind() == ExprKind::Pow && is_x(e.children()[0]) && is_number_equal(e.children()[1], 2);
    }
    Expr iw() { return ctx_.mul({ctx_.make_symbol("I"), w_}); }
    Expr square(const Expr& e) { return ctx_.pow(e, ctx_.make_integer(2)); }

    // k for u = x * k (a product of exactly two factors, one of them x).
    Expr partner_of_x(const Expr& u) const {
        // A null Expr means no match. A bare x is not a product, so trigonometric handles sin(x)
        // itself, while exp(x) falls through to laplace_route.
        if (u.kind() != ExprKind::Mul || u.children().size() != 2) return Expr();
        if (is_x(u.children()[0])) return u.children()[1];
        if (is_x(u.children()[1])) return u.children()[0];
        return Expr();
    }

    std::optional<Expr> numeric_multiple(const Expr& f) {
        if (f.kind() != ExprKind::Mul) return std::nullopt;
        const Expr* c = nullptr;
        for (const Expr& factor : f.children())
            if (factor.is_number()) {
                c = &factor;
                break;
            }
        if (!c) return std::nullopt;
        std::vector<Expr> rest;
        for (const Expr& factor : f.children())
            if (factor != *c) rest.push_back(factor);
        // A single remaining factor is passed on bare, since the rules test the kind of the
        // expression and would not recognise it inside a product.
        const Expr g = rest.size() == 1 ? rest[0] : ctx_.mul(std::move(rest));
        const Expr G = transform(g);
        // The number goes back inside the call, so the caller gets one call on the whole product
        // and not a number times a call.
        if (G.kind() == ExprKind::Function && G.name() == "FourierTransform") return unevaluated(f);
        return ctx_.mul({*c, G});
    }

    // exp(k x) -> 1/(a + I w), a = -k, written (a^2 + w^2)^-1 (a - I w).
    std::optional<Expr> exponential(const Expr& f) {
        if (!is_unary_call(f, "exp")) return std::nullopt;
        const Expr k = partner_of_x(f.children()[0]);
        if (!k) return std::nullopt;
        // Only a numeric k can be tested for its sign; a symbolic k goes on and gets the formula,
        // which holds where k is negative.
        if (k.is_number() && k.to_rational() > Rational(0)) return unevaluated(f);  // grows: no transform
        const Expr a = negated(ctx_, k);
        return ctx_.mul({reciprocal(ctx_, ctx_.add({square(a), square(w_)})), ctx_.add({a, negated(ctx_, iw())})});
    }

    // sin(k x) -> k/(k^2 - w^2), cos(k x) -> I w/(k^2 - w^2).
    std::optional<Expr> trigonometric(const Expr& f) {
        const bool sine = is_unary_call(f, "sin");
        if (!sine && !is_unary_call(f, "cos")) return std::nullopt;
        const Expr& u = f.children()[0];
        // sin(x) has no second factor, so k is 1 there. For sin(3 x), k is 3 and the result is
        // 3/(9 - w^2).
        const Expr k = is_x(u) ? ctx_.make_integer(1) : partner_of_x(u);
        if (!k) return std::nullopt;
        const Expr denominator = reciprocal(ctx_, ctx_.add({square(k), negated(ctx_, square(w_))}));
        if (sine) return ctx_.mul({k, denominator});
        return ctx_.mul({ctx_.make_symbol("I"), w_, denominator});
    }

    // x^n -> n!/(I w)^(n+1), written n! w^-(n+1) I^-(n+1); x itself is x^1.
    std::optional<Expr> power(const Expr& f) {
        if (is_x(f)) return ctx_.mul({ctx_.pow(w_, ctx_.make_integer(-2)), ctx_.pow(ctx_.make_symbol("I"), ctx_.make_integer(-2))});
        if (f.kind() != ExprKind::Pow || !is_x(f.children()[0])) return std::nullopt;
        const auto n = bounded_integer(f.children()[1], false);
        if (!n || *n < 1) return std::nullopt;
        const Expr e = ctx_.make_integer(-(*n + 1));
        return ctx_.mul({ctx_.make_number(factorial(*n)), ctx_.pow(w_, e), ctx_.pow(ctx_.make_symbol("I"), e)});
    }

    // exp(c x^2), c < 0: sqrt(Pi/a) exp(-w^2/(4 a)) with a = -c, over the whole line.
    std::optional<Expr> gaussian(const Expr& f) {
        if (!is_unary_call(f, "exp")) return std::nullopt;
        const Expr& u = f.children()[0];
        if (u.kind() != ExprKind::Mul || u.children().size() != 2) return std::nullopt;
        // Starts at 1 and is changed only by a number factor. In exp(k x^2) with a symbol k it
        // stays 1, so the sign test below leaves the call unevaluated.
        Rational c(1);
        bool found = false;
        for (const Expr& factor : u.children()) {
            if (factor.is_number())
                c *= factor.to_rational();
            else if (is_x_squared(factor))
                found = true;
        }
        if (!found) return std::nullopt;
        if (!(c < Rational(0))) return unevaluated(f);
        const Rational a = -c;
        const Expr root_pi = ctx_.make_function("sqrt", {ctx_.make_function("Pi", {})});
        const Expr root_a = ctx_.make_function("sqrt", {ctx_.make_number(a)});
        // For exp(-2 x^2), a is 2, and the result is sqrt(Pi)/sqrt(2) times exp(-w^2/8), the
        // factor -1/8 being -1/(4 a).
        return ctx_.mul({ctx_.mul({root_pi, reciprocal(ctx_, root_a)}),
                         ctx_.make_function("exp", {ctx_.mul({ctx_.make_number(Rational(-1) / (Rational(4) * a)),
                                                              square(w_)})})});
    }

    // 1/(x^2 + q), q > 0: (Pi/sqrt(q)) exp(-sqrt(q) |w|), over the whole line.
    std::optional<Expr> lorentzian(const Expr& f) {
        if (f.kind() != ExprKind::Pow || !is_number_equal(f.children()[1], -1)) return std::nullopt;
        const Expr& base = f.children()[0];
        if (base.kind() != ExprKind::Add || base.children().size() != 2) return std::nullopt;
        Rational q;
        bool found = false;
        for (const Expr& term : base.children()) {
            if (term.is_number())
                q = term.to_rational();
            else if (is_x_squared(term))
                found = true;
        }
        // If the other term is not a number, q keeps its default value and the sign test turns the
        // expression away. A q of zero or less would put a pole on the real line.
        if (!found || !(q > Rational(0))) return std::nullopt;
        const Expr r = ctx_.make_function("sqrt", {ctx_.make_number(q)});
        // For 1/(x^2 + 4) the exponent is -sqrt(4) |w|. The absolute value makes the answer decay
        // on both sides of w = 0.
        const Expr decay = ctx_.mul({ctx_.make_integer(-1), r, ctx_.make_function("abs", {w_})});
        return ctx_.mul({ctx_.make_function("Pi", {}), reciprocal(ctx_, r), ctx_.make_function("exp", {decay})});
    }

    // The Laplace transform at s = I w, for functions of at most polynomial growth.
    Expr laplace_route(const Expr& f) {
        Expr image;
        laplace_transform(image, ctx_, f, x_name_, "s");
        if (contains_call(image, "LaplaceTransform")) return unevaluated(f);
        const std::optional<Rational> rate = growth_rate(f);
        if (!rate || *rate > Rational(0)) return unevaluated(f);
        return substitute_symbol(ctx_, image, "s", iw());
    }

    // The exponential rate r with |f(x)| <= C x^m exp(r x), for the shapes the
    // Laplace rules take; nothing for any other shape.
    std::optional<Rational> growth_rate(const Expr& f) {
        switch (f.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
            case ExprKind::Symbol:
                return Rational(0);
            case ExprKind::Pow:
                if (is_x(f.children()[0])) return Rational(0);
                if (is_unary_call(f.children()[0], "sin") || is_unary_call(f.children()[0], "cos")) return Rational(0);
                return std::nullopt;
            case ExprKind::Add:
            case ExprKind::Mul: {
                Rational total, largest;
                // The first child sets largest whatever its sign. Starting from 0 would hide a
                // decaying sum: rates -1 and -4 must give -1.
                bool first = true;
                for (const Expr& c : f.children()) {
                    const std::optional<Rational> r = growth_rate(c);
                    if (!r) return std::nullopt;
                    total += *r;
                    if (first || *r > largest) largest = *r;
                    first = false;
                }
                // Rates add up in a product, and the fastest-growing term rules a sum: x exp(-2 x)
                // gives 0 + (-2) = -2.
                return f.kind() == ExprKind::Mul ? total : largest;
            }
            case ExprKind::Function: {
                if (f.children().size() != 1) return std::nullopt;
                const std::string& name = f.name();
                if (name == "sin" || name == "cos") return Rational(0);
                const Expr a = numeric_coefficient_of_variable(ctx_, f.children()[0], x_name_);
                if (!a) return std::nullopt;
                const Rational rate = a.to_rational();
                if (name == "exp") return rate;
                // Both functions contain exp(k x) and exp(-k x), so the sign of k does not matter:
                // sinh(-2 x) has rate 2.
                if (name == "sinh" || name == "cosh") return rate < Rational(0) ? -rate : rate;
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    Context& ctx_;
    // A reference to the caller's string, so the object must not outlive the name it was built
    // with.
    const std::string& x_name_;
    Expr x_, w_;
};

// K/(w^2 + a^2) -> K exp(-a |t|)/(2 a).
Expr inverse_fourier_quadratic(Context& ctx, const Expr& F, const Expr& w, const Expr& t) {
    // A null result tells inverse_fourier_transform to build the unevaluated call. For 6/(w^2 +
    // 9), K is 6 and a is 3, which gives 6 * 1/6 * exp(-3 |t|).
    Expr K, D;
    if (!split_quotient(ctx, F, K, D)) return Expr();
    if (!free_of(K, w.name()) || D.children().size() != 2) return Expr();
    std::optional<Rational> a2;
    bool square = false;
    for (const Expr& term : D.children()) {
        if (term.is_number())
            a2 = term.to_rational();
        else if (term.kind() == ExprKind::Pow && term.children()[0] == w && is_number_equal(term.children()[1], 2))
            square = true;
    }
    // a2 is an optional, so a constant term that is absent or not a number is told apart from a
    // numeric one. The formula divides by 2 a and needs decay, hence the strict sign test.
    if (!square || !a2 || !(*a2 > Rational(0))) return Expr();
    const Expr a = exact_sqrt_or_call(ctx, *a2);
    const Expr decay = ctx.mul({negated(ctx, a), ctx.make_function("abs", {t})});
    return ctx.mul({K, reciprocal(ctx, ctx.mul({ctx.make_integer(2), a})), ctx.make_function("exp", {decay})});
}

}  // namespace

Expr fourier_transform(Expr& out, Context& ctx, const Expr& f, const std::string& variable,
                       const std::string& transform_variable) {
    FourierRules rules(ctx, variable, transform_variable);
    // A w already in f would mix with the w of the result. When both names are equal, that symbol
    // is the integration variable itself and the rules may run.
    if (variable != transform_variable && !free_of(f, transform_variable))
        out = rules.unevaluated(f);
    else
        out = rules.transform(f);
    return out;
}

Expr inverse_fourier_transform(Expr& out, Context& ctx, const Expr& F, const std::string& result_variable,
                               const std::string& transform_variable) {
    const Expr t = ctx.make_symbol(result_variable);
    const Expr w = ctx.make_symbol(transform_variable);
    Expr r;
    // If F holds t as a parameter, r stays null and the next line builds the call, as it does when
    // the rule finds no match.
    if (result_variable == transform_variable || free_of(F, result_variable)) r = inverse_fourier_quadratic(ctx, F, w, t);
    if (!r) r = ctx.make_function("InverseFourierTransform", {F, w, t});
    // out is written last because it may be the same object as F, which the steps above still
    // read.
    out = std::move(r);
    return out;
}

}  // namespace orvanel
