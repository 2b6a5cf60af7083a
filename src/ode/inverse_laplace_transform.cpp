/*
 * Inverts Laplace images by trying a table of pattern rules, then checks the answer by
 * transforming it forward again. InverseLaplaceRules::transform runs the rules in order and takes
 * the first that answers; sum and constant_factors call it again on smaller pieces, and rational,
 * the partial-fraction route, comes last. What no rule takes becomes an InverseLaplaceTransform
 * call, and finding such a call in a result is how the code recognises an incomplete answer. The
 * entry point compares a complete answer with its image numerically at sample points and falls
 * back to the unevaluated call when they differ.
 */
#include "ode/inverse_laplace_transform.h"

#include <mpfr.h>

#include <utility>
#include <vector>

#include "kernel/bigfloat.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "ode/inverse_laplace_rules.h"
#include "ode/laplace_transform.h"
#include "ode/transform_support.h"
#include "simplify/eval_bigfloat.h"

namespace orvanel {

using namespace transforms;

namespace {

// Precision of the check of an answer against its image, and the relative
// distance below which two values count as equal.
constexpr std::uint64_t kCheckBits = 192;
// The distance is 2^-120 of the values' size, so at 192 bits about 72 bits are left for rounding
// and cancellation before a correct answer would be refused.
constexpr long kCheckToleranceExponent = -120;

// False when f's forward transform, where the rules give one, differs from F
// at a sample point. Points where either side cannot be evaluated (a pole,
// another symbol) decide nothing.
bool agrees_with_image(Context& ctx, const Expr& F, const Expr& f, const std::string& t_name,
                       const std::string& s_name) {
    Expr image;
    laplace_transform(image, ctx, f, t_name, s_name);
    // Without a full forward transform there is nothing to compare, so the answer is kept. True
    // means not disproved, not proved.
    if (contains_call(image, "LaplaceTransform")) return true;
    // The points are 7.4, 22.6 and 42.2. One clear mismatch among them is enough to reject the
    // answer.
    for (const std::int32_t numerator : {37, 113, 211}) {
        BigFloatBindings at;
        at.emplace(s_name, BigFloat(Rational(numerator) / Rational(5), kCheckBits));
        try {
            const BigFloat a = evaluate_bigfloat(F, at, kCheckBits);
            const BigFloat b = evaluate_bigfloat(image, at, kCheckBits);
            if (!mpfr_number_p(a.mpfr_value()) || !mpfr_number_p(b.mpfr_value())) continue;
            // The bound grows with the values, so the test is relative. If both are zero, the
            // bound and the difference are zero too, and the strict comparison below still passes.
            BigFloat bound = abs(a) + abs(b);
            mpfr_mul_2si(bound.mpfr_value(), bound.mpfr_value(), kCheckToleranceExponent, MPFR_RNDN);
            if (abs(a - b) > bound) return false;
        } catch (const Error& e) {
            // A time limit must reach the caller. Other kernel errors only mean that this point
            // cannot be evaluated, and the loop moves on to the next one.
            if (e.code() == kErrWallClock) throw;
        }
    }
    return true;
}

}  // namespace

Expr inverse_laplace_transform(Expr& out, Context& ctx, const Expr& F, const std::string& result_variable,
                               const std::string& transform_variable) {
    InverseLaplaceRules rules(ctx, result_variable, transform_variable);
    Expr r;
    // A t already in F would mix with the t of the answer, so such an image is not tried. With
    // equal names the symbol is the transform variable itself, and the rules run.
    if (result_variable != transform_variable && !free_of(F, result_variable)) {
        r = rules.unevaluated(F);
    } else {
        r = rules.transform(F);
        // An answer that still holds a call is returned without the check. A complete one that
        // fails it is dropped as a whole.
        if (InverseLaplaceRules::complete(r) && !agrees_with_image(ctx, F, r, result_variable, transform_variable))
            r = rules.unevaluated(F);
    }
    // F is read for the last time above, so writing out here does no harm if both are the same
    // object.
    out = std::move(r);
    return out;
}

namespace transforms {

InverseLaplaceRules::InverseLaplaceRules(Context& ctx, const std::string& result_variable,
                                         const std::string& transform_variable)
    : ctx_(ctx),
      s_name_(transform_variable),
      s_(ctx.make_symbol(transform_variable)),
      t_(ctx.make_symbol(result_variable)) {}

Expr InverseLaplaceRules::unevaluated(const Expr& F) {
    return ctx_.make_function("InverseLaplaceTransform", {F, s_, t_});
}

bool InverseLaplaceRules::complete(const Expr& r) { return !contains_call(r, "InverseLaplaceTransform"); }

bool InverseLaplaceRules::free_of_s(const Expr& e) const { return free_of(e, s_name_); }

Expr InverseLaplaceRules::number(const Rational& q) { return ctx_.make_number(q); }

Expr InverseLaplaceRules::exp_of(const Expr& a) { return ctx_.make_function("exp", {ctx_.mul({a, t_})}); }

Expr InverseLaplaceRules::call_of(const char* name, const Expr& b) {
    return ctx_.make_function(name, {ctx_.mul({b, t_})});
}

Expr InverseLaplaceRules::t_power(std::int32_t j) { return ctx_.pow(t_, ctx_.make_integer(j)); }

// The order matters: fixed shapes come first, sum and constant_factors then take the expression
// apart, and rational gets what they decline. The recursion ends because those two pass on only a
// term or a product with fewer factors.
Expr InverseLaplaceRules::transform(const Expr& F) {
    for (auto rule : {&InverseLaplaceRules::power_of_s, &InverseLaplaceRules::multiple_of_power,
                      &InverseLaplaceRules::pole, &InverseLaplaceRules::pure_quadratic,
                      &InverseLaplaceRules::shifted_quadratic, &InverseLaplaceRules::two_poles,
                      &InverseLaplaceRules::sum, &InverseLaplaceRules::constant_factors,
                      &InverseLaplaceRules::rational})
        if (auto r = (this->*rule)(F)) return *r;
    return unevaluated(F);
}

// Gives -3 for s + 3 and 3 for s - 3. The coefficient of s must be 1, because the formula in
// two_poles holds for factors of the form s - a; 2 s + 1 is turned away.
std::optional<Rational> InverseLaplaceRules::linear_factor_root(const Expr& D) const {
    if (D.kind() != ExprKind::Add || D.children().size() != 2) return std::nullopt;
    std::optional<Rational> a;
    bool linear = false;
    for (const Expr& term : D.children()) {
        if (is_s(term) || (term.kind() == ExprKind::Mul && term.children().size() == 2 &&
                           is_number_equal(term.children()[0], 1) && is_s(term.children()[1])))
            linear = true;
        else if (term.is_number())
            a = -term.to_rational();
        else
            return std::nullopt;
    }
    if (!linear || !a) return std::nullopt;
    return a;
}

// Gives 3 for the term -3 and X for (-1)*X. A plain X, as in s + X, gives a null Expr, and pole
// then declines.
Expr InverseLaplaceRules::shift_of(const Expr& u) {
    if (u.is_number()) return number(-u.to_rational());
    if (u.kind() == ExprKind::Mul && u.children().size() == 2 && is_number_equal(u.children()[0], -1) &&
        free_of_s(u.children()[1]))
        return u.children()[1];
    return Expr();
}

// s^-k -> t^(k-1)/(k-1)!.
std::optional<Expr> InverseLaplaceRules::power_of_s(const Expr& F) {
    if (F.kind() != ExprKind::Pow || !is_s(F.children()[0])) return std::nullopt;
    const auto n = bounded_integer(F.children()[1], true);
    if (!n || *n >= 0) return std::nullopt;
    const std::int32_t k = -*n;
    // Returns the plain 1 for 1/s without building t^0. For s^-4, k is 4 and the result below is
    // t^3/6.
    if (k == 1) return ctx_.make_integer(1);
    return ctx_.mul({number(Rational(1) / factorial(k - 1)), t_power(k - 1)});
}

// C * s^-k with C free of s -> C t^(k-1)/(k-1)!.
std::optional<Expr> InverseLaplaceRules::multiple_of_power(const Expr& F) {
    if (F.kind() != ExprKind::Mul) return std::nullopt;
    const Expr* power = nullptr;
    std::vector<Expr> constants;
    for (const Expr& factor : F.children()) {
        if (free_of_s(factor)) {
            constants.push_back(factor);
        } else if (!power) {
            // Only one factor may hold s. A second one ends the match, since the inverse of a
            // product is not the product of the inverses.
            power = &factor;
        } else {
            return std::nullopt;
        }
    }
    if (!power || power->kind() != ExprKind::Pow || !is_s(power->children()[0])) return std::nullopt;
    const auto n = bounded_integer(power->children()[1], true);
    if (!n || *n >= 0) return std::nullopt;
    const std::int32_t k = -*n;
    // 5 s^-3 has k = 3, so 1/2 and t^2 join the 5. For k = 1 both extra factors would be 1, and
    // the constants alone are the answer.
    if (k > 1) {
        constants.push_back(number(Rational(1) / factorial(k - 1)));
        constants.push_back(t_power(k - 1));
    }
    return ctx_.mul(std::move(constants));
}

// (s - a)^-k -> t^(k-1) exp(a t)/(k-1)!.
std::optional<Expr> InverseLaplaceRules::pole(const Expr& F) {
    if (F.kind() != ExprKind::Pow) return std::nullopt;
    const Expr& D = F.children()[0];
    const auto n = bounded_integer(F.children()[1], true);
    if (!n || *n >= 0 || D.kind() != ExprKind::Add || D.children().size() != 2) return std::nullopt;
    const Expr& first = D.children()[0];
    const Expr& second = D.children()[1];
    // s may be either term of the sum. For (s - 3)^-2, a is 3 and k is 2, which gives t exp(3 t).
    const Expr a = is_s(first) ? shift_of(second) : is_s(second) ? shift_of(first) : Expr();
    if (!a) return std::nullopt;
    const std::int32_t k = -*n;
    if (k == 1) return exp_of(a);
    return ctx_.mul({number(Rational(1) / factorial(k - 1)), t_power(k - 1), exp_of(a)});
}

// K/(s^2 + q): cos, sin for q > 0, cosh, sinh for q < 0.
std::optional<Expr> InverseLaplaceRules::pure_quadratic(const Expr& F) {
    Expr K, D;
    if (!split_quotient(ctx_, F, K, D)) return std::nullopt;
    Rational q;
    bool square = false;
    for (const Expr& term : D.children()) {
        if (term.is_number())
            q = term.to_rational();
        else if (term.kind() == ExprKind::Pow && is_s(term.children()[0]) && is_number_equal(term.children()[1], 2))
            square = true;
        else
            return std::nullopt;
    }
    // q = 0 would make b zero, and the sine branch divides by b.
    if (!square || q.is_zero()) return std::nullopt;
    const bool trig = q > Rational(0);
    // b is the root of |q|: q = 9 gives sin and cos of 3 t, q = -4 gives sinh and cosh of 2 t.
    const Expr b = exact_sqrt_or_call(ctx_, trig ? q : -q);
    const char* even = trig ? "cos" : "cosh";
    const char* odd = trig ? "sin" : "sinh";
    if (is_s(K)) return call_of(even, b);
    if (K.kind() == ExprKind::Mul && K.children().size() == 2) {
        const Expr& x = K.children()[0];
        const Expr& y = K.children()[1];
        if (is_s(x) && y.is_number()) return ctx_.mul({y, call_of(even, b)});
        if (is_s(y) && x.is_number()) return ctx_.mul({x, call_of(even, b)});
    }
    // A numerator such as C s with a symbol C ends here. constant_factors can later take C out,
    // and s alone then matches above.
    if (!free_of_s(K)) return std::nullopt;
    // For 6/(s^2 + 9), K is 6 and b is 3, so the result is 6 * 1/3 * sin(3 t).
    return ctx_.mul({ctx_.mul({K, reciprocal(ctx_, b)}), call_of(odd, b)});
}

// K/(s^2 + p s + q) with p^2 < 4 q, by completing the square.
std::optional<Expr> InverseLaplaceRules::shifted_quadratic(const Expr& F) {
    Expr K, D;
    if (!split_quotient(ctx_, F, K, D)) return std::nullopt;
    Rational p, q;
    bool square = false;
    for (const Expr& term : D.children()) {
        if (term.kind() == ExprKind::Pow && is_s(term.children()[0]) && is_number_equal(term.children()[1], 2))
            square = true;
        else if (is_s(term))
            p += Rational(1);
        else if (term.kind() == ExprKind::Mul && term.children().size() == 2 && term.children()[0].is_number() &&
                 is_s(term.children()[1]))
            p += term.children()[0].to_rational();
        else if (term.is_number())
            q = term.to_rational();
        else
            return std::nullopt;
    }
    // The strict inequality keeps beta real and nonzero, and both results below divide by beta.
    // Denominators with real roots are left to the later rules.
    if (!square || !(p * p < Rational(4) * q)) return std::nullopt;
    const Rational alpha = -p / Rational(2);
    // For s^2 + 2 s + 5, p is 2 and q is 5, so alpha is -1 and beta is sqrt(5 - 1) = 2. A
    // numerator of 1 then gives exp(-t) sin(2 t)/2.
    const Expr beta = exact_sqrt_or_call(ctx_, q - p * p / Rational(4));
    const Expr damping = exp_of(number(alpha));
    const Expr sine = call_of("sin", beta);
    Expr c;
    bool has_s = false;
    if (K.is_number()) {
        c = K;
    } else if (is_s(K)) {
        c = ctx_.make_integer(1);
        has_s = true;
    } else if (K.kind() == ExprKind::Mul && K.children().size() == 2 &&
               ((is_s(K.children()[0]) && K.children()[1].is_number()) ||
                (is_s(K.children()[1]) && K.children()[0].is_number()))) {
        c = K.children()[0].is_number() ? K.children()[0] : K.children()[1];
        has_s = true;
    } else {
        // Other numerators, such as s + 1 or a symbol, are passed on to the later rules.
        return std::nullopt;
    }
    if (!has_s) return ctx_.mul({c, damping, reciprocal(ctx_, beta), sine});
    // With u = s - alpha the numerator s is u + alpha: u gives the cosine and alpha the sine over
    // beta. s/(s^2 + 2 s + 5) becomes exp(-t) (cos(2 t) - sin(2 t)/2).
    const Expr bracket = ctx_.add({call_of("cos", beta), ctx_.mul({number(alpha), reciprocal(ctx_, beta), sine})});
    return ctx_.mul({c, damping, bracket});
}

// K/((s - a)(s - b)) -> K (exp(a t) - exp(b t))/(a - b).
std::optional<Expr> InverseLaplaceRules::two_poles(const Expr& F) {
    const auto is_reciprocal_product = [](const Expr& e) {
        return e.kind() == ExprKind::Pow && is_number_equal(e.children()[1], -1) &&
               e.children()[0].kind() == ExprKind::Mul;
    };
    Expr P;
    std::vector<Expr> rest;
    if (is_reciprocal_product(F)) {
        P = F;
    } else if (F.kind() == ExprKind::Mul) {
        for (const Expr& factor : F.children()) {
            if (is_reciprocal_product(factor)) {
                // P holds the last reciprocal product found. An earlier one moves to rest, where
                // it must pass the free_of_s test like the other factors.
                if (P) rest.push_back(P);
                P = factor;
            } else {
                rest.push_back(factor);
            }
        }
    }
    if (!P || P.children()[0].children().size() != 2) return std::nullopt;
    const auto a = linear_factor_root(P.children()[0].children()[0]);
    const auto b = linear_factor_root(P.children()[0].children()[1]);
    // Equal roots would make a - b zero in the division below, so a double pole is left to a later
    // rule.
    if (!a || !b || *a == *b) return std::nullopt;
    for (const Expr& factor : rest)
        if (!free_of_s(factor)) return std::nullopt;
    // For 1/((s - 1)(s - 3)), a is 1 and b is 3, which gives (exp(t) - exp(3 t)) times 1/(-2).
    Expr core = ctx_.mul({ctx_.add({exp_of(number(*a)), ctx_.mul({exp_of(number(*b)), ctx_.make_integer(-1)})}),
                          reciprocal(ctx_, number(*a - *b))});
    if (rest.empty()) return core;
    rest.push_back(std::move(core));
    return ctx_.mul(std::move(rest));
}

// A sum term by term; when a term is left unevaluated the whole sum is tried
// as one rational function first.
std::optional<Expr> InverseLaplaceRules::sum(const Expr& F) {
    if (F.kind() != ExprKind::Add) return std::nullopt;
    std::vector<Expr> terms;
    terms.reserve(F.children().size());
    bool all = true;
    for (const Expr& term : F.children()) {
        terms.push_back(transform(term));
        all = all && complete(terms.back());
    }
    // Terms without an inverse can cancel in the sum: s/(s - 1) and -1 both fail alone, but
    // together they are 1/(s - 1), with the inverse exp(t). If rational declines as well, the sum
    // is returned with the calls left in it.
    if (!all) {
        if (auto whole = rational(F)) return whole;
    }
    return ctx_.add(std::move(terms));
}

// C * R with C the factors free of s: C times the inverse of R.
std::optional<Expr> InverseLaplaceRules::constant_factors(const Expr& F) {
    if (F.kind() != ExprKind::Mul) return std::nullopt;
    std::vector<Expr> constants, rest;
    for (const Expr& factor : F.children()) (free_of_s(factor) ? constants : rest).push_back(factor);
    // With no constant to remove, rest would be F again and the call to transform below would
    // never end.
    if (constants.empty() || rest.empty()) return std::nullopt;
    Expr inverse = transform(rest.size() == 1 ? rest[0] : ctx_.mul(std::move(rest)));
    // Declining here, and not returning a constant times a call, leaves rational a chance at the
    // whole product.
    if (!complete(inverse)) return std::nullopt;
    constants.push_back(std::move(inverse));
    return ctx_.mul(std::move(constants));
}

}  // namespace transforms
}  // namespace orvanel
