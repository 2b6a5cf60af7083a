#include "factor/exponent_lattice.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

#include "factor/factor_multivariate.h"
#include "factor/multivariate_util.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

using LatticeRow = std::vector<std::int64_t>;

/// a * x + b * y, or nothing past 62 bits.
std::optional<std::int64_t> lattice_combination(std::int64_t a, std::int64_t x, std::int64_t b, std::int64_t y) {
    const __int128 v = static_cast<__int128>(a) * x + static_cast<__int128>(b) * y;
    constexpr __int128 kBound = static_cast<__int128>(1) << 62;
    if (v >= kBound || v <= -kBound) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

/// g = gcd(a, b) >= 0 with p a + q b = g.
std::int64_t lattice_extended_gcd(std::int64_t a, std::int64_t b, std::int64_t& p, std::int64_t& q) {
    std::int64_t r0 = a, r1 = b, s0 = 1, s1 = 0, t0 = 0, t1 = 1;
    while (r1 != 0) {
        const std::int64_t k = r0 / r1;
        std::tie(r0, r1) = std::make_pair(r1, r0 - k * r1);
        std::tie(s0, s1) = std::make_pair(s1, s0 - k * s1);
        std::tie(t0, t1) = std::make_pair(t1, t0 - k * t1);
    }
    if (r0 < 0) {
        r0 = -r0;
        s0 = -s0;
        t0 = -t0;
    }
    p = s0;
    q = t0;
    return r0;
}

/// Row reduction of the columns D (one row per variable) by unimodular row
/// operations U, so that U D has nonzero rows only in its first r; `basis`
/// receives U^-1 (its first r columns span the saturation of D's column
/// lattice). False when an entry would leave 62 bits.
bool reduce_lattice(std::vector<LatticeRow>& rows, std::size_t columns, std::vector<LatticeRow>& basis,
                    std::size_t& rank) {
    const std::size_t n = rows.size();
    basis.assign(n, LatticeRow(n, 0));
    for (std::size_t i = 0; i < n; ++i) basis[i][i] = 1;
    // rows i and j replaced by (p, q; -b/g, a/g) of them; U^-1's columns i and j by the inverse.
    const auto combine = [&](std::size_t i, std::size_t j, std::int64_t p, std::int64_t q, std::int64_t s,
                             std::int64_t t) {
        for (std::size_t c = 0; c < columns; ++c) {
            const auto ri = lattice_combination(p, rows[i][c], q, rows[j][c]);
            const auto rj = lattice_combination(s, rows[i][c], t, rows[j][c]);
            if (!ri || !rj) return false;
            rows[i][c] = *ri;
            rows[j][c] = *rj;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const auto ci = lattice_combination(t, basis[k][i], -s, basis[k][j]);
            const auto cj = lattice_combination(-q, basis[k][i], p, basis[k][j]);
            if (!ci || !cj) return false;
            basis[k][i] = *ci;
            basis[k][j] = *cj;
        }
        return true;
    };
    rank = 0;
    for (std::size_t c = 0; c < columns && rank < n; ++c) {
        check_wall_clock();
        for (std::size_t j = rank + 1; j < n; ++j) {
            if (rows[j][c] == 0) continue;
            std::int64_t p = 0, q = 0;
            const std::int64_t a = rows[rank][c], b = rows[j][c];
            const std::int64_t g = lattice_extended_gcd(a, b, p, q);
            if (!combine(rank, j, p, q, -b / g, a / g)) return false;
        }
        if (rows[rank][c] != 0) ++rank;
    }
    return true;
}

}  // namespace

