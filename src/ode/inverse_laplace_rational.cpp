// The inverse Laplace transform of a proper rational function over Q: the
// partial fractions over the irreducible factors of the denominator, each
// factor of degree 1 or 2 inverted in closed form.
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "factor/factor_poly.h"
#include "factor/partial_fractions.h"
#include "kernel/context.h"
#include "kernel/wall_clock.h"
#include "ode/inverse_laplace_rules.h"
#include "ode/transform_support.h"
#include "poly/poly_gcd.h"
#include "poly/rational_function.h"

namespace orvanel::transforms {

namespace {

// Numerator and denominator in the one variable, reduced, the degrees kept
// within reach of the partial-fraction route.
struct Quotient {
    PolyQ num, den;
};

constexpr std::uint32_t kMaxReadDegree = 2 * kMaxInverseLaplaceDegree;

class RationalReader {
public:
    explicit RationalReader(const std::string& variable) : vars_{variable} {}

    std::optional<Quotient> read(const Expr& e) const {
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
                return Quotient{PolyQ(vars_, e.to_rational()), one()};
            case ExprKind::Symbol:
                if (e.name() != vars_[0]) return std::nullopt;
                return Quotient{PolyQ::from_variable(vars_, 0), one()};
            case ExprKind::Add: {
                std::optional<Quotient> acc;
                for (const Expr& term : e.children()) {
                    std::optional<Quotient> q = read(term);
                    if (!q) return std::nullopt;
                    acc = acc ? reduce(acc->num * q->den + q->num * acc->den, acc->den * q->den) : q;
                    if (!acc) return std::nullopt;
                }
                return acc;
            }
            case ExprKind::Mul: {
                std::optional<Quotient> acc = Quotient{one(), one()};
                for (const Expr& factor : e.children()) {
                    std::optional<Quotient> q = read(factor);
                    if (!q) return std::nullopt;
                    acc = reduce(acc->num * q->num, acc->den * q->den);
                    if (!acc) return std::nullopt;
                }
                return acc;
            }
            case ExprKind::Pow: {
                const auto n = bounded_integer(e.children()[1], true);
                if (!n) return std::nullopt;
                std::optional<Quotient> base = read(e.children()[0]);
                if (!base) return std::nullopt;
                if (*n < 0) {
                    if (base->num.is_zero()) return std::nullopt;
                    std::swap(base->num, base->den);
                }
                const std::uint32_t k = static_cast<std::uint32_t>(*n < 0 ? -*n : *n);
                const std::uint32_t degree = std::max(base->num.total_degree(), base->den.total_degree());
                if (degree != 0 && static_cast<std::uint64_t>(degree) * k > kMaxReadDegree) return std::nullopt;
                Quotient acc{one(), one()};
                for (std::uint32_t i = 0; i < k; ++i) {
                    acc.num = acc.num * base->num;
                    acc.den = acc.den * base->den;
                }
                return reduce(std::move(acc.num), std::move(acc.den));
            }
            case ExprKind::Function:
                return std::nullopt;
        }
        return std::nullopt;
    }

private:
    PolyQ one() const { return PolyQ(vars_, Rational(1)); }

    std::optional<Quotient> reduce(PolyQ num, PolyQ den) const {
        if (den.is_zero()) return std::nullopt;
        if (num.total_degree() > kMaxReadDegree || den.total_degree() > kMaxReadDegree) return std::nullopt;
        RationalFunction f(std::move(num), std::move(den));
        return Quotient{std::move(f.numerator), f.denominator()};
    }

    std::vector<std::string> vars_;
};

// t^j S(t) and t^j C(t) coefficients of the inverse of the simple fractions
// over one quadratic u^2 + B (u = s - alpha): S = sin(b t)/b, C = cos(b t) for
// B = b^2 > 0, S = sinh(b t)/b, C = cosh(b t) for B = -b^2 < 0.
struct TrigSeries {
    std::vector<Rational> sine, cosine;  // index j: coefficient of t^j

    void add(const TrigSeries& o, const Rational& c) {
        if (sine.size() < o.sine.size()) sine.resize(o.sine.size());
        if (cosine.size() < o.cosine.size()) cosine.resize(o.cosine.size());
        for (std::size_t j = 0; j < o.sine.size(); ++j) sine[j] += c * o.sine[j];
        for (std::size_t j = 0; j < o.cosine.size(); ++j) cosine[j] += c * o.cosine[j];
    }
};

// I_k and J_k, the inverses of 1/(u^2 + B)^k and u/(u^2 + B)^k for k = 1..m:
// I_1 = S, J_1 = C, I_(k+1) = ((2k - 1) I_k - t J_k)/(2k B), J_(k+1) = t I_k/(2k),
// from d/du (u/(u^2+B)^k) = (1 - 2k)/(u^2+B)^k + 2k B/(u^2+B)^(k+1) and
// the rule that -t f(t) has the image F'(u).
void quadratic_inverses(const Rational& B, std::int32_t m, std::vector<TrigSeries>& I, std::vector<TrigSeries>& J) {
    I.assign(1, TrigSeries{{Rational(1)}, {}});
    J.assign(1, TrigSeries{{}, {Rational(1)}});
    const auto times_t = [](const std::vector<Rational>& v) {
        std::vector<Rational> out(v.size() + 1);
        for (std::size_t j = 0; j < v.size(); ++j) out[j + 1] = v[j];
        return out;
    };
    for (std::int32_t k = 1; k < m; ++k) {
        check_wall_clock();
        const TrigSeries& Ik = I.back();
        const TrigSeries& Jk = J.back();
        TrigSeries tJ{times_t(Jk.sine), times_t(Jk.cosine)};
        TrigSeries next;
        next.add(Ik, Rational(2 * k - 1));
        next.add(tJ, Rational(-1));
        TrigSeries scaled;
        scaled.add(next, Rational(1) / (Rational(2 * k) * B));
        TrigSeries tI{times_t(Ik.sine), times_t(Ik.cosine)};
        TrigSeries nextJ;
        nextJ.add(tI, Rational(1) / Rational(2 * k));
        I.push_back(std::move(scaled));
        J.push_back(std::move(nextJ));
    }
}

}  // namespace

