#include "commalg/monomial_decomposition.h"

#include <algorithm>

#include "commalg/decomposition_util.h"
#include "commalg/ideal_ops.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

constexpr std::uint64_t kMaxShiftWork = 2000000;

using Exponents = std::vector<std::uint32_t>;

std::vector<Exponents> exponent_vectors(const std::vector<PolyQ>& G, std::size_t n) {
    std::vector<Exponents> out;
    for (const PolyQ& g : G) {
        if (g.is_zero()) continue;
        const Monomial& m = g.terms().front().exponents;
        Exponents e(n, 0);
        for (std::size_t i = 0; i < n; ++i) e[i] = static_cast<std::uint32_t>(m.get(i));
        out.push_back(std::move(e));
    }
    return out;
}

bool divides(const Exponents& a, const Exponents& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] > b[i]) return false;
    return true;
}

// The variables of G : x^a when its minimal generators are single variables.
bool colon_prime(const std::vector<Exponents>& gens, const Exponents& a, std::vector<std::uint32_t>& prime) {
    std::vector<Exponents> L;
    L.reserve(gens.size());
    for (const Exponents& e : gens) {
        Exponents c(e.size());
        for (std::size_t k = 0; k < e.size(); ++k) c[k] = e[k] > a[k] ? e[k] - a[k] : 0;
        L.push_back(std::move(c));
    }
    prime.clear();
    bool any = false;
    for (std::size_t i = 0; i < L.size(); ++i) {
        bool minimal = true;
        for (std::size_t j = 0; j < L.size() && minimal; ++j)
            if (j != i && divides(L[j], L[i]) && (L[j] != L[i] || j < i)) minimal = false;
        if (!minimal) continue;
        any = true;
        std::size_t ones = 0, index = 0;
        for (std::size_t k = 0; k < L[i].size(); ++k) {
            if (L[i][k] > 1) return false;
            if (L[i][k] == 1) ++ones, index = k;
        }
        if (ones != 1) return false;
        prime.push_back(static_cast<std::uint32_t>(index));
    }
    std::sort(prime.begin(), prime.end());
    prime.erase(std::unique(prime.begin(), prime.end()), prime.end());
    return any;
}

bool subset(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    return std::includes(b.begin(), b.end(), a.begin(), a.end());
}

}  // namespace

std::vector<std::vector<std::uint32_t>> monomial_associated_primes(const std::vector<PolyQ>& G, std::uint64_t n) {
    if (G.empty() || !is_monomial_ideal(G)) return {};
    const std::size_t nv = std::min<std::size_t>(static_cast<std::size_t>(n), G.front().num_variables());
    const std::vector<Exponents> gens = exponent_vectors(G, nv);
    Exponents B(nv, 0);
    for (const Exponents& e : gens)
        for (std::size_t i = 0; i < nv; ++i) B[i] = std::max(B[i], e[i]);
    std::uint64_t work = std::max<std::uint64_t>(gens.size(), 1);
    for (std::uint32_t b : B) {
        work *= b + 1u;
        if (work > kMaxShiftWork)
            throw Error(kErrLimit, "monomial_associated_primes: more than 2*10^6 exponent shifts and generators");
    }
    std::vector<std::vector<std::uint32_t>> primes;
    std::vector<std::uint32_t> prime;
    Exponents a(nv, 0);
    auto visit = [&](auto&& self, std::size_t pos) -> void {
        if (pos == nv) {
            check_wall_clock();
            if (colon_prime(gens, a, prime) && std::find(primes.begin(), primes.end(), prime) == primes.end())
                primes.push_back(prime);
            return;
        }
        for (a[pos] = 0; a[pos] <= B[pos]; ++a[pos]) self(self, pos + 1);
        a[pos] = 0;
    };
    visit(visit, 0);
    return primes;
}

IdealGenerators saturate_by_monomial(const std::vector<PolyQ>& G, const PolyQ& f) {
    if (f.size() != 1) return ideal_saturation(G, f);
    const Monomial& fm = f.terms().front().exponents;
    std::vector<PolyQ> gens;
    for (const PolyQ& g : G) {
        if (g.is_zero()) continue;
        Monomial m = g.terms().front().exponents;
        for (std::size_t i = 0; i < m.size(); ++i)
            if (fm.get(i) > 0) m.set(i, 0);
        PolyQ p(g.variables(), g.order_code(), PolyQ::kDefaultParameter);
        p.add_term(std::move(m), g.terms().front().coefficient);
        gens.push_back(std::move(p));
    }
    return reduced_basis(gens, "saturate_by_monomial");
}

std::vector<IdealGenerators> monomial_primary_decomposition(const std::vector<PolyQ>& G, std::uint64_t n) {
    const std::vector<std::vector<std::uint32_t>> A = monomial_associated_primes(G, n);
    if (A.empty()) return {};
    const std::vector<std::string>& vars = G.front().variables();
    const std::vector<Exponents> gens_exponents = exponent_vectors(G, vars.size());
    std::vector<IdealGenerators> components;
    for (std::size_t t = 0; t < A.size(); ++t) {
        check_wall_clock();
        bool minimal = true;
        for (std::size_t i = 0; i < A.size() && minimal; ++i)
            if (i != t && subset(A[i], A[t])) minimal = false;
        if (minimal) {
            PolyQ f(vars, Rational::one());
            for (std::size_t i = 0; i < A.size(); ++i) {
                if (i == t) continue;
                for (std::uint32_t v : A[i])
                    if (!std::binary_search(A[t].begin(), A[t].end(), v)) {
                        f = f * variable(vars, v);
                        break;
                    }
            }
            IdealGenerators C = saturate_by_monomial(G, f);
            if (C.empty()) return {};
            components.push_back(std::move(C));
        } else {
            // G with the variables outside P set to 1, plus x_v^(b_v) for v in P:
            // a P-primary ideal containing G that contains every irreducible
            // component of G supported on P, so these intersect to G.
            PolyQ outside(vars, Rational::one());
            std::vector<PolyQ> gens;
            for (std::size_t v = 0; v < vars.size(); ++v)
                if (!std::binary_search(A[t].begin(), A[t].end(), static_cast<std::uint32_t>(v)))
                    outside = outside * variable(vars, v);
            for (const PolyQ& g : saturate_by_monomial(G, outside)) gens.push_back(g);
            for (std::uint32_t v : A[t]) {
                std::uint32_t b = 0;
                for (const Exponents& e : gens_exponents) b = std::max(b, e[v]);
                if (b == 0) return {};
                Monomial m;
                m.resize(vars.size(), 0);
                m.set(v, static_cast<int>(b));
                PolyQ p(vars, G.front().order_code(), PolyQ::kDefaultParameter);
                p.add_term(std::move(m), Rational::one());
                gens.push_back(std::move(p));
            }
            components.push_back(reduced_basis(gens, "monomial_primary_decomposition"));
        }
    }
    std::vector<IdealGenerators> out;
    for (IdealGenerators& q : components) {
        const bool repeat = std::any_of(out.begin(), out.end(), [&](const IdealGenerators& r) {
            return basis_contains(r, q) && basis_contains(q, r);
        });
        if (!repeat) out.push_back(std::move(q));
    }
    return out;
}

}  // namespace orvanel
