#pragma once
// Truncated Laurent series with exact rational coefficients, and the expansion of an expression
// about a rational point or about infinity by series arithmetic (no symbolic differentiation).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

/// sum of coeffs[i] * t^(valuation + i) + O(t^precision). When coeffs is empty the series is
/// only known to vanish below t^precision (then valuation == precision); otherwise coeffs[0] is
/// non-zero and precision == valuation + coeffs.size().
struct LaurentSeries {
    std::int64_t valuation = 0;
    std::int64_t precision = 0;
    std::vector<Rational> coeffs;

    bool known_zero() const noexcept { return coeffs.empty(); }
    /// Coefficient of t^k (0 below the valuation); k must lie below precision.
    const Rational& coefficient(std::int64_t k) const;
};

/// Where the series variable t sits: x = point + t^q, or x = direction / t^q for the point at
/// infinity (direction +1 or -1); q = ramification, 1 for a Taylor or Laurent series, larger
/// to reach fractional powers of x - point (t > 0 then).
struct SeriesPoint {
    Rational point;
    bool at_infinity = false;
    std::int32_t direction = 1;
    std::int32_t ramification = 1;
    /// Only t > 0 matters (a one-sided expansion, as a limit from one side needs): abs and sign
    /// of a series of odd valuation, and fractional powers of t^v, are then allowed (they are
    /// also at infinity and for q > 1, where t > 0 by construction).
    bool one_sided = false;
};

/// Largest number of coefficients a series may carry.
inline constexpr std::int64_t kMaxSeriesTerms = 4096;

/// The Laurent series of f(x) in t about the point, known modulo t^precision at best (the result
/// may know fewer terms when negative valuations cost precision), with exact rational
/// coefficients. Empty when f has no such expansion that series arithmetic can find: a symbol
/// other than the variable, a constant that is not rational (exp(1), log(2), Pi), a branch point
/// or essential singularity, a function outside exp log sin cos tan cot sec csc sinh cosh tanh
/// coth sech csch atan asin asinh atanh sqrt abs sign. Error 300 "series precision exceeds
/// maximum 4096 terms" for a larger request; kernel and wall-clock errors pass through.
std::optional<LaurentSeries> laurent_series(const Expr& f, const std::string& var, const SeriesPoint& at,
                                            std::int64_t precision);

/// laurent_series with the working precision raised (a few times at most) until the result is
/// known modulo t^precision; empty when that cannot be reached.
std::optional<LaurentSeries> laurent_series_to(const Expr& f, const std::string& var, const SeriesPoint& at,
                                               std::int64_t precision);

/// The first non-zero term of f's series, looked for up to t^(valuation + max_terms); empty
/// when f has no series or seems to vanish to that order.
std::optional<LaurentSeries> leading_term(const Expr& f, const std::string& var, const SeriesPoint& at,
                                          std::int64_t max_terms = 32);

}  // namespace orvanel