std::optional<Expr> InverseLaplaceRules::rational(const Expr& F) {
    const RationalReader reader(s_name_);
    const std::optional<Quotient> q = reader.read(F);
    if (!q) return std::nullopt;
    const std::uint32_t deg_d = q->den.total_degree();
    if (q->num.is_zero() || deg_d == 0 || q->num.total_degree() >= deg_d || deg_d > kMaxInverseLaplaceDegree)
        return std::nullopt;
    const std::vector<PolyQ> factors = factor_polynomial(q->den);
    for (const PolyQ& f : factors)
        if (f.total_degree() > 2) return std::nullopt;
    const std::optional<std::vector<SimpleFraction>> fractions = simple_fractions(q->num, q->den, factors);
    if (!fractions) return std::nullopt;

    std::vector<Expr> terms;
    // Poles s = a of order k: B t^(k-1) exp(a t)/(k-1)!; fractions over one
    // factor arrive together, orders descending.
    std::size_t i = 0;
    while (i < fractions->size()) {
        const PolyQ& factor = (*fractions)[i].factor;
        std::size_t end = i;
        while (end < fractions->size() && (*fractions)[end].factor == factor) ++end;
        const Rational lead = factor.leading_coefficient();
        if (factor.total_degree() == 1) {
            const Rational a = -factor.constant_term() / lead;
            for (std::size_t j = i; j < end; ++j) {
                const SimpleFraction& f = (*fractions)[j];
                Rational c = f.numerator.constant_term() / factorial(f.power - 1);
                for (std::int32_t k = 0; k < f.power; ++k) c /= lead;
                std::vector<Expr> parts{number(c), t_power(f.power - 1)};
                if (!a.is_zero()) parts.push_back(exp_of(number(a)));
                terms.push_back(ctx_.mul(std::move(parts)));
            }
        } else {
            // factor/lead = u^2 + B with u = s - alpha.
            const Rational p = factor.coefficient(Monomial{1}) / lead;
            const Rational r = factor.constant_term() / lead;
            const Rational alpha = -p / Rational(2);
            const Rational B = r - p * p / Rational(4);
            if (B.is_zero()) return std::nullopt;  // not irreducible after all
            std::vector<TrigSeries> I, J;
            quadratic_inverses(B, (*fractions)[i].power, I, J);
            TrigSeries total;
            for (std::size_t j = i; j < end; ++j) {
                const SimpleFraction& f = (*fractions)[j];
                Rational scale(1);
                for (std::int32_t k = 0; k < f.power; ++k) scale /= lead;
                // b1 s + b0 = b1 u + (b0 + b1 alpha)
                const Rational b1 = f.numerator.coefficient(Monomial{1}) * scale;
                const Rational b0 = f.numerator.constant_term() * scale;
                total.add(J[f.power - 1], b1);
                total.add(I[f.power - 1], b0 + b1 * alpha);
            }
            const bool trig = B > Rational(0);
            const Expr b = exact_sqrt_or_call(ctx_, trig ? B : -B);
            const Expr inverse_b = reciprocal(ctx_, b);
            const Expr odd = call_of(trig ? "sin" : "sinh", b);
            const Expr even = call_of(trig ? "cos" : "cosh", b);
            const auto emit = [&](const std::vector<Rational>& coefficients, bool sine) {
                for (std::size_t j = 0; j < coefficients.size(); ++j) {
                    if (coefficients[j].is_zero()) continue;
                    std::vector<Expr> parts{number(coefficients[j]), t_power(static_cast<std::int32_t>(j))};
                    if (!alpha.is_zero()) parts.push_back(exp_of(number(alpha)));
                    if (sine) parts.push_back(inverse_b);
                    parts.push_back(sine ? odd : even);
                    terms.push_back(ctx_.mul(std::move(parts)));
                }
            };
            emit(total.cosine, false);
            emit(total.sine, true);
        }
        i = end;
    }
    if (terms.empty()) return std::nullopt;
    return ctx_.add(std::move(terms));
}

}  // namespace orvanel::transforms
