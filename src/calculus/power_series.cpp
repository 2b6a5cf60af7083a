/*
 * Expands an expression tree into a Laurent series in t with exact rational coefficients, cut off
 * at a stated precision. SeriesExpander walks the tree from the leaves up, keeps the series of
 * each visited node, and combines them with the free arithmetic functions above it. Those
 * functions rely on the LaurentSeries invariant, which normalize restores after coefficients have
 * been computed. A step that has no rational result throws NoSeries, and laurent_series turns that
 * into an empty optional. Because poles cost precision, laurent_series_to and leading_term repeat
 * the whole expansion with a larger working precision.
 */
#include "calculus/power_series.h"

#include <algorithm>
#include <unordered_map>

#include "kernel/error.h"
#include "kernel/int_util.h"
#include "kernel/stack_guard.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

using Series = LaurentSeries;

/// Thrown inside the expansion when a node has no rational Laurent series; caught at the top.
struct NoSeries {};

// Exponents beyond this magnitude are refused rather than risk overflow in later sums.
constexpr std::int64_t kMaxExponent = std::int64_t{1} << 40;

// The bound of 2^40 on either side leaves ample room in 64 bits, so adding two exponents that
// passed cannot overflow.
void check_exponent(std::int64_t e) {
    if (e > kMaxExponent || e < -kMaxExponent) throw NoSeries{};
}

// Gives coefficient() a zero with static lifetime, since it returns a reference and there is no
// stored element outside the coefficient list.
const Rational& zero_value() {
    static const Rational z;
    return z;
}

// Builds O(t^p) with no coefficients. The valuation has to equal the precision here, because add
// and mul read it without testing for the empty case first.
Series known_zero_to(std::int64_t p) {
    Series s;
    s.valuation = s.precision = p;
    return s;
}

// Drops leading zero coefficients; an empty list leaves only the precision.
void normalize(Series& s) {
    std::size_t k = 0;
    while (k < s.coeffs.size() && s.coeffs[k].is_zero()) ++k;
    // Every known coefficient is zero, so the first possible non-zero term sits at the precision:
    // three zeros for t^2 to t^4 become O(t^5).
    if (k == s.coeffs.size()) {
        s.coeffs.clear();
        s.valuation = s.precision;
        return;
    }
    // The precision stays put while the valuation rises by the number of dropped zeros.
    // Coefficients 0, 0, 3 from t^1 become the single coefficient 3 at t^3, still O(t^4).
    if (k > 0) {
        s.coeffs.erase(s.coeffs.begin(), s.coeffs.begin() + static_cast<std::ptrdiff_t>(k));
        s.valuation += static_cast<std::int64_t>(k);
    }
}

// Series from coefficients of t^v .. t^(p-1).
Series make_series(std::int64_t v, std::int64_t p, std::vector<Rational> c) {
    // The caller must pass exactly p - v coefficients; nothing here checks it, and the index
    // arithmetic elsewhere depends on it.
    Series s;
    s.valuation = v;
    s.precision = p;
    s.coeffs = std::move(c);
    normalize(s);
    return s;
}

// Only ever lowers the precision; a request at or above the current one returns the series
// unchanged. With valuation -1 and precision 3, truncating to 1 keeps the two coefficients of t^-1
// and t^0.
Series truncate(Series s, std::int64_t p) {
    if (p >= s.precision) return s;
    if (p <= s.valuation) return known_zero_to(p);
    s.coeffs.resize(static_cast<std::size_t>(p - s.valuation));
    s.precision = p;
    normalize(s);
    return s;
}

// For p <= 0 the t^0 term is not below the precision, so even a non-zero c leaves only O(t^p).
Series constant(const Rational& c, std::int64_t p) {
    if (c.is_zero() || p <= 0) return known_zero_to(p);
    std::vector<Rational> v(static_cast<std::size_t>(p));
    v[0] = c;
    return make_series(0, p, std::move(v));
}

