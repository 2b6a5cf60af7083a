// Hilbert functions, series, polynomials and degrees: known answers, and the
// numerator of monomial ideals against a direct count of standard monomials.

#include <functional>
#include <random>

#include "commalg/hilbert.h"
#include "commalg/zero_dimensional.h"
#include "commalg_test_util.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

using catest::ideal;
using catest::poly;

const std::vector<std::string> xy{"x", "y"};
const std::vector<std::string> xyz{"x", "y", "z"};

// Spreads the terms over a vector indexed by degree, so absent degrees stay 0. Each term is
// assigned, not added, and only its numerator is read: the result is right for a polynomial in one
// variable with integer coefficients.
std::vector<std::int64_t> series_coefficients(const PolyQ& p) {
    std::vector<std::int64_t> out(p.total_degree() + 1, 0);
    for (const auto& t : p.terms()) out[t.exponents.total_degree()] = t.coefficient.num().get_si();
    return out;
}

TEST(Hilbert, KnownAnswers) {
    using V = std::vector<std::uint64_t>;
    // With no generators every monomial counts, d + 1 of them in degree d for two variables. The
    // result holds degrees 0 up to and including the last argument.
    EXPECT_EQ(hilbert_function({}, 2, 3), (V{1, 2, 3, 4}));
    EXPECT_EQ(hilbert_function({}, 0, 2), (V{1, 0, 0}));
    // Degree 1 has x and y; from degree 2 on only y^d is outside the ideal.
    EXPECT_EQ(hilbert_function(ideal("x^2, x*y", xy), 2, 5), (V{1, 2, 1, 1, 1, 1}));
    EXPECT_EQ(hilbert_function(ideal("x, y", xyz), 3, 20), V(21, 1));
    EXPECT_EQ(hilbert_function(ideal("x^2, x*y, y^2", xy), 2, 3), (V{1, 2, 0, 0}));
    // (1 - t^2)(1 - t^3) = 1 - t^2 - t^3 + t^5.
    EXPECT_EQ(hilbert_series_numerator(ideal("x^2, y^3", xy), 2).coefficients, (std::vector<std::int64_t>{1, 0, -1, -1, 0, 1}));
    EXPECT_EQ(hilbert_series_numerator({}, 2).coefficients, std::vector<std::int64_t>{1});
    EXPECT_EQ(hilbert_series_numerator(ideal("1", xy), 2).coefficients, std::vector<std::int64_t>{0});
    // A repeated generator, or a multiple of another as in the next check, must not change the
    // numerator 1 - t.
    EXPECT_EQ(hilbert_series_numerator(ideal("x, x", {"x"}), 1).coefficients, (std::vector<std::int64_t>{1, -1}));
    EXPECT_EQ(hilbert_series_numerator(ideal("x, x*y", xy), 2).coefficients, (std::vector<std::int64_t>{1, -1}));
    // Both generators have leading monomial x, which alone would give 1 - t; the ideal is (x, y),
    // hence (1 - t)^2.
    EXPECT_EQ(series_coefficients(hilbert_series(ideal("x + y, x - y", xy)).numerator), (std::vector<std::int64_t>{1, -2, 1}));
    // The series of (x^2, y^2) is the polynomial 1 + 2t + t^2.
    const HilbertSeriesFraction r = reduced_hilbert_series(ideal("x^2, y^2", xy));
    EXPECT_EQ(r.n, 0u);
    EXPECT_EQ(series_coefficients(r.numerator), (std::vector<std::int64_t>{1, 2, 1}));
    // Degrees: from a graded basis, also for inhomogeneous generators in lex order.
    EXPECT_EQ(ideal_degree(ideal("x^2 + y^2", xy), 2), 2);
    EXPECT_EQ(ideal_degree(ideal("x^2, y^2", xy), 2), 4);
    EXPECT_EQ(ideal_degree(ideal("x, y", xyz), 3), 1);
    EXPECT_EQ(ideal_degree(ideal("x, y*z, y", xyz), 3), 1);
    // Under lex the leading monomial is x, of degree 1; the degree 2 comes from y^2, which leads
    // in a graded order.
    EXPECT_EQ(ideal_degree(ideal("x - y^2", xy), 2), 2);
    EXPECT_EQ(ideal_multiplicity(ideal("x*y*z", xyz)), 3);
    EXPECT_EQ(ideal_multiplicity(ideal("1", xy)), 0);
    EXPECT_EQ(ideal_multiplicity({}), 1);
    // The function is 1, 2, 2, ...: the polynomial agrees with it from degree 1 on, not at 0.
    EXPECT_EQ(hilbert_polynomial(ideal("x^2 + y^2", xy)), PolyQ({"d"}, Rational(2)));
    EXPECT_EQ(hilbert_polynomial(ideal("x", xyz)), poly("d + 1", {"d"}));
    EXPECT_TRUE(hilbert_polynomial(ideal("1", xy)).is_zero());
    EXPECT_TRUE(hilbert_polynomial({}).is_zero());
    // The twisted cubic: 3d + 1.
    EXPECT_EQ(hilbert_polynomial(ideal("x*z - y^2, x*w - y*z, y*w - z^2", {"x", "y", "z", "w"})), poly("3*d + 1", {"d"}));
    // 25 minimal monomials pose no problem.
    std::vector<std::string> many;
    IdealGenerators vars;
    for (int i = 1; i <= 25; ++i) many.push_back("x" + std::to_string(i));
    for (int i = 0; i < 25; ++i) vars.push_back(PolyQ::from_variable(many, static_cast<std::size_t>(i)));
    // The fraction is not reduced here: the denominator keeps one factor 1 - t per variable.
    EXPECT_EQ(hilbert_series(vars).n, 25u);
    EXPECT_EQ(ideal_degree(vars, 25), 1);
    EXPECT_THROW(hilbert_function({}, 2, 2000000), Error);
}

