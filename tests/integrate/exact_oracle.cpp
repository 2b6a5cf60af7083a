/*
 * Checks a claimed antiderivative F against its integrand f in two ways, each returning an empty
 * string on success and a readable reason otherwise. The exact way differentiates F symbolically
 * and evaluates both sides at random rational points as sums of rationals times square roots, so
 * equality is a zero test without rounding. The numeric way takes a high-precision central
 * difference of F instead, which also reaches functions the exact evaluator rejects. Points where
 * a side has no usable value are skipped, and too few remaining points count as a failure. Both
 * ways advance the caller's random generator.
 */
#include "exact_oracle.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

#include "calculus/differentiate.h"
#include "kernel/error.h"
#include "kernel/printer_infix.h"
#include "kernel/rational.h"
#include "simplify/eval_bigfloat.h"

namespace orvanel::testing {

namespace {

// sum of q_m * sqrt(m) over square-free m >= 1 (m = 1 is the rational part).
struct Quad {
    // No zero coefficient is stored. Roots of distinct square-free integers are linearly
    // independent over the rationals, so a value has one representation and an empty map means
    // exactly zero.
    std::map<std::uint64_t, Rational> c;

    static Quad rational(const Rational& q) {
        Quad r;
        if (!q.is_zero()) r.c[1] = q;
        return r;
    }
    bool is_zero() const { return c.empty(); }
    bool is_rational() const { return c.empty() || (c.size() == 1 && c.begin()->first == 1); }
    // Returns the coefficient of 1 even when roots are present, so callers test is_rational first.
    Rational rational_part() const {
        auto it = c.find(1);
        return it == c.end() ? Rational() : it->second;
    }
    // Indexing creates a zero entry for a new key, and a sum that cancels is erased again. Adding
    // -1 to the coefficient 1 of sqrt(2) therefore leaves no entry, which is_zero relies on.
    void add(std::uint64_t m, const Rational& q) {
        Rational& v = c[m];
        v += q;
        if (v.is_zero()) c.erase(m);
    }
    // Rounded, so it serves only to find a sign for abs and sign, not to decide equality.
    double approx() const {
        double s = 0;
        for (const auto& [m, q] : c) s += q.to_double() * std::sqrt(static_cast<double>(m));
        return s;
    }
};

Quad operator+(const Quad& a, const Quad& b) {
    Quad r = a;
    for (const auto& [m, q] : b.c) r.add(m, q);
    return r;
}

Quad operator*(const Quad& a, const Quad& b) {
    Quad r;
    for (const auto& [m1, q1] : a.c) {
        for (const auto& [m2, q2] : b.c) {
            // For sqrt(6) * sqrt(10), g is 2, the key becomes 3 * 5 = 15 and the coefficient gains
            // a factor 2. The two cofactors share no prime, so the new key is square-free again.
            const std::uint64_t g = std::gcd(m1, m2);
            // sqrt(m1) sqrt(m2) = g sqrt(m1 m2 / g^2)
            r.add((m1 / g) * (m2 / g), q1 * q2 * Rational::from_int64(static_cast<std::int64_t>(g)));
        }
    }
    return r;
}

// Lists each prime once, in ascending order. Dividing d out completely means only primes can
// divide later, and what remains above 1 is itself prime: 12 gives 2, then 3.
std::vector<std::uint64_t> prime_factors(std::uint64_t m) {
    std::vector<std::uint64_t> p;
    for (std::uint64_t d = 2; d * d <= m; ++d) {
        if (m % d == 0) {
            p.push_back(d);
            while (m % d == 0) m /= d;
        }
    }
    if (m > 1) p.push_back(m);
    return p;
}

// The conjugate that changes the sign of sqrt(p).
Quad conjugate(const Quad& a, std::uint64_t p) {
    Quad r;
    for (const auto& [m, q] : a.c) r.add(m, m % p == 0 ? -q : q);
    return r;
}

std::optional<Quad> inverse(const Quad& a) {
    if (a.is_zero()) return std::nullopt;
    std::set<std::uint64_t> primes;
    for (const auto& [m, q] : a.c) {
        for (std::uint64_t p : prime_factors(m)) primes.insert(p);
    }
    // a * conj_p(a) has no sqrt(p); after every prime the norm is rational.
    Quad num = Quad::rational(Rational::one());
    Quad norm = a;
    // Throughout the loop norm equals a * num, so the inverse is num / norm at the end. For 1 +
    // sqrt(2), the conjugate is 1 - sqrt(2) and the norm 1 - 2 = -1, giving -1 + sqrt(2).
    for (std::uint64_t p : primes) {
        const Quad c = conjugate(norm, p);
        num = num * c;
        norm = norm * c;
    }
    if (!norm.is_rational() || norm.is_zero()) return std::nullopt;
    return num * Quad::rational(Rational::one() / norm.rational_part());
}

// For 8/3 the product n d is 24 = 2^2 * 6, so the result is (2/3) sqrt(6). No value is returned
// for a negative radicand, which has no real root.
std::optional<Quad> sqrt_of_rational(const Rational& q) {
    if (q.is_zero()) return Quad{};
    if (sgn(q.num()) < 0) return std::nullopt;
    // sqrt(n/d) = sqrt(n d)/d with n d = s^2 m, m square-free
    const mpz_class nd = q.num() * q.den();
    // The bound keeps the trial division below to about a million steps. A larger radicand just
    // costs this sample point.
    if (!nd.fits_ulong_p() || nd > mpz_class(1000000000000UL)) return std::nullopt;
    std::uint64_t m = nd.get_ui(), s = 1;
    for (std::uint64_t p = 2; p * p <= m; ++p) {
        while (m % (p * p) == 0) {
            m /= p * p;
            s *= p;
        }
    }
    Quad r;
    r.add(m, Rational::from_int64(static_cast<std::int64_t>(s)) / Rational(q.den(), 1));
    return r;
}

// Square-and-multiply over the bits of k: for k = 5 the factors used are b and b^4. A negative k
// inverts first, so a zero base gives no value, while k = 0 gives 1 for any base.
std::optional<Quad> power(const Quad& b, std::int64_t k) {
    Quad base = b;
    if (k < 0) {
        auto inv = inverse(b);
        if (!inv) return std::nullopt;
        base = *inv;
        k = -k;
    }
    Quad r = Quad::rational(Rational::one());
    while (k > 0) {
        if (k & 1) r = r * base;
        base = base * base;
        k >>= 1;
    }
    return r;
}

// Separates two kinds of failure. An empty result alone means this x is unusable, such as a pole,
// and another may work; unsupported means the expression has a form that cannot be handled here.
// var is a reference and must outlive the evaluator.
struct Evaluator {
    const std::string& var;
    Rational x;
    bool unsupported = false;