// A sum is known only as far as its less precise operand. Leading terms may cancel, which is why
// the result goes through make_series.
Series add(const Series& a, const Series& b) {
    const std::int64_t p = std::min(a.precision, b.precision);
    const std::int64_t v = std::min(a.valuation, b.valuation);
    // Happens when the less precise operand has no known term and the other starts no earlier, as
    // in O(t^2) + t^3.
    if (v >= p) return known_zero_to(p);
    std::vector<Rational> c(static_cast<std::size_t>(p - v));
    for (std::int64_t k = v; k < p; ++k) {
        Rational& r = c[static_cast<std::size_t>(k - v)];
        // The index stays in range because k < p <= a.precision. An operand without coefficients
        // has its valuation at its precision, so it is not read at all.
        if (k >= a.valuation) r = a.coeffs[static_cast<std::size_t>(k - a.valuation)];
        if (k >= b.valuation) r += b.coeffs[static_cast<std::size_t>(k - b.valuation)];
    }
    return make_series(v, p, std::move(c));
}

// A zero factor must drop the coefficients, or coeffs[0] would be zero and break the invariant. A
// non-zero factor creates no new zeros, so normalize is not needed.
Series scale(Series s, const Rational& r) {
    if (r.is_zero()) return known_zero_to(s.precision);
    for (Rational& c : s.coeffs) c *= r;
    return s;
}

// The unknown tail of each factor is multiplied by the leading power of the other, and the worse
// of the two limits the result. For valuation -1, precision 3 times valuation 2, precision 5, the
// product starts at t^1 and is known below t^min(3+2, 5-1) = t^4.
Series mul(const Series& a, const Series& b) {
    const std::int64_t v = a.valuation + b.valuation;
    const std::int64_t p = std::min(a.precision + b.valuation, b.precision + a.valuation);
    check_exponent(v);
    check_exponent(p);
    if (a.known_zero() || b.known_zero() || v >= p) return known_zero_to(p);
    const std::size_t n = static_cast<std::size_t>(p - v);
    std::vector<Rational> c(n);
    Rational t;
    // Both loops stop at n, so products that would land at or beyond the precision are never
    // formed.
    for (std::size_t i = 0; i < n && i < a.coeffs.size(); ++i) {
        check_wall_clock();
        if (a.coeffs[i].is_zero()) continue;
        for (std::size_t j = 0; i + j < n && j < b.coeffs.size(); ++j) {
            if (b.coeffs[j].is_zero()) continue;
            t = a.coeffs[i];
            t *= b.coeffs[j];
            c[i + j] += t;
        }
    }
    return make_series(v, p, std::move(c));
}

// 1/a; the leading coefficient must be known.
Series inverse(const Series& a) {
    // O(t^p) may hide any leading power or be zero, so its reciprocal has no determined valuation.
    if (a.known_zero()) throw NoSeries{};
    const std::size_t n = a.coeffs.size();
    const Rational inv0 = Rational::one() / a.coeffs[0];
    std::vector<Rational> b(n);
    b[0] = inv0;
    Rational acc, t;
    // Solves a*b = 1 one coefficient at a time: the t^k coefficient of the product must vanish,
    // which gives b_k from b_0 to b_(k-1). For 1 - t, b_1 = -(-1 * 1) = 1.
    for (std::size_t k = 1; k < n; ++k) {
        check_wall_clock();
        acc = Rational();
        for (std::size_t j = 1; j <= k; ++j) {
            if (a.coeffs[j].is_zero()) continue;
            t = a.coeffs[j];
            t *= b[k - j];
            acc += t;
        }
        b[k] = -(acc * inv0);
    }
    // The number of known terms is preserved, not the precision: t^2 + O(t^5) has three terms, so
    // its inverse runs from t^-2 to O(t^1).
    return make_series(-a.valuation, -a.valuation + static_cast<std::int64_t>(n), std::move(b));
}