// h(i) from the numerator against the number of monomials of degree i outside
// the ideal, counted one by one.
TEST(Hilbert, MonomialNumeratorAgainstCount) {
    // The fixed seed gives the same ideals on every run, so a reported round can be reproduced.
    std::mt19937 rng(11);
    for (int round = 0; round < 30 * catest::iterations(); ++round) {
        const std::size_t n = 2 + rng() % 3;
        std::vector<Monomial> ms;
        for (std::size_t k = 0, count = 1 + rng() % 7; k < count; ++k) {
            Monomial m;
            m.resize(n, 0);
            for (std::size_t v = 0; v < n; ++v) m.set(v, static_cast<int>(rng() % 4));
            // A constant would make the ideal the whole ring. Duplicates and multiples stay in,
            // and the list may end up empty, which is the zero ideal.
            if (m.total_degree() > 0) ms.push_back(m);
        }
        const HilbertNumerator h = monomial_hilbert_numerator(ms, n);
        const std::size_t top = 9;
        // Count monomials of each degree up to top outside the ideal.
        std::vector<std::int64_t> count(top + 1, 0);
        std::vector<int> e(n, 0);
        // Chooses the exponent of variable v from what is left of the degree. The leaf accepts any
        // remainder, so one walk visits every monomial of degree 0 to top once.
        std::function<void(std::size_t, int)> walk = [&](std::size_t v, int left) {
            if (v == n) {
                Monomial m(e);
                for (const auto& g : ms)
                    if (g.is_divisor_of(m)) return;
                ++count[m.total_degree()];
                return;
            }
            for (int k = 0; k <= left; ++k) {
                e[v] = k;
                walk(v + 1, left - k);
            }
            e[v] = 0;
        };
        walk(0, static_cast<int>(top));
        for (std::size_t i = 0; i <= top; ++i) {
            std::int64_t value = 0;
            // Multiplies the numerator by 1/(1 - t)^n, whose coefficient at t^m is C(m + n - 1, n
            // - 1). For (x^2) in two variables, degree 3 gives 4 - 2 = 2: x*y^2 and y^3. The bound
            // k <= i also keeps the unsigned i - k from wrapping.
            for (std::size_t k = 0; k < h.coefficients.size() && k <= i; ++k) {
                std::int64_t b = 1;  // C(i - k + n - 1, n - 1)
                // Each division is exact, as b is C(i - k + j, j) after step j: for i - k = 2 and
                // n = 3 it goes 1, 3, 6.
                for (std::size_t j = 1; j < n; ++j) b = b * static_cast<std::int64_t>(i - k + j) / static_cast<std::int64_t>(j);
                value += h.coefficients[k] * b;
            }
            EXPECT_EQ(value, count[i]) << "round " << round << " degree " << i;
        }
    }
}

}  // namespace
}  // namespace orvanel
