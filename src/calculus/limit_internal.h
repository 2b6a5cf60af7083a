#pragma once
// Shared parts of the limit engine: the problem record handed to every stage, the stages
// themselves, and the quotient, pattern, dominant-term and growth helpers they call. Only the
// calculus area includes this header.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/error.h"
#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

namespace limit_detail {

/// One limit problem: f's variable, the point and its classes. A negative infinite point never
/// reaches the stages: the engine turns x into -x and works at plus infinity.
struct LimitProblem {
    Context& ctx;
    const std::string& var;
    Expr x;      ///< the symbol of var
    Expr point;  ///< 1000001 for the infinite point, else the point as given
    bool zero_point = false;
    bool infinite = false;
    bool symbolic = false;  ///< a symbol other than var
    bool numeric = false;   ///< a number (finite or infinite)
    std::int32_t lhopital_limit = 10;

    /// compute_limit of g at the same variable and point.
    Expr recurse(const Expr& g) const;
    /// compute_limit of g in another variable at 0 or at plus infinity.
    Expr recurse_at(const Expr& g, const std::string& var2, bool at_infinity) const;
};

using StageResult = std::optional<Expr>;

/// Nodes (written out as a tree) an expression in the limit engine may have: rewritings that make
/// expressions swell (repeated derivatives) stop there instead of running for minutes.
inline constexpr std::uint64_t kMaxLimitNodes = 20000;

/// Rethrows the errors that must end the whole computation (wall clock, coefficient explosion, a
/// GMP mismatch); a guarded step swallows every other Error.
void rethrow_if_fatal(const Error& e);

/// The limit of g at the problem's point, or empty when that recursion fails with an error that
/// is not fatal.
std::optional<Expr> guarded_limit(const LimitProblem& p, const Expr& g);

// ---- values of limits: signed infinities and their arithmetic ------------------------------

/// The symbol inf, or (-1)*inf.
Expr make_signed_infinity(Context& ctx, bool positive);
/// Calls that stay bounded whatever their argument does (sin, cos, atan, tanh, sech, Erf, sign).
bool is_bounded_call(const Expr& g);
/// Pi/2 or -Pi/2, with the symbol Pi as the parser reads it (so that it cancels against a Pi of
/// the input).
Expr half_pi(Context& ctx, bool positive);
/// +1 for inf, -1 for (-1)*inf, empty for anything else.
std::optional<int> infinity_sign(const Expr& e);
/// True when e contains the symbol inf anywhere.
bool mentions_infinity(const Expr& e);
/// Sign of a value free of the variable: numbers exactly, closed constants numerically (empty
/// when too close to 0 to tell), a symbol by the context's sign assumptions; empty otherwise.
std::optional<int> constant_sign(Context& ctx, const Expr& c);
/// Limit of a sum from the limits of its terms; empty for inf - inf or an unknown sign.
std::optional<Expr> limit_of_sum(Context& ctx, const std::vector<Expr>& limits);
/// Limit of a product from the limits of its factors; empty for 0 * inf or an unknown sign.
std::optional<Expr> limit_of_product(Context& ctx, const std::vector<Expr>& limits);
/// Limit of b^k from the limit L of b and a numeric exponent k; empty where it is not decided
/// (0 to a negative power, -inf to a fractional power, an undefined value).
std::optional<Expr> limit_of_power(Context& ctx, const Expr& L, const Rational& k);
/// Limit of exp(u) from the limit L of u (empty for a value that is not a limit).
std::optional<Expr> limit_of_exp(Context& ctx, const Expr& L);

// ---- quotients and L'Hôpital's rule ---------------------------------------------------------

/// {numerator, denominator} of a power with a negative numeric exponent or of a product holding
/// such factors; empty for anything else.
std::optional<std::pair<Expr, Expr>> split_numerator_denominator(Context& ctx, const Expr& e);
/// e's value at the point when it is a number and e is continuous there (no undefined part, no
/// jump of floor, sign, ... at the point); empty otherwise. An infinite point is substituted as
/// the number itself.
std::optional<Expr> value_at_point(const LimitProblem& p, const Expr& e);
/// value_at_point without the restriction to numbers: any defined value free of the variable.
std::optional<Expr> symbolic_value_at_point(const LimitProblem& p, const Expr& e);
/// Functions continuous wherever they are defined on the real line (at a boundary point of their
/// domain, from the side where they are defined).
bool is_continuous_function(const std::string& f);
/// L'Hôpital's rule on e = N/D at finite points, recursing on N'/D' while the form stays 0/0.
std::optional<Expr> lhopital(const LimitProblem& p, const Expr& e, std::int32_t depth);
/// tan, sec, csc and cot calls rewritten through sin and cos (their arguments untouched).
Expr rewrite_trig_as_sin_cos(Context& ctx, const Expr& e);
/// {sum of numerators, D} when every term of e is a numerator times the same reciprocal D^-1.
std::optional<std::pair<Expr, Expr>> combine_over_common_denominator(Context& ctx, const Expr& e);

/// Calls with a branch cut (sqrt, log, log2, log10, asin, acos, atan, atanh, acoth, asinh,
/// acosh) and powers with an exponent that is not an integer whose argument holds the imaginary
/// unit (or the point does) and tends to a point strictly inside the cut, at a finite point:
/// rewritten: each such call replaced by an expression equal to it on the side of the cut its
/// argument comes from for x above the point, and continuous there. undecided: the side or the
/// place on the cut cannot be told, and the limit has no answer. none: no call meets its cut.
struct BranchCutRewrite {
    enum class Kind { none, rewritten, undecided };
    Kind kind = Kind::none;
    Expr expr;
};
BranchCutRewrite rewrite_branch_cuts_from_above(const LimitProblem& p, const Expr& f);
/// True when the call f (a name with a branch cut) of argument, whose limit is L, may take
/// different values on the two sides of its cut at L, so that f(L) is not its limit: the
/// argument or the point holds I and L lies on the cut or cannot be placed.
bool may_meet_branch_cut(const LimitProblem& p, const std::string& f, const Expr& argument, const Expr& L);
/// The same for a power with an exponent that is not an integer and base tending to L.
bool may_meet_power_cut(const LimitProblem& p, const Expr& base, const Expr& L);
/// e with the integer powers of the imaginary unit I reduced and simplified.
Expr fold_imaginary_unit(Context& ctx, const Expr& e);

// ---- pattern predicates ---------------------------------------------------------------------

bool is_variable_symbol(const Expr& e, const std::string& var);
bool is_call_of_variable(const Expr& e, const std::string& var, const char* f);
/// k for f(x), f(k*x), f(x*k) with a number k.
std::optional<Rational> match_scaled_call(const Expr& e, const std::string& var, const char* f);
/// f(x) - 1.
bool is_call_minus_one(const Expr& e, const std::string& var, const char* f);
/// 1 - cos(x) (other symbolic factors allowed beside -1 and cos(x)).
bool is_one_minus_cos(const Expr& e, const std::string& var);
/// exp(u) with u a negative numeric power of x, or a product holding one.
bool is_exp_of_negative_power(const Expr& e, const std::string& var);
/// b^t or (-1)*b^t: the base b.
std::optional<Expr> match_power_with_exponent(const Expr& e, const Expr& t);
/// b^n: the exponent n.
std::optional<Expr> match_power_of_base(const Expr& e, const Expr& b);
/// u for (-1)*u or u*(-1).
std::optional<Expr> match_negation(const Expr& e);
bool contains_log_of(const Expr& e, const Expr& u);
/// Total exponent of t in a product of powers of t and log(t) factors (log counts 0).
std::optional<Expr> exponent_in(Context& ctx, const Expr& e, const Expr& t);

// ---- dominant terms at infinity ---------------------------------------------------------------

/// {degree, leading coefficient} of an expression polynomial in x with coefficients free of x.
std::optional<std::pair<std::int32_t, Expr>> degree_and_leading_coefficient(Context& ctx, const Expr& e,
                                                                            const std::string& var);
/// Kind 0 power of x, 1 power of log(x), 2 exp(c*x); -1 none (exponent 0).
struct GrowthFactor {
    Rational exponent;
    std::int32_t kind = -1;
};
GrowthFactor classify_growth_factor(const Expr& e, const std::string& var);
/// a, b of a*x^2 + b*x + c (true only when a is non-zero; a and b untouched on false).
bool quadratic_coefficients(Context& ctx, const Expr& e, const std::string& var, Rational& a, Rational& b);
/// u of sqrt(u) or sqrt(u)^n.
std::optional<Expr> sqrt_factor_radicand(const Expr& e);
bool is_linear_in_variable(const Expr& e, const std::string& var);
struct SymbolicPowerScan {
    Expr found;
    bool bad = false;
};
void find_symbolic_power_factor(const Expr& f, const std::string& var, SymbolicPowerScan& scan);
struct LogTerms {
    std::vector<std::pair<Rational, Expr>> logs;
    std::vector<Expr> others;
};
void collect_log_terms(const Expr& e, LogTerms& out);

// ---- growth at infinity -----------------------------------------------------------------------

/// +1 / -1 when e tends to +inf / -inf by the shape of its powers of x, 0 otherwise.
std::int32_t growth_sign(const Expr& e, const std::string& var);
/// Cofactor of a bare x factor (first term of a sum that has one).
std::optional<Expr> variable_cofactor(Context& ctx, const Expr& e, const std::string& var);
/// As variable_cofactor, the cofactor free of x.
std::optional<Expr> scaled_variable_coefficient(Context& ctx, const Expr& e, const std::string& var);
std::int32_t growth_level(const Expr& e, const std::string& var);
std::vector<Expr> collect_growth_candidates(const Expr& e, std::int32_t k, const std::string& var);
Expr replace_subexpression(Context& ctx, const Expr& target, const Expr& replacement, const Expr& e);
Expr rewrite_at_exp_scale(Context& ctx, const std::string& var, const Expr& a, const Expr& b, const Expr& e);

// ---- the stages -------------------------------------------------------------------------------

// Forms at 0 and at a symbolic point.
StageResult stage_power_difference_at_zero(const LimitProblem& p, const Expr& f);       // 1
StageResult stage_power_difference_at_symbol(const LimitProblem& p, const Expr& f);     // 2
StageResult stage_sine_power_products(const LimitProblem& p, const Expr& f);            // 6
StageResult stage_logarithmic_factors(const LimitProblem& p, const Expr& f);            // 7
StageResult stage_log_of_variable(const LimitProblem& p, const Expr& f);                // 17
StageResult stage_standard_quotients(const LimitProblem& p, const Expr& f);             // 18
StageResult stage_variable_power_of_variable(const LimitProblem& p, const Expr& f);     // 22
StageResult stage_essential_singularities(const LimitProblem& p, const Expr& f);        // 25
// Forms at infinity.
StageResult stage_power_with_variable_exponent(const LimitProblem& p, const Expr& f);   // 3
StageResult stage_atan_at_infinity(const LimitProblem& p, const Expr& f);               // 4
StageResult stage_square_roots(const LimitProblem& p, const Expr& f);                   // 5
StageResult stage_exponential_growth(const LimitProblem& p, const Expr& f);             // 8
StageResult stage_negated_difference(const LimitProblem& p, const Expr& f);             // 15
StageResult stage_sums_functions_rationals(const LimitProblem& p, const Expr& f);       // 19
StageResult stage_compound_interest(const LimitProblem& p, const Expr& f);              // 20
StageResult stage_growth_classes(const LimitProblem& p, const Expr& f);                 // 23
StageResult stage_most_rapidly_varying(const LimitProblem& p, const Expr& f);           // 26
StageResult stage_dominant_exponential_logs(const LimitProblem& p, const Expr& f);

/// Numeric check of a candidate limit.
enum class ProbeVerdict { confirmed, contradicted, undecided };
/// Evaluates f at points approaching the limit point (from above at a finite point) for up to
/// three sets of sample values of the other symbols, and compares with the candidate.
ProbeVerdict probe_limit(Context& ctx, const Expr& f, const std::string& var, const Expr& point, bool infinite,
                         std::int32_t infinity_direction, const Expr& candidate);

}  // namespace limit_detail

}  // namespace orvanel