// Exact q-th root of a non-negative rational when there is one.
std::optional<Rational> exact_root(const Rational& r, unsigned long q) {
    // Must come before the sign test, so that integer powers of negative coefficients still work.
    if (q == 1) return r;
    // Negative values are refused for odd q as well: the cube root of -8 is not taken as -2.
    if (sgn(r.num()) < 0) return std::nullopt;
    mpz_class n, d;
    // mpz_root returns zero when the root was truncated. Numerator and denominator are tested
    // separately: 4/9 with q = 2 gives 2/3, while 2/9 gives nothing.
    if (mpz_root(n.get_mpz_t(), r.num().get_mpz_t(), q) == 0) return std::nullopt;
    if (mpz_root(d.get_mpz_t(), r.den().get_mpz_t(), q) == 0) return std::nullopt;
    return Rational(n, d);
}

// a^alpha by J. C. P. Miller's recurrence on the unit part; refused where the result is not a
// rational Laurent series. A fractional power of t^v (v != 0) is t^(v alpha) only for t > 0
// ((t^2)^(1/2) is |t|), so it needs positive_t.
Series power(const Series& a, const Rational& alpha, bool positive_t) {
    // The maximum with 1 covers a series with no known term, where the difference is 0: the result
    // is then 1 + O(t).
    if (alpha.is_zero()) return constant(Rational::one(), std::max<std::int64_t>(a.precision - a.valuation, 1));
    if (alpha == Rational(-1) && !a.known_zero()) return inverse(a);
    if (a.known_zero()) {
        // O(t^q)^n is O(t^(qn)) for a positive integer n; anything else is unknown.
        if (!alpha.is_integer() || sgn(alpha.num()) < 0 || !alpha.num().fits_slong_p()) throw NoSeries{};
        // Alpha is a positive integer at this point, since zero was handled above and the other
        // cases were refused: O(t^3)^2 gives O(t^6).
        const std::int64_t e = a.precision * alpha.num().get_si();
        check_exponent(e);
        return known_zero_to(e);
    }
    // valuation * alpha must be an integer.
    const Rational vshift = Rational::from_int64(a.valuation) * alpha;
    // A half power of a series starting at t^3 would start at t^(3/2), so it is refused; one
    // starting at t^4 starts at t^2.
    if (!vshift.is_integer() || !vshift.num().fits_slong_p()) throw NoSeries{};
    if (!alpha.is_integer() && a.valuation != 0 && !positive_t) throw NoSeries{};
    const std::int64_t v = vshift.num().get_si();
    check_exponent(v);
    // Leading coefficient c0^alpha.
    if (!alpha.den().fits_ulong_p() || !alpha.num().fits_slong_p()) throw NoSeries{};
    const long p_exp = alpha.num().get_si();
    // The root is taken before the power, which keeps the numbers small and exact. For c0 = 4 and
    // alpha = -3/2: root 2, cube 8, then the reciprocal 1/8.
    std::optional<Rational> root = exact_root(a.coeffs[0], alpha.den().get_ui());
    if (!root) throw NoSeries{};
    const std::uint64_t mag = static_cast<std::uint64_t>(p_exp < 0 ? -p_exp : p_exp);
    Rational lead = rational_pow(*root, mag);
    if (p_exp < 0) lead = Rational::one() / lead;
    const std::size_t n = a.coeffs.size();
    // u = a / (c0 t^valuation), u_0 = 1; g = u^alpha by
    //   k g_k = sum_{j=1..k} ((alpha + 1) j - k) u_j g_{k-j}
    //         = (alpha + 1) sum j u_j g_{k-j} - k sum u_j g_{k-j}.
    const Rational inv0 = Rational::one() / a.coeffs[0];
    // Dividing by c0 makes u_0 = 1, so g_0 = 1 and the recurrence needs no division by the leading
    // coefficient. ju holds k u_k, computed once for the inner loop.
    std::vector<Rational> u(n), ju(n);
    for (std::size_t k = 0; k < n; ++k) {
        u[k] = a.coeffs[k] * inv0;
        ju[k] = u[k] * Rational::from_int64(static_cast<std::int64_t>(k));
    }
    std::vector<Rational> g(n);
    g[0] = Rational::one();
    const Rational alpha1 = alpha + Rational::one();
    Rational s1, s2, t;
    // Each g_k uses only earlier entries of g. For 1 + t and alpha = 1/2: g_1 = 1 * 3/2 - 1 = 1/2,
    // then g_2 = (1/2 * 3/2) / 2 - 1/2 = -1/8.
    for (std::size_t k = 1; k < n; ++k) {
        check_wall_clock();
        s1 = Rational();
        s2 = Rational();
        for (std::size_t j = 1; j <= k; ++j) {
            if (u[j].is_zero()) continue;
            t = ju[j];
            t *= g[k - j];
            s1 += t;
            t = u[j];
            t *= g[k - j];
            s2 += t;
        }
        s1 *= alpha1;
        s1 /= Rational::from_int64(static_cast<std::int64_t>(k));
        g[k] = s1 - s2;
    }
    // Puts back the factor c0^alpha that was divided out; the shift by t^v enters through the
    // exponents on the next line.
    for (Rational& c : g) c *= lead;
    return make_series(v, v + static_cast<std::int64_t>(n), std::move(g));
}

