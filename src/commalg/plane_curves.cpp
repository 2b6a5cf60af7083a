#include "commalg/plane_curves.h"

#include <algorithm>

#include "commalg/ideal.h"
#include "commalg/prime_components.h"
#include "commalg/zero_dimensional.h"
#include "factor/factor_poly.h"
#include "groebner/groebner.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

/// The failure of a resolution, with the reason given to the user.
struct GiveUp {
    std::string message;
};

Rational power(const Rational& a, std::uint32_t k) {
    Rational r = Rational::one();
    for (std::uint32_t i = 0; i < k; ++i) r *= a;
    return r;
}

std::vector<Rational> binomial_row(std::uint32_t n) {
    std::vector<Rational> row{Rational::one()};
    for (std::uint32_t k = 1; k <= n; ++k) {
        Rational next = row.back();
        next *= Rational(static_cast<std::int32_t>(n - k + 1));
        next /= Rational(static_cast<std::int32_t>(k));
        row.push_back(std::move(next));
    }
    return row;
}

std::uint32_t lowest_degree(const PolyQ& f) {
    std::uint32_t low = UINT32_MAX;
    for (const auto& t : f.terms()) low = std::min(low, t.exponents.total_degree());
    return low;
}

/// F(s y, y) / y^m over {name, y}: the chart x = s y.
PolyQ blow_up_y_chart(const PolyQ& f, const std::string& name, std::uint32_t m) {
    PolyQ::TermList terms;
    for (const auto& t : f.terms()) {
        const int i = t.exponents.get(0), j = t.exponents.get(1);
        terms.push_back({Monomial{i, i + j - static_cast<int>(m)}, t.coefficient});
    }
    return PolyQ::from_terms({name, f.variables()[1]}, 0, f.parameter(), std::move(terms));
}

bool unit_ideal(std::vector<PolyQ> gens) {
    const auto vars = gens.front().variables();
    for (auto& g : gens) g = g.with_variables(vars);
    const auto basis = compute_groebner_basis(std::move(gens));
    if (basis.empty()) throw GiveUp{"no Gröbner basis within the limits"};
    return has_unit(basis);
}

/// The polynomial q(t) of one variable as a polynomial over vars, t at index.
PolyQ lift_univariate(const PolyQ& q, const std::vector<std::string>& vars, std::size_t index) {
    PolyQ::TermList terms;
    for (const auto& t : q.terms()) {
        std::vector<int> e(vars.size(), 0);
        e[index] = t.exponents.get(0);
        terms.push_back({Monomial(e), t.coefficient});
    }
    return PolyQ::from_terms(vars, 0, q.parameter(), std::move(terms));
}

class Resolver {
public:
    ResolutionResult result;

    /// Delta of F at the origin, blowing up every singular infinitely near point.
    void resolve_at_origin(const PolyQ& f, std::uint32_t depth) {
        check_wall_clock();
        if (f.is_zero()) throw GiveUp{"the curve has a multiple component"};
        const std::uint32_t m = lowest_degree(f);
        if (m <= 1) return;  // off the curve, or a smooth point
        if (depth >= kMaxBlowUpDepth) throw GiveUp{"not resolved within blow-up limit"};
        ++result.blowups;
        result.multiplicities.push_back(m);
        result.delta += std::uint64_t{m} * (m - 1) / 2;
        const std::string name = "t" + std::to_string(result.blowups);

        // Chart y = x t: the points over the origin are the roots of E(0, t).
        auto [e, mult] = *blow_up_x_chart(f, name);
        PolyQ on_divisor = e.substitute_variable(0, Rational::zero());  // a polynomial in t
        if (!on_divisor.is_constant()) {
            for (const PolyQ& q : distinct_factors(on_divisor)) {
                if (q.total_degree() == 1) {
                    // q = c1 t + c0: the point t0 = -c0/c1.
                    Rational t0 = q.constant_term();
                    t0 /= q.leading_coefficient();
                    t0 = Rational::zero() - t0;
                    resolve_at_origin(translate_to_point(e, Rational::zero(), t0), depth + 1);
                    continue;
                }
                // Conjugate points: the strict transform must be smooth there.
                const auto& vars = e.variables();
                std::vector<PolyQ> ideal{e, e.derivative(0), e.derivative(1), PolyQ::from_variable(vars, 0),
                                         lift_univariate(q, vars, 1)};
                if (!unit_ideal(std::move(ideal)))
                    throw GiveUp{"singular infinitely near points with irrational coordinates"};
            }
        }
        // Chart x = s y: the point s = 0 lies on the divisor when x divides the cone.
        bool x_divides_cone = true;
        for (const auto& t : f.terms())
            if (t.exponents.total_degree() == m && t.exponents.get(0) == 0) x_divides_cone = false;
        if (x_divides_cone) resolve_at_origin(blow_up_y_chart(f, name, m), depth + 1);
    }

    static std::vector<PolyQ> distinct_factors(const PolyQ& univariate) {
        std::vector<PolyQ> out;
        for (auto& p : factor_polynomial(univariate)) {
            if (p.is_constant()) continue;
            PolyQ q = p.monic();
            if (std::find(out.begin(), out.end(), q) == out.end()) out.push_back(std::move(q));
        }
        return out;
    }
};

