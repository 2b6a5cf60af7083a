#include "commalg/curves_through_origin.h"

#include <cstdint>
#include <random>
#include <string>

#include "kernel/wall_clock.h"
#include "poly/multivariate_gcd.h"

namespace orvanel {

namespace {

/// Largest total degree of a generator restricted to a plane.
constexpr std::uint32_t kMaxPlaneDegree = 200;

/// The generators on the plane x = s a + t b through the origin, for random
/// small integer vectors a and b.
std::vector<PolyQ> on_random_plane(const std::vector<PolyQ>& generators, std::size_t n) {
    thread_local std::mt19937 rng{std::random_device{}()};
    std::uniform_int_distribution<int> small(-3, 3);
    const std::vector<std::string> st{"s", "t"};
    const PolyQ s = PolyQ::from_variable(st, 0), t = PolyQ::from_variable(st, 1);
    // The map (s, t) -> (a_i s + b_i t) must have rank 2: on a line through the
    // origin every restriction is a power of one linear form times a constant,
    // and a common factor would be found where the variety is only a point.
    std::vector<int> a(n), b(n);
    for (bool plane = false; !plane;) {
        for (std::size_t i = 0; i < n; ++i) a[i] = small(rng), b[i] = small(rng);
        for (std::size_t i = 0; i < n && !plane; ++i)
            for (std::size_t j = i + 1; j < n && !plane; ++j) plane = a[i] * b[j] != a[j] * b[i];
    }
    std::vector<std::vector<PolyQ>> powers(n);  // powers[i][k] = (a_i s + b_i t)^k
    for (std::size_t i = 0; i < n; ++i) {
        powers[i].push_back(PolyQ(st, Rational(1)));
        powers[i].push_back(s * Rational(a[i]) + t * Rational(b[i]));
    }
    std::vector<PolyQ> out;
    for (const auto& g : generators) {
        PolyQ r(st, Rational(0));
        for (const auto& term : g.terms()) {
            check_wall_clock();
            PolyQ m(st, term.coefficient);
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t e = static_cast<std::size_t>(term.exponents.get(i));
                while (powers[i].size() <= e) {
                    check_wall_clock();
                    powers[i].push_back(powers[i].back() * powers[i][1]);
                }
                if (e) m = m * powers[i][e];
            }
            r = r + m;
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

bool axis_in_variety(const std::vector<PolyQ>& generators, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        bool on_axis = true;  // every generator vanishes on the axis of x_i
        for (const auto& g : generators) {
            for (const auto& t : g.terms()) {
                bool pure = true;
                for (std::size_t j = 0; j < n && pure; ++j) pure = j == i || t.exponents.get(j) == 0;
                if (pure) {
                    on_axis = false;
                    break;
                }
            }
            if (!on_axis) break;
        }
        if (on_axis) return true;
    }
    return false;
}

bool common_factor_through_origin(const std::vector<PolyQ>& generators, std::size_t n) {
    if (n < 2) return false;
    // A common factor of the generators on a plane through the origin gives a
    // curve through the origin inside the variety; a hypersurface through the
    // origin inside the variety meets a generic plane in such a curve.
    if (n > 2)
        for (const auto& g : generators)
            if (g.total_degree() > kMaxPlaneDegree) return false;  // dense restrictions would be too large
    const std::vector<PolyQ> plane = n == 2 ? generators : on_random_plane(generators, n);
    PolyQ g;
    bool first = true;
    for (const auto& f : plane) {
        if (f.is_zero()) continue;
        check_wall_clock();
        g = first ? f : poly_gcd_multivariate(std::move(g), f);
        first = false;
        if (g.is_constant()) return false;
    }
    return first || g.constant_term().is_zero();  // all zero: the plane lies in the variety
}

}  // namespace orvanel