// d/dt of a series.
Series derivative(const Series& a) {
    if (a.known_zero()) return known_zero_to(a.precision - 1);
    std::vector<Rational> c(a.coeffs.size());
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = a.coeffs[i] * Rational::from_int64(a.valuation + static_cast<std::int64_t>(i));
    // With valuation 0 the constant term contributes a zero at t^-1, which normalize then removes.
    return make_series(a.valuation - 1, a.precision - 1, std::move(c));
}

// The antiderivative vanishing at 0; a t^-1 term (a logarithm) is refused.
Series integral(const Series& a) {
    if (a.known_zero()) return known_zero_to(a.precision + 1);
    // Refusing every negative valuation also keeps the divisor below at 1 or more, so it cannot be
    // zero.
    if (a.valuation < 0) throw NoSeries{};
    std::vector<Rational> c(a.coeffs.size());
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = a.coeffs[i] / Rational::from_int64(a.valuation + static_cast<std::int64_t>(i) + 1);
    return make_series(a.valuation + 1, a.precision + 1, std::move(c));
}

// Coefficients a_0 .. a_{n-1} of a series whose terms below t^1 are known to vanish.
std::vector<Rational> dense_from_one(const Series& a, std::int64_t n) {
    // Functions such as exp and sin have irrational values at non-zero rationals, so a constant
    // term in the argument ends the expansion. The caller must keep n <= a.precision, or the copy
    // would read past the coefficients.
    if (a.valuation < 1 || a.precision < 1) throw NoSeries{};
    std::vector<Rational> d(static_cast<std::size_t>(n));
    for (std::int64_t k = a.valuation; k < n; ++k) d[static_cast<std::size_t>(k)] = a.coeffs[static_cast<std::size_t>(k - a.valuation)];
    return d;
}

// exp(a) for a vanishing at t = 0: k e_k = sum_{j=1..k} j a_j e_{k-j}.
Series exp_series(const Series& a) {
    const std::int64_t n = a.precision;
    // Has to run before e is filled: it throws unless the precision is at least 1, which
    // guarantees that e[0] exists.
    const std::vector<Rational> d = dense_from_one(a, n);
    std::vector<Rational> jd(d.size());
    for (std::size_t j = 0; j < d.size(); ++j) jd[j] = d[j] * Rational::from_int64(static_cast<std::int64_t>(j));
    std::vector<Rational> e(static_cast<std::size_t>(n));
    e[0] = Rational::one();
    Rational acc, t;
    // Follows from e' = a' e by comparing coefficients. For a = t only j = 1 contributes, giving
    // 1, 1/2, 1/6 for k = 1, 2, 3.
    for (std::int64_t k = 1; k < n; ++k) {
        check_wall_clock();
        acc = Rational();
        for (std::int64_t j = 1; j <= k; ++j) {
            if (jd[static_cast<std::size_t>(j)].is_zero()) continue;
            t = jd[static_cast<std::size_t>(j)];
            t *= e[static_cast<std::size_t>(k - j)];
            acc += t;
        }
        acc /= Rational::from_int64(k);
        e[static_cast<std::size_t>(k)] = acc;
    }
    return make_series(0, n, std::move(e));
}