/// Delta sum over the singular points of curve c (two variables) that satisfy
/// the extra equations (the line at infinity), each point moved to the origin.
std::uint64_t delta_of_singular_points(const PolyQ& c, std::vector<PolyQ> extra) {
    const auto& vars = c.variables();
    std::vector<PolyQ> ideal{c, c.derivative(0), c.derivative(1)};
    for (auto& e : extra) ideal.push_back(e.with_variables(vars));
    if (unit_ideal(ideal)) return 0;
    std::vector<PolyQ> basis = graded_basis(ideal, "PlaneCurveGenus");
    if (ideal_dimension(basis, 2) != 0) throw GiveUp{"the curve has a multiple component"};
    std::uint64_t delta = 0;
    for (const auto& prime : minimal_primes(ideal, 2)) {
        // A rational point has the lexicographic basis {x - a, y - b}.
        Rational a, b;
        bool rational = prime.size() == 2;
        for (const auto& p : prime) {
            if (!rational) break;
            if (p.total_degree() != 1 || p.size() > 2) {
                rational = false;
                break;
            }
            const bool has_x = p.degree_in(0) == 1, has_y = p.degree_in(1) == 1;
            if (has_x == has_y) {
                rational = false;
                break;
            }
            Rational v = p.constant_term();
            v /= p.leading_coefficient();
            (has_x ? a : b) = Rational::zero() - v;
        }
        if (!rational) throw GiveUp{"singular points with irrational coordinates"};
        Resolver r;
        r.resolve_at_origin(translate_to_point(c, a, b), 0);
        delta += r.result.delta;
    }
    return delta;
}

}  // namespace

PolyQ translate_to_point(const PolyQ& f, const Rational& a, const Rational& b) {
    PolyQ::TermList terms;
    for (const auto& t : f.terms()) {
        const std::uint32_t i = t.exponents.get(0), j = t.exponents.get(1);
        const auto bi = binomial_row(i), bj = binomial_row(j);
        for (std::uint32_t k = 0; k <= i; ++k) {
            Rational ck = t.coefficient;
            ck *= bi[k];
            ck *= power(a, i - k);
            if (ck.is_zero()) continue;
            for (std::uint32_t l = 0; l <= j; ++l) {
                Rational c = ck;
                c *= bj[l];
                c *= power(b, j - l);
                if (!c.is_zero()) terms.push_back({Monomial{static_cast<int>(k), static_cast<int>(l)}, std::move(c)});
            }
        }
    }
    return PolyQ::from_terms(f.variables(), f.order_code(), f.parameter(), std::move(terms));
}

std::optional<std::pair<PolyQ, std::uint32_t>> blow_up_x_chart(const PolyQ& f, const std::string& name) {
    if (f.num_variables() != 2 || f.is_zero()) return std::nullopt;
    const std::uint32_t m = lowest_degree(f);
    if (m == 0) return std::nullopt;
    PolyQ::TermList terms;
    for (const auto& t : f.terms()) {
        const int i = t.exponents.get(0), j = t.exponents.get(1);
        terms.push_back({Monomial{i + j - static_cast<int>(m), j}, t.coefficient});
    }
    return std::make_pair(PolyQ::from_terms({f.variables()[0], name}, 0, f.parameter(), std::move(terms)), m);
}

bool is_nonsingular_curve(const PolyQ& f) {
    std::vector<PolyQ> ideal{f};
    for (std::size_t i = 0; i < f.num_variables(); ++i) ideal.push_back(f.derivative(i));
    const auto basis = groebner_basis_or_empty(ideal);
    return !basis.empty() && has_unit(basis);
}

ResolutionResult resolve_singularity(const PolyQ& f) {
    if (f.num_variables() != 2) return {false, 0, {}, 0, "requires a plane curve (2 variables)"};
    if (f.total_degree() > kMaxCurveDegree)
        throw Error(kErrLimit, "ResolveSingularity: degree above " + std::to_string(kMaxCurveDegree));
    Resolver r;
    try {
        r.resolve_at_origin(f, 0);
        r.result.ok = true;
    } catch (const GiveUp& g) {
        r.result.message = g.message;
    }
    return r.result;
}

GenusResult plane_curve_genus(const PolyQ& f) {
    GenusResult out;
    if (f.num_variables() != 2) {
        out.message = "requires a plane curve (2 variables)";
        return out;
    }
    const std::uint32_t d = f.total_degree();
    out.degree = d;
    if (d > kMaxCurveDegree) throw Error(kErrLimit, "PlaneCurveGenus: degree above " + std::to_string(kMaxCurveDegree));
    if (d <= 1) {
        out.ok = true;
        return out;
    }
    try {
        std::uint64_t delta = delta_of_singular_points(f, {});
        // The projective closure F(x, y, z) and its two charts at infinity:
        // y = 1 with the coordinates (x, z), and the point (1 : 0 : 0) in x = 1.
        const std::vector<std::string> xz{f.variables()[0], "z"}, yz{f.variables()[1], "z"};
        PolyQ::TermList chart_y, chart_x;
        for (const auto& t : f.terms()) {
            const int i = t.exponents.get(0), j = t.exponents.get(1), k = static_cast<int>(d) - i - j;
            chart_y.push_back({Monomial{i, k}, t.coefficient});
            chart_x.push_back({Monomial{j, k}, t.coefficient});
        }
        const PolyQ g = PolyQ::from_terms(xz, 0, f.parameter(), std::move(chart_y));
        const PolyQ h = PolyQ::from_terms(yz, 0, f.parameter(), std::move(chart_x));
        delta += delta_of_singular_points(g, {PolyQ::from_variable(xz, 1)});
        Resolver at_x_end;
        at_x_end.resolve_at_origin(h, 0);
        delta += at_x_end.result.delta;
        const std::int64_t arithmetic = (static_cast<std::int64_t>(d) - 1) * (static_cast<std::int64_t>(d) - 2) / 2;
        out.genus = arithmetic - static_cast<std::int64_t>(delta);
        out.ok = true;
    } catch (const GiveUp& g) {
        out.message = g.message;
    }
    return out;
}

}  // namespace orvanel