std::optional<std::vector<PolyQ>> factor_by_exponent_lattice(const PolyQ& f) {
    const std::size_t n = f.num_variables();
    if (f.is_zero() || f.size() < 2) return std::nullopt;
    std::vector<std::size_t> occurring;
    for (std::size_t v = 0; v < n; ++v)
        if (f.degree_in(v) > 0) occurring.push_back(v);
    const std::size_t m = occurring.size();
    if (m < 2) return std::nullopt;
    // Differences to the first term's exponents, one column per term.
    const auto& terms = f.terms();
    const Monomial& base = terms.front().exponents;
    std::vector<LatticeRow> rows(m, LatticeRow(terms.size(), 0));
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t t = 0; t < terms.size(); ++t)
            rows[i][t] = std::int64_t{terms[t].exponents.get(occurring[i])} - base.get(occurring[i]);
    std::vector<LatticeRow> basis;
    std::size_t rank = 0;
    if (!reduce_lattice(rows, terms.size(), basis, rank) || rank >= m || rank == 0) return std::nullopt;

    // g(y): each term at its coordinates, shifted to the least exponent in each.
    std::vector<std::string> names;
    for (std::size_t j = 0; j < rank; ++j) names.push_back("y#" + std::to_string(j));
    std::vector<std::int64_t> low(rank, std::numeric_limits<std::int64_t>::max());
    for (std::size_t j = 0; j < rank; ++j)
        for (std::size_t t = 0; t < terms.size(); ++t) low[j] = std::min(low[j], rows[j][t]);
    PolyQ::TermList gterms;
    gterms.reserve(terms.size());
    for (std::size_t t = 0; t < terms.size(); ++t) {
        Monomial mono;
        mono.resize(rank, 0);
        for (std::size_t j = 0; j < rank; ++j) {
            const std::int64_t e = rows[j][t] - low[j];
            if (e > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
            mono.set(j, static_cast<int>(e));
        }
        gterms.push_back({std::move(mono), terms[t].coefficient});
    }
    const PolyQ g = PolyQ::from_terms(names, 0, f.parameter(), std::move(gterms));
    // The new coordinates can have larger degrees than f (the reduction's Bezout
    // coefficients): such a g is no easier than f, which then goes the usual way, as it
    // does where g meets a limit of its own. Many variables of low degree make the box
    // of f large; the total degree tells those apart (f of degree 34 in 16 variables
    // gave a g of degree 23796 within f's box, where fewer variables at a few times
    // the degree still pay).
    std::uint64_t box_f = 1, box_g = 1;
    for (std::size_t v : occurring) box_f = std::min<std::uint64_t>(box_f * (f.degree_in(v) + 1), 1ull << 62);
    for (std::size_t j = 0; j < rank; ++j) box_g = std::min<std::uint64_t>(box_g * (g.degree_in(j) + 1), 1ull << 62);
    if (box_g > box_f || g.total_degree() > 4 * std::uint64_t{f.total_degree()}) return std::nullopt;
    std::vector<PolyQ> parts;
    try {
        parts = factor_dispatch(g);
    } catch (const Error& e) {
        if (e.code() != kErrLimit || memory_limit_reached(e)) throw;
        return std::nullopt;
    }

    // The variables dividing f, then each factor of g at x^(basis * b), cleared of its
    // monomial part.
    std::vector<PolyQ> out;
    for (std::size_t v = 0; v < n; ++v) {
        std::uint32_t low_v = std::numeric_limits<std::uint32_t>::max();
        for (const auto& t : terms) low_v = std::min<std::uint32_t>(low_v, t.exponents.get(v));
        for (std::uint32_t k = 0; k < low_v; ++k) out.push_back(PolyQ::from_variable(f.variables(), v));
    }
    for (const PolyQ& h : parts) {
        check_wall_clock();
        if (h.is_constant()) continue;  // the constant is read off the product below
        std::vector<std::vector<std::int64_t>> images;
        std::vector<std::int64_t> least(m, std::numeric_limits<std::int64_t>::max());
        for (const auto& t : h.terms()) {
            std::vector<std::int64_t> e(m, 0);
            for (std::size_t i = 0; i < m; ++i) {
                __int128 s = 0;
                for (std::size_t j = 0; j < rank; ++j) s += static_cast<__int128>(basis[i][j]) * t.exponents.get(j);
                if (s > (std::int64_t{1} << 40) || s < -(std::int64_t{1} << 40)) return std::nullopt;
                e[i] = static_cast<std::int64_t>(s);
                least[i] = std::min(least[i], e[i]);
            }
            images.push_back(std::move(e));
        }
        PolyQ::TermList hterms;
        std::size_t k = 0;
        for (const auto& t : h.terms()) {
            Monomial mono;
            mono.resize(n, 0);
            for (std::size_t i = 0; i < m; ++i) {
                const std::int64_t e = images[k][i] - least[i];
                if (e > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
                mono.set(occurring[i], static_cast<int>(e));
            }
            hterms.push_back({std::move(mono), t.coefficient});
            ++k;
        }
        out.push_back(PolyQ::from_terms(f.variables(), 0, f.parameter(), std::move(hterms)));
    }
    // The factors multiply to f up to a constant: the variables dividing neither side of
    // the Laurent identity, that constant is read off one term and checked.
    PolyQ product = factor_detail::constant_poly(f, Rational::one());
    for (const PolyQ& q : out) {
        check_wall_clock();
        product = product * q;
    }
    if (product.is_zero() || product.size() != f.size()) return std::nullopt;
    const Rational at = product.coefficient(terms.front().exponents);
    if (at.is_zero()) return std::nullopt;
    const Rational ratio = terms.front().coefficient / at;
    if (!(product * ratio == f)) return std::nullopt;
    // One factor: f is irreducible, as g is: its primitive part, then its content as in every
    // route.
    if (out.size() < 2) {
        std::vector<PolyQ> single{f.primitive_part()};
        if (const Rational c = f.content(); !c.is_one()) single.push_back(factor_detail::constant_poly(f, c));
        return single;
    }
    if (!ratio.is_one()) out.push_back(factor_detail::constant_poly(f, ratio));
    return out;
}

}  // namespace orvanel