// (sin a, cos a) or (sinh a, cosh a) for a vanishing at t = 0 by the coupled recurrences.
std::pair<Series, Series> sin_cos_series(const Series& a, bool hyperbolic) {
    const std::int64_t n = a.precision;
    const std::vector<Rational> d = dense_from_one(a, n);
    std::vector<Rational> jd(d.size());
    for (std::size_t j = 0; j < d.size(); ++j) jd[j] = d[j] * Rational::from_int64(static_cast<std::int64_t>(j));
    std::vector<Rational> s(static_cast<std::size_t>(n)), c(static_cast<std::size_t>(n));
    c[0] = Rational::one();
    Rational as, ac, t;
    // Compares coefficients in s' = a' c and c' = -a' s (plus sign when hyperbolic). Both sums
    // read only indices below k, so s and c must advance together. For a = t: s_1 = 1, c_1 = 0,
    // s_2 = 0, c_2 = -1/2.
    for (std::int64_t k = 1; k < n; ++k) {
        check_wall_clock();
        as = Rational();
        ac = Rational();
        for (std::int64_t j = 1; j <= k; ++j) {
            const Rational& w = jd[static_cast<std::size_t>(j)];
            if (w.is_zero()) continue;
            t = w;
            t *= c[static_cast<std::size_t>(k - j)];
            as += t;
            t = w;
            t *= s[static_cast<std::size_t>(k - j)];
            ac += t;
        }
        const Rational inv_k = Rational(1) / Rational::from_int64(k);
        s[static_cast<std::size_t>(k)] = as * inv_k;
        c[static_cast<std::size_t>(k)] = hyperbolic ? ac * inv_k : -(ac * inv_k);
    }
    return {make_series(0, n, std::move(s)), make_series(0, n, std::move(c))};
}

// log(a) for a with constant term 1: the integral of a'/a.
Series log_series(const Series& a) {
    // The logarithm of any other rational constant term is irrational or undefined, so only 1 is
    // accepted.
    if (a.known_zero() || a.valuation != 0 || !a.coeffs[0].is_one()) throw NoSeries{};
    // The derivative loses one order of precision and the integral gains it back, so the result is
    // as precise as a.
    return integral(mul(derivative(a), inverse(a)));
}

// The integral of a' * g, for the inverse functions with g = their derivative at a.
Series integrate_chain(const Series& a, const Series& g) { return integral(mul(derivative(a), g)); }

// Holds the state of one expansion at one point and one precision. The remembered series depend on
// both, so a retry with more terms needs a new object.
class SeriesExpander {
public:
    SeriesExpander(const std::string& var, const SeriesPoint& at, std::int64_t precision)
        : var_(var), at_(at), n_(precision) {}