    std::optional<Quad> eval(const Expr& e) {
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational: return Quad::rational(e.to_rational());
            case ExprKind::Symbol:
                if (e.name() == var) return Quad::rational(x);
                unsupported = true;
                return std::nullopt;
            case ExprKind::Add: {
                Quad s;
                for (const Expr& c : e.children()) {
                    auto v = eval(c);
                    if (!v) return std::nullopt;
                    s = s + *v;
                }
                return s;
            }
            case ExprKind::Mul: {
                Quad s = Quad::rational(Rational::one());
                for (const Expr& c : e.children()) {
                    auto v = eval(c);
                    if (!v) return std::nullopt;
                    s = s * *v;
                }
                return s;
            }
            case ExprKind::Pow: {
                auto b = eval(e.children()[0]);
                if (!b) return std::nullopt;
                const Expr& n = e.children()[1];
                if (!n.is_number()) break;
                const Rational k = n.to_rational();
                if (k.is_integer() && k.num().fits_slong_p()) return power(*b, k.num().get_si());
                // The root is taken before the integer power, so 4^(-3/2) becomes 2^-3 = 1/8. An
                // irrational base falls through to unsupported, since its root generally leaves
                // this number form.
                if (k.den() == 2 && k.num().fits_slong_p() && b->is_rational()) {
                    auto r = sqrt_of_rational(b->rational_part());
                    if (!r) return std::nullopt;
                    return power(*r, k.num().get_si());
                }
                break;
            }
            case ExprKind::Function: {
                if (e.children().size() != 1) break;
                auto a = eval(e.children()[0]);
                if (!a) return std::nullopt;
                if (e.name() == "sqrt") {
                    if (!a->is_rational()) break;
                    return sqrt_of_rational(a->rational_part());
                }
                if (e.name() == "abs" || e.name() == "sign") {
                    const double v = a->approx();
                    // Too close to zero for the rounded value to settle the sign, so the point is
                    // given up. This also drops zero itself, where abs has no derivative.
                    if (std::fabs(v) < 1e-9) return std::nullopt;
                    if (e.name() == "sign") return Quad::rational(Rational(v > 0 ? 1 : -1));
                    return v > 0 ? *a : *a * Quad::rational(Rational(-1));
                }
                break;
            }
        }
        // Every break in the switch lands here, marking the form as unsupported.
        unsupported = true;
        return std::nullopt;
    }
};

}  // namespace

