#pragma once
// The rule table behind inverse_laplace_transform, shared by its source files:
// the pattern rules and the partial-fraction route for rational images.
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

namespace transforms {

/// One inversion: the context and the symbols s (transform) and t (result).
class InverseLaplaceRules {
public:
    InverseLaplaceRules(Context& ctx, const std::string& result_variable, const std::string& transform_variable);

    /// The inverse of F by the whole table.
    Expr transform(const Expr& F);
    Expr unevaluated(const Expr& F);
    /// True when no InverseLaplaceTransform call is left in r.
    static bool complete(const Expr& r);

private:
    bool is_s(const Expr& e) const { return e == s_; }
    bool free_of_s(const Expr& e) const;
    /// a with D = s - a: D a sum of exactly two terms, s and a number.
    std::optional<Rational> linear_factor_root(const Expr& D) const;
    /// a for the shift term u of a sum s + u: -c for a number c, X for (-1)*X
    /// (X free of s).
    Expr shift_of(const Expr& u);

    std::optional<Expr> power_of_s(const Expr& F);        // s^n, n < 0
    std::optional<Expr> multiple_of_power(const Expr& F);  // c * s^n
    std::optional<Expr> pole(const Expr& F);               // (s - a)^n
    std::optional<Expr> pure_quadratic(const Expr& F);     // K/(s^2 + q)
    std::optional<Expr> shifted_quadratic(const Expr& F);  // K/(s^2 + p s + q)
    std::optional<Expr> two_poles(const Expr& F);          // K/((s - a)(s - b))
    std::optional<Expr> sum(const Expr& F);
    std::optional<Expr> constant_factors(const Expr& F);   // C(t-free, s-free) * R(s)
    std::optional<Expr> rational(const Expr& F);           // partial fractions

    Expr exp_of(const Expr& a);              // exp(a t)
    Expr call_of(const char* name, const Expr& b);  // name(b t)
    Expr t_power(std::int32_t j);
    Expr number(const Rational& q);

    Context& ctx_;
    std::string s_name_;
    Expr s_, t_;
};

}  // namespace transforms
}  // namespace orvanel