    // Looks a node up by address, so a subexpression shared in the tree is expanded once. The
    // depth check stops deep nesting from exhausting the stack.
    Series run(const Expr& e) {
        check_stack_depth();
        auto it = memo_.find(e.get());
        if (it != memo_.end()) return it->second;
        Series s = compute(e);
        // Inserts with a fresh lookup, because the recursive calls in compute may have rehashed
        // the map and invalidated the iterator.
        memo_.emplace(e.get(), s);
        return s;
    }

private:
    Series compute(const Expr& e) {
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational: return constant(e.to_rational(), n_);
            case ExprKind::Symbol: return symbol(e);
            case ExprKind::Add: {
                Series s = run(e.children()[0]);
                for (std::size_t i = 1; i < e.children().size(); ++i) s = add(s, run(e.children()[i]));
                return s;
            }
            // Each factor with a pole lowers the precision of the product. With n_ = 4, t is known
            // below t^4 but 1/t only below t^2, so their product is known below t^3.
            case ExprKind::Mul: {
                Series s = run(e.children()[0]);
                for (std::size_t i = 1; i < e.children().size(); ++i) s = mul(s, run(e.children()[i]));
                return s;
            }
            case ExprKind::Pow: return pow_node(e);
            case ExprKind::Function: return call(e);
        }
        throw NoSeries{};
    }

    Series symbol(const Expr& e) {
        // Any other symbol is refused, including named constants, since their values are not
        // rational.
        if (e.name() != var_) throw NoSeries{};
        const std::int64_t q = std::max<std::int32_t>(at_.ramification, 1);
        if (at_.at_infinity) {
            // x = +-t^-q needs q additional coefficients to reach the same precision: for q = 1
            // and n_ = 4 there are five, t^-1 to t^3.
            std::vector<Rational> c(static_cast<std::size_t>(n_ + q));
            c[0] = Rational(at_.direction < 0 ? -1 : 1);
            return make_series(-q, n_, std::move(c));
        }
        std::vector<Rational> c(static_cast<std::size_t>(n_));
        if (n_ >= 1) c[0] = at_.point;
        // When q >= n_ the t^q term lies beyond the precision and is left to the O term.
        if (n_ > q) c[static_cast<std::size_t>(q)] = Rational::one();
        return make_series(0, n_, std::move(c));
    }

    // Only t > 0 matters: a one-sided expansion, the point at infinity (x = +-1/t^q), or
    // x = point + t^q with q > 1.
    bool positive_t() const { return at_.one_sided || at_.at_infinity || at_.ramification > 1; }

    static bool is_e_symbol(const Expr& b) { return b.is_symbol() && (b.name() == "e" || b.name() == "E"); }

    Series pow_node(const Expr& e) {
        const Expr& b = e.children()[0];
        const Expr& x = e.children()[1];
        // Numeric exponents are handled first because power accepts bases whose constant term is
        // not 1, which the logarithm route below refuses.
        if (x.is_number()) return power(run(b), x.to_rational(), positive_t());
        // The base e has no series of its own, as symbol() rejects it, so it must be caught before
        // the general case expands the base.
        if (is_e_symbol(b)) return exp_of(run(x));
        // b^x = exp(x log b)
        return exp_of(mul(run(x), log_series(run(b))));
    }

    Series exp_of(const Series& a) {
        if (a.known_zero() && a.precision < 1) throw NoSeries{};
        return exp_series(a);
    }

    // abs and sign need the sign of the series near t = 0 on every side that matters.
    int side_sign(const Series& a) const {
        // Without a known leading term the sign near t = 0 is undetermined.
        if (a.known_zero()) throw NoSeries{};
        const bool even = a.valuation % 2 == 0;
        if (!at_.one_sided && at_.ramification == 1 && !even) throw NoSeries{};
        // Close to t = 0 the leading term outweighs the rest, so its coefficient decides: -2t^2 +
        // 5t^3 counts as negative.
        return sgn(a.coeffs[0].num());
    }

    Series call(const Expr& e) {
        const auto& args = e.children();
        if (args.size() != 1) throw NoSeries{};
        const std::string& f = e.name();
        const Series a = run(args[0]);
        if (f == "exp") return exp_of(a);
        if (f == "log") return log_series(a);
        if (f == "sqrt") return power(a, Rational::one_half(), positive_t());
        if (f == "abs") return side_sign(a) < 0 ? scale(a, Rational(-1)) : a;
        // The sign does not vary near the point, so the constant gets the full working precision
        // whatever the precision of a.
        if (f == "sign") return constant(Rational(side_sign(a)), n_);
        if (f == "sin" || f == "cos" || f == "tan" || f == "cot" || f == "sec" || f == "csc") {
            auto [s, c] = sin_cos_series(a, false);
            if (f == "sin") return s;
            if (f == "cos") return c;
            if (f == "tan") return mul(s, inverse(c));
            // The sine of a vanishing argument has no constant term, so its inverse has a pole and
            // the result loses precision. If the argument has no known term, inverse refuses it.
            if (f == "cot") return mul(c, inverse(s));
            if (f == "sec") return inverse(c);
            return inverse(s);
        }
        if (f == "sinh" || f == "cosh" || f == "tanh" || f == "coth" || f == "sech" || f == "csch") {
            auto [s, c] = sin_cos_series(a, true);
            if (f == "sinh") return s;
            if (f == "cosh") return c;
            if (f == "tanh") return mul(s, inverse(c));
            if (f == "coth") return mul(c, inverse(s));
            if (f == "sech") return inverse(c);
            return inverse(s);
        }
        if (f == "atan" || f == "asin" || f == "asinh" || f == "atanh") {
            (void)dense_from_one(a, 0);  // the argument must vanish at the point
            // Given the precision of a because add keeps the smaller one; a coarser constant would
            // cost terms.
            const Series one = constant(Rational::one(), a.precision);
            const Series sq = mul(a, a);
            if (f == "atan") return integrate_chain(a, inverse(add(one, sq)));
            if (f == "atanh") return integrate_chain(a, inverse(add(one, scale(sq, Rational(-1)))));
            // 1 - a^2 has constant term 1, so its root is exact and its valuation 0. That makes
            // positive_t irrelevant, hence the false.
            if (f == "asin") return integrate_chain(a, power(add(one, scale(sq, Rational(-1))), -Rational::one_half(), false));
            return integrate_chain(a, power(add(one, sq), -Rational::one_half(), false));
        }
        throw NoSeries{};
    }

    // Both references are borrowed, so the caller's objects must outlive the expander.
    const std::string& var_;
    const SeriesPoint& at_;
    std::int64_t n_;
    std::unordered_map<const ExprNode*, Series> memo_;
};

}  // namespace