std::string exact_derivative_mismatch(Context& ctx, const Expr& F, const Expr& f, const std::string& var,
                                      std::mt19937_64& rng, int points) {
    Expr D;
    try {
        D = differentiate(ctx, F, var);
    } catch (const Error& e) {
        return std::string("no derivative: ") + e.what();
    }
    // Points of both signs, every other one inside (-1, 1) for radicands such as 1 - x^2.
    std::uniform_int_distribution<int> numerator(-40, 40), denominator(1, 9), small(-29, 29), large(30, 60);
    int agreements = 0;
    for (int attempt = 0; attempt < 80 && agreements < points; ++attempt) {
        const Rational x = attempt % 2 == 0 ? Rational(numerator(rng)) / Rational(denominator(rng))
                                             : Rational(small(rng)) / Rational(large(rng));
        Evaluator ed{var, x}, ef{var, x};
        const auto d = ed.eval(D);
        const auto g = ef.eval(f);
        // Has to come before the empty-result test: an unsupported form also yields no value and
        // would otherwise be skipped until the attempts ran out, hiding the real reason.
        if (ed.unsupported || ef.unsupported) return "not exactly evaluable: " + to_string(D);
        if (!d || !g) continue;  // a pole or a negative radicand
        // One exact nonzero difference is enough to reject F.
        if (!(*d + *g * Quad::rational(Rational(-1))).is_zero())
            return "d/d" + var + " " + to_string(F) + " = " + to_string(D) + " differs from " + to_string(f) +
                   " at " + var + " = " + x.to_string();
        ++agreements;
    }
    return agreements >= points ? "" : "too few points where both sides are defined";
}

namespace {

// Rebuilds the tree from the leaves up, turning log(u) into log(abs(u)). Both have the derivative
// u'/u, but the second stays real where u is negative. A nested log(log(x)) gets an abs at both
// levels.
Expr logs_of_absolute_values(Context& ctx, const Expr& e) {
    if (e.is_number() || e.is_symbol()) return e;
    std::vector<Expr> kids;
    for (const Expr& c : e.children()) kids.push_back(logs_of_absolute_values(ctx, c));
    switch (e.kind()) {
        case ExprKind::Add: return ctx.add(std::move(kids));
        case ExprKind::Mul: return ctx.mul(std::move(kids));
        case ExprKind::Pow: return ctx.pow(kids[0], kids[1]);
        case ExprKind::Function:
            if (e.name() == "log" && kids.size() == 1) kids[0] = ctx.make_function("abs", {kids[0]});
            return ctx.make_function(e.name(), std::move(kids));
        default: return e;
    }
}

}  // namespace

std::string numeric_derivative_mismatch(Context& ctx, const Expr& F0, const Expr& f, const std::string& var,
                                        std::mt19937_64& rng, int points) {
    // Only F is rewritten; f is compared as given.
    const Expr F = logs_of_absolute_values(ctx, F0);
    constexpr std::uint64_t kBits = 512;
    BigFloat h(1, kBits);
    // h is 2^-80. The error of a central difference shrinks with h^2, about 2^-160 or 1e-48, and
    // the subtraction cancels roughly 80 of the 512 bits, so for moderate functions both effects
    // stay far below the tolerance.
    mpfr_mul_2si(h.mpfr_value(), h.mpfr_value(), -80, MPFR_RNDN);
    const BigFloat tolerance(1e-30, kBits);
    const BigFloat one(1, kBits), two(2, kBits);
    std::uniform_int_distribution<int> numerator(-300, 300);
    int agreements = 0;
    for (int attempt = 0; attempt < 40 && agreements < points; ++attempt) {
        // Samples multiples of 1/97 between about -3.09 and 3.09.
        const BigFloat x(Rational(numerator(rng), 97), kBits);
        const auto at = [&](const Expr& e, const BigFloat& v) {
            BigFloatBindings b;
            b.emplace(var, v);
            return evaluate_bigfloat(e, b, kBits);
        };
        const BigFloat D = (at(F, x + h) - at(F, x - h)) / (two * h);
        const BigFloat y = at(f, x);
        // NaN or infinity on either side means the point is outside the real domain or on a pole,
        // so it counts neither for nor against F.
        if (!mpfr_number_p(D.mpfr_value()) || !mpfr_number_p(y.mpfr_value())) continue;
        // With the scale held at 1 or more, the test is relative for large values and absolute for
        // small ones, so a y near zero does not demand impossible precision.
        BigFloat scale = abs(y);
        if (scale < one) scale = one;
        if (abs(D - y) > tolerance * scale) return "derivative " + D.to_string(20) + " against " + y.to_string(20);
        ++agreements;
    }
    // Running out of attempts is reported as a failure, so an F that is hardly ever finite cannot
    // pass unnoticed.
    return agreements >= points ? "" : "too few points where both sides are finite";
}

}  // namespace orvanel::testing
