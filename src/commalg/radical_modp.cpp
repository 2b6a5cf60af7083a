/*
 * Proves that a zero-dimensional ideal is radical by linear algebra modulo a prime, or leaves the
 * question open. The basis is mapped to the prime field and checked there, then turned into
 * multiplication tables on the quotient. From these tables the minimal polynomial of one linear
 * form after another is computed. A single form whose polynomial has full degree and no repeated
 * factor settles the question, while a failure on the way moves on to the next form or prime.
 */
#include "commalg/radical_modp.h"

#include <algorithm>
#include <optional>
#include <random>
#include <unordered_map>

#include "groebner/f4_modp.h"
#include "groebner/fglm.h"
#include "groebner/field.h"
#include "groebner/gb_ring.h"
#include "groebner/multimodular.h"
#include "groebner/seq_ops.h"
#include "kernel/wall_clock.h"
#include "poly/nmod_poly.h"

namespace orvanel {

namespace {

// Past this many standard monomials the dense elimination below (cubic in
// the dimension) is left to the exact methods.
constexpr std::uint64_t kMaxDimension = 400;
constexpr int kPrimes = 2;
constexpr int kRandomForms = 3;

using gb::ModpPoly;
using gb::MonId;

// The quotient modulo p by a Gröbner basis modulo p: its standard monomials
// (breadth first from 1) and, for each variable x_i and standard monomial b,
// the normal form of x_i·b as (index, residue) pairs.
struct Quotient {
    std::vector<MonId> standard;
    std::vector<std::vector<std::vector<std::pair<std::size_t, std::uint64_t>>>> times;  // [i][b]
};

// Reduces x_i·b for each standard monomial b and stores the result as sparse coordinates. For the
// basis x^2 - 2 and dimension 2 the standard monomials are 1 and x, so times[0][0] is {(1, 1)} and
// times[0][1] is {(0, 2)}. A count of standard monomials other than `dimension` gives nothing.
std::optional<Quotient> quotient_modp(gb::MonomialTable& table, const std::vector<const ModpPoly*>& basis,
                                      const std::vector<MonId>& variable, std::size_t dimension, std::uint32_t p) {
    const gb::PrimeField field{p};
    std::vector<MonId> leads;
    for (const ModpPoly* g : basis) leads.push_back(g->mons.front());
    std::optional<std::vector<MonId>> standard = gb::standard_monomials(table, leads, dimension);
    if (!standard || standard->size() != dimension) return std::nullopt;
    Quotient q;
    q.standard = std::move(*standard);
    std::unordered_map<MonId, std::size_t> index;
    for (std::size_t b = 0; b < dimension; ++b) index.emplace(q.standard[b], b);
    q.times.assign(variable.size(), std::vector<std::vector<std::pair<std::size_t, std::uint64_t>>>(dimension));
    for (std::size_t i = 0; i < variable.size(); ++i)
        for (std::size_t b = 0; b < dimension; ++b) {
            check_wall_clock();
            ModpPoly m;
            m.mons.push_back(table.mul(q.standard[b], variable[i]));
            m.coefs.push_back(1);
            const ModpPoly r = gb::reduce_full(table, field, std::move(m), basis);
            for (std::size_t t = 0; t < r.size(); ++t) {
                const auto at = index.find(r.mons[t]);
                // A normal form uses standard monomials only; one missing from the index has no
                // coordinate here, so the whole table is given up.
                if (at == index.end()) return std::nullopt;
                q.times[i][b].emplace_back(at->second, r.coefs[t]);
            }
        }
    return q;
}

// The minimal polynomial of λ = Σ form_i x_i modulo p on the quotient, when
// it has the quotient's dimension: the first dependency among 1, λ, λ², ...,
// found by elimination that carries each row's combination of powers.
std::optional<nmod::Coeffs> full_minimal_polynomial(const Quotient& q, const std::vector<std::uint64_t>& form,
                                                    const nmod::Field& F) {
    const std::size_t dimension = q.standard.size();
    struct Row {
        std::size_t pivot;
        nmod::Coeffs v, h;
    };
    std::vector<Row> rows;
    // Coordinates of λ^k over the standard monomials. Entry 0 belongs to the monomial 1, where the
    // breadth-first list starts, so λ^0 is the first unit vector.
    nmod::Coeffs power(dimension, 0);
    power[0] = 1;
    for (std::size_t k = 0; k <= dimension; ++k) {
        check_wall_clock();
        if (k > 0) {
            nmod::Coeffs next(dimension, 0);
            for (std::size_t b = 0; b < dimension; ++b) {
                if (power[b] == 0) continue;
                for (std::size_t i = 0; i < form.size(); ++i) {
                    if (form[i] == 0) continue;
                    const std::uint64_t c = F.mul(power[b], form[i]);
                    for (const auto& [at, r] : q.times[i][b]) next[at] = F.add(next[at], F.mul(c, r));
                }
            }
            power = std::move(next);
        }
        // The elimination keeps v = Σ h[j]·λ^j, so once v vanishes h is a polynomial that λ
        // satisfies. It needs dimension + 1 slots, for the powers 0 to dimension.
        nmod::Coeffs v = power, h(dimension + 1, 0);
        h[k] = 1;
        // One pass in insertion order is enough: a row is zero at the pivots of the rows before
        // it, so subtracting it cannot bring back an entry already cleared.
        for (const Row& r : rows) {
            const std::uint64_t c = v[r.pivot];
            if (c == 0) continue;
            for (std::size_t j = 0; j < dimension; ++j)
                if (r.v[j] != 0) v[j] = F.sub(v[j], F.mul(c, r.v[j]));
            // Earlier rows combine only powers below k, so h[k] stays 1 and a dependency found at
            // k = dimension is monic of that degree.
            for (std::size_t j = 0; j < k; ++j)
                if (r.h[j] != 0) h[j] = F.sub(h[j], F.mul(c, r.h[j]));
        }
        const auto pivot = std::find_if(v.begin(), v.end(), [](std::uint64_t x) { return x != 0; });
        // For x^2 - 2 and λ = x, the powers 1 and x become rows; λ^2 = (2, 0) minus twice the
        // first row vanishes, leaving h = (-2, 0, 1).
        if (pivot == v.end()) {
            if (k < dimension) return std::nullopt;  // a dependency of lower degree
            nmod::trim(h);
            return h;
        }
        const std::uint64_t inv = F.inv(*pivot);
        for (auto& x : v) x = F.mul(x, inv);
        for (auto& x : h) x = F.mul(x, inv);
        rows.push_back({static_cast<std::size_t>(pivot - v.begin()), std::move(v), std::move(h)});
    }
    return std::nullopt;
}

}  // namespace

// An empty basis, a zero dimension or one above the bound is declined at once. The monomial table,
// images and quotient are built anew for each prime, as their ids and residues mean nothing under
// another.
bool radical_by_prime_image(const std::vector<PolyQ>& basis, std::uint64_t dimension) {
    if (basis.empty() || dimension == 0 || dimension > kMaxDimension) return false;
    const std::size_t n = basis.front().num_variables();
    const gb::RingShape shape = gb::ring_shape_of(basis.front());
    gb::PrimeSource primes;
    for (int attempt = 0; attempt < kPrimes; ++attempt) {
        const std::uint32_t p = primes.next();
        gb::MonomialTable table(n, gb::engine_order(shape));
        const gb::PrimeField field{p};
        std::vector<ModpPoly> images;
        bool integral = true;
        for (const PolyQ& g : basis) {
            std::optional<ModpPoly> image = gb::to_modp(g, table, p);
            // A leading monomial that differs from the one over Q means the leading coefficient
            // vanished modulo p, and the standard monomials would no longer correspond.
            if (!image || image->empty() || image->mons.front() != table.insert(g.leading_monomial())) {
                integral = false;
                break;
            }
            gb::normalize_in_place(field, *image);
            images.push_back(std::move(*image));
        }
        if (!integral || !gb::verify_modp(table, images, {}, p, false)) continue;
        // These pointers refer into `images`, which must not grow or move while they are in use.
        std::vector<const ModpPoly*> reducers;
        for (const ModpPoly& g : images) reducers.push_back(&g);
        std::vector<MonId> variable(n);
        for (std::size_t k = 0; k < n; ++k) {
            std::vector<int> e(n, 0);
            e[k] = 1;
            variable[k] = table.insert(Monomial(e));
        }
        const std::optional<Quotient> q = quotient_modp(table, reducers, variable, static_cast<std::size_t>(dimension), p);
        if (!q) continue;
        // The coordinates, the last first, then small dense forms.
        std::mt19937 rng(0x5eed0000u + static_cast<std::uint32_t>(attempt));
        std::uniform_int_distribution<std::uint64_t> pick(1, 9);
        const nmod::Field F(p);
        // Coordinates may fail where a mixed form succeeds: on the points (0,0), (0,1), (1,0) both
        // x and y take only two values, but x + 2y takes the three values 0, 2, 1.
        for (std::size_t f = 0; f < n + kRandomForms; ++f) {
            std::vector<std::uint64_t> form(n, 0);
            if (f < n) {
                form[n - 1 - f] = 1;
            } else {
                for (auto& c : form) c = pick(rng);
            }
            // Square-free: prime to its derivative (its degree D is below p).
            const auto m = full_minimal_polynomial(*q, form, F);
            if (m && nmod::gcd(F, *m, nmod::derivative(F, *m)).size() == 1) return true;
        }
    }
    return false;
}

}  // namespace orvanel