const Rational& LaurentSeries::coefficient(std::int64_t k) const {
    // Above the precision the coefficient is unknown, yet 0 is returned as well, so callers must
    // check the precision themselves.
    if (k < valuation || k >= precision) return zero_value();
    return coeffs[static_cast<std::size_t>(k - valuation)];
}

std::optional<LaurentSeries> laurent_series(const Expr& f, const std::string& var, const SeriesPoint& at,
                                            std::int64_t precision) {
    // The number in the message is written out, so it must change together with kMaxSeriesTerms.
    if (precision > kMaxSeriesTerms) throw Error(kErrLimit, "series precision exceeds maximum 4096 terms");
    // At least one term is needed so that leaves can hold their value at the point.
    if (precision < 1) precision = 1;
    try {
        return SeriesExpander(var, at, precision).run(f);
    } catch (const NoSeries&) {
        return std::nullopt;
    }
}

std::optional<LaurentSeries> laurent_series_to(const Expr& f, const std::string& var, const SeriesPoint& at,
                                               std::int64_t precision) {
    std::int64_t working = precision;
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::optional<LaurentSeries> s = laurent_series(f, var, at, working);
        if (!s) return std::nullopt;
        if (s->precision >= precision) return truncate(std::move(*s), precision);
        // Adds exactly the shortfall. 1/x about 0 wanted to t^4 is known only below t^2 at first,
        // so the second try uses 6 and reaches t^4.
        const std::int64_t next = working + (precision - s->precision);
        if (next > kMaxSeriesTerms) return std::nullopt;
        working = next;
    }
    return std::nullopt;
}

// Doubles the working precision from 4 until a non-zero coefficient appears. sin(x) - x + x^3/6
// cancels completely at 4 and shows x^5/120 at 8.
std::optional<LaurentSeries> leading_term(const Expr& f, const std::string& var, const SeriesPoint& at,
                                          std::int64_t max_terms) {
    std::int64_t working = 4;
    for (;;) {
        std::optional<LaurentSeries> s = laurent_series(f, var, at, working);
        if (!s) return std::nullopt;
        if (!s->known_zero()) return truncate(std::move(*s), s->valuation + 1);
        // Ends the search for an expression that is identically zero, which would otherwise yield
        // an empty series at every precision.
        if (working >= max_terms || working * 2 > kMaxSeriesTerms) return std::nullopt;
        working *= 2;
    }
}

}  // namespace orvanel
