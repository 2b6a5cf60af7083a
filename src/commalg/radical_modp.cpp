#include "commalg/radical_modp.h"

#include <algorithm>
#include <optional>
#include <random>
#include <unordered_map>

#include "groebner/f4_modp.h"
#include "groebner/field.h"
#include "groebner/gb_ring.h"
#include "groebner/multimodular.h"
#include "groebner/seq_ops.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// Past this many standard monomials the dense elimination below (cubic in
// the dimension) is left to the exact methods.
constexpr std::uint64_t kMaxDimension = 400;
constexpr int kPrimes = 2;
constexpr int kRandomForms = 3;

using gb::ModpPoly;
using gb::MonId;

std::uint32_t sub_mul(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t p) {
    const std::uint32_t m = gb::mulmod(b, c, p);
    return a >= m ? a - m : a + (p - m);
}

// Dense polynomials modulo p, lowest coefficient first, without leading zeros.
using Dense = std::vector<std::uint32_t>;

void trim(Dense& f) {
    while (!f.empty() && f.back() == 0) f.pop_back();
}

// f mod g (g non-empty).
Dense remainder(Dense f, const Dense& g, std::uint32_t p) {
    const std::uint32_t inv = gb::invmod(g.back(), p);
    trim(f);
    while (f.size() >= g.size()) {
        check_wall_clock();
        const std::uint32_t q = gb::mulmod(f.back(), inv, p);
        const std::size_t shift = f.size() - g.size();
        for (std::size_t i = 0; i < g.size(); ++i) f[shift + i] = sub_mul(f[shift + i], q, g[i], p);
        trim(f);
    }
    return f;
}

// True when gcd(f, f') = 1 modulo p, f of degree at least 1 and below p.
bool square_free(const Dense& f, std::uint32_t p) {
    Dense d(f.size() - 1);
    for (std::size_t i = 1; i < f.size(); ++i) d[i - 1] = gb::mulmod(f[i], static_cast<std::uint32_t>(i % p), p);
    Dense a = f, b = d;
    trim(b);
    while (!b.empty()) {
        Dense r = remainder(a, b, p);
        a = std::move(b);
        b = std::move(r);
    }
    return a.size() == 1;
}

// The quotient modulo p by a Gröbner basis modulo p: its standard monomials
// (breadth first from 1) and, for each variable x_i and standard monomial b,
// the normal form of x_i·b as (index, residue) pairs.
struct Quotient {
    std::vector<MonId> standard;
    std::vector<std::vector<std::vector<std::pair<std::size_t, std::uint32_t>>>> times;  // [i][b]
};

std::optional<Quotient> quotient_modp(gb::MonomialTable& table, const std::vector<const ModpPoly*>& basis,
                                      const std::vector<MonId>& variable, std::size_t dimension, std::uint32_t p) {
    const gb::PrimeField field{p};
    const auto reducible = [&](MonId m) {
        return std::any_of(basis.begin(), basis.end(), [&](const ModpPoly* g) { return table.divides(g->mons.front(), m); });
    };
    Quotient q;
    std::unordered_map<MonId, std::size_t> index;
    const MonId one = table.insert(Monomial(std::vector<int>(table.nvars(), 0)));
    if (reducible(one)) return std::nullopt;
    q.standard.push_back(one);
    index.emplace(one, 0);
    for (std::size_t b = 0; b < q.standard.size(); ++b)
        for (const MonId x : variable) {
            const MonId m = table.mul(q.standard[b], x);
            if (index.count(m) || reducible(m)) continue;
            if (q.standard.size() == dimension) return std::nullopt;  // more than claimed
            index.emplace(m, q.standard.size());
            q.standard.push_back(m);
        }
    if (q.standard.size() != dimension) return std::nullopt;
    q.times.assign(variable.size(), std::vector<std::vector<std::pair<std::size_t, std::uint32_t>>>(dimension));
    for (std::size_t i = 0; i < variable.size(); ++i)
        for (std::size_t b = 0; b < dimension; ++b) {
            check_wall_clock();
            ModpPoly m;
            m.mons.push_back(table.mul(q.standard[b], variable[i]));
            m.coefs.push_back(1);
            const ModpPoly r = gb::reduce_full(table, field, std::move(m), basis);
            for (std::size_t t = 0; t < r.size(); ++t) {
                const auto at = index.find(r.mons[t]);
                if (at == index.end()) return std::nullopt;
                q.times[i][b].emplace_back(at->second, r.coefs[t]);
            }
        }
    return q;
}

// The minimal polynomial of λ = Σ form_i x_i modulo p on the quotient, when
// it has the quotient's dimension: the first dependency among 1, λ, λ², ...,
// found by elimination that carries each row's combination of powers.
std::optional<Dense> full_minimal_polynomial(const Quotient& q, const std::vector<std::uint32_t>& form, std::uint32_t p) {
    const std::size_t dimension = q.standard.size();
    struct Row {
        std::size_t pivot;
        Dense v, h;
    };
    std::vector<Row> rows;
    Dense power(dimension, 0);
    power[0] = 1;
    for (std::size_t k = 0; k <= dimension; ++k) {
        check_wall_clock();
        if (k > 0) {
            Dense next(dimension, 0);
            for (std::size_t b = 0; b < dimension; ++b) {
                if (power[b] == 0) continue;
                for (std::size_t i = 0; i < form.size(); ++i) {
                    if (form[i] == 0) continue;
                    const std::uint32_t c = gb::mulmod(power[b], form[i], p);
                    for (const auto& [at, r] : q.times[i][b]) next[at] = static_cast<std::uint32_t>((next[at] + static_cast<std::uint64_t>(c) * r) % p);
                }
            }
            power = std::move(next);
        }
        Dense v = power, h(dimension + 1, 0);
        h[k] = 1;
        for (const Row& r : rows) {
            const std::uint32_t c = v[r.pivot];
            if (c == 0) continue;
            for (std::size_t j = 0; j < dimension; ++j)
                if (r.v[j] != 0) v[j] = sub_mul(v[j], c, r.v[j], p);
            for (std::size_t j = 0; j < k; ++j)
                if (r.h[j] != 0) h[j] = sub_mul(h[j], c, r.h[j], p);
        }
        const auto pivot = std::find_if(v.begin(), v.end(), [](std::uint32_t x) { return x != 0; });
        if (pivot == v.end()) {
            if (k < dimension) return std::nullopt;  // a dependency of lower degree
            trim(h);
            return h;
        }
        const std::uint32_t inv = gb::invmod(*pivot, p);
        for (auto& x : v) x = gb::mulmod(x, inv, p);
        for (auto& x : h) x = gb::mulmod(x, inv, p);
        rows.push_back({static_cast<std::size_t>(pivot - v.begin()), std::move(v), std::move(h)});
    }
    return std::nullopt;
}

}  // namespace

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
            if (!image || image->empty() || image->mons.front() != table.insert(g.leading_monomial())) {
                integral = false;
                break;
            }
            gb::normalize_in_place(field, *image);
            images.push_back(std::move(*image));
        }
        if (!integral || !gb::verify_modp(table, images, {}, p, false)) continue;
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
        std::uniform_int_distribution<std::uint32_t> pick(1, 9);
        for (std::size_t f = 0; f < n + kRandomForms; ++f) {
            std::vector<std::uint32_t> form(n, 0);
            if (f < n) {
                form[n - 1 - f] = 1;
            } else {
                for (auto& c : form) c = pick(rng);
            }
            const auto m = full_minimal_polynomial(*q, form, p);
            if (m && square_free(*m, p)) return true;
        }
    }
    return false;
}

}  // namespace orvanel
