#pragma once
// The rule table behind laplace_transform, shared by its two source files:
// the single-function rules and the product rules.
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

namespace transforms {

/// The factors of a product sorted into the kinds the product rules read.
struct ProductKinds {
    Rational c = Rational(1);     // product of the numeric factors
    std::vector<Expr> time_powers;  // t itself or t^e
    std::vector<Expr> exponentials;  // exp(u)
    std::vector<Expr> trigs;         // sin(u), cos(u), in stored order
    std::vector<Expr> squared_trigs;  // sin(u)^2, cos(u)^2
    std::size_t others = 0;           // factors of any other kind
    std::size_t factors = 0;
};

/// One transform: the context, the time variable and the symbol s.
class LaplaceRules {
public:
    LaplaceRules(Context& ctx, const std::string& time_variable, const std::string& transform_variable);

    /// The transform of f by the whole table.
    Expr transform(const Expr& f);

private:
    Expr unevaluated(const Expr& f);
    /// a for u = a*t, else null.
    Expr coefficient(const Expr& u);
    bool is_time(const Expr& e) const { return e.is_symbol() && e.name() == t_name_; }
    ProductKinds classify(const Expr& product) const;
    /// n of a time power t^n with n an integer in lo..kMaxTransformPower.
    std::optional<std::int32_t> time_power_degree(const Expr& power, std::int32_t lo) const;

    std::optional<Expr> single_function(const Expr& f);
    std::optional<Expr> squared_trig(const Expr& f);
    std::optional<Expr> power_times_exp(const Expr& f);          // P1
    std::optional<Expr> exp_times_trig(const Expr& f);           // P2
    std::optional<Expr> exp_times_sin_cos(const Expr& f);        // P3
    std::optional<Expr> exp_times_squared_trig(const Expr& f);   // P4
    std::optional<Expr> power_times_trig(const Expr& f);         // P5
    std::optional<Expr> trig_times_trig(const Expr& f);          // P6
    std::optional<Expr> numeric_multiple(const Expr& f);

    /// s/(s^2 + k^2), 1/s for k = 0; k/(s^2 + k^2), 0 for k = 0.
    Expr cosine_image(const Expr& k);
    Expr sine_image(const Expr& k);
    /// u^2 + k^2 and its reciprocal.
    Expr quadratic_reciprocal(const Expr& u, const Expr& k);

    Context& ctx_;
    const std::string& t_name_;
    Expr s_;
};

}  // namespace transforms
}  // namespace orvanel
