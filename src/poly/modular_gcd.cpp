#include "poly/modular_gcd.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "poly/nmod_poly.h"
#include "kernel/int_util.h"
#include "poly/poly_div.h"
#include "poly/poly_gcd.h"
#include "poly/primes.h"

namespace orvanel {

namespace {

constexpr std::uint32_t kPrimeBits = 30;
constexpr int kMaxSkippedPrimes = 200;
constexpr std::size_t kAutoWideBits = 256;
constexpr std::size_t kAutoMediumBits = 128;
constexpr std::uint32_t kAutoMediumDegree = 500;

std::size_t bit_length(const mpz_class& z) { return mpz_sizeinbase(z.get_mpz_t(), 2); }

// Dense integer coefficients of a primitive polynomial in its first variable,
// lowest degree first.
std::vector<mpz_class> dense_integers(const PolyQ& f) {
    std::uint32_t n = 0;
    for (const auto& t : f.terms()) n = std::max(n, static_cast<std::uint32_t>(t.exponents.get(0)));
    std::vector<mpz_class> c(std::size_t{n} + 1);
    for (const auto& t : f.terms()) c[static_cast<std::size_t>(t.exponents.get(0))] += t.coefficient.num();
    return c;
}

nmod::Coeffs reduce_dense(const nmod::Field& F, const std::vector<mpz_class>& c) {
    nmod::Coeffs r(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) r[i] = F.from_mpz(c[i]);
    nmod::trim(r);
    return r;
}

// log2 of the Euclidean norm of the coefficient vector, without overflow.
double log2_norm(const std::vector<mpz_class>& c) {
    long top = std::numeric_limits<long>::min();
    for (const auto& z : c)
        if (sgn(z) != 0) top = std::max(top, static_cast<long>(bit_length(z)));
    if (top == std::numeric_limits<long>::min()) return 0.0;
    double sum = 0.0;
    for (const auto& z : c) {
        if (sgn(z) == 0) continue;
        long e = 0;
        const double m = mpz_get_d_2exp(&e, z.get_mpz_t());
        sum += std::ldexp(m * m, static_cast<int>(2 * (e - top)));
    }
    return static_cast<double>(top) + 0.5 * std::log2(sum);
}

PolyQ from_dense(const PolyQ& shape, const std::vector<mpz_class>& c) {
    PolyQ::TermList terms;
    const std::size_t nv = shape.num_variables();
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (sgn(c[k]) == 0) continue;
        Monomial m;
        m.resize(std::max<std::size_t>(nv, 1));
        m.set(0, static_cast<int>(k));
        terms.push_back({std::move(m), Rational(c[k], mpz_class(1))});
    }
    return PolyQ::from_sorted_terms(shape.variables(), shape.order_code(), shape.parameter(), std::move(terms));
}

PolyQ times_content(PolyQ f, const Rational& g) {
    if (g.is_zero() || g.is_one()) return f;
    return f * g;
}

PolyQ constant_result(const PolyQ& a, const Rational& g) {
    if (g.is_one()) {
        Monomial m;
        m.resize(a.num_variables());
        PolyQ one(a.variables(), a.order_code(), a.parameter());
        one.add_term(std::move(m), Rational(1));
        return one;
    }
    return PolyQ(a.variables(), g);
}

bool divides(const PolyQ& a, const PolyQ& f) { return poly_divmod(a, f).second.is_zero(); }

}  // namespace

bool reduce_mod_p(const PolyQ& P, const mpz_class& p, SparseModPoly& out) {
    out.clear();
    if (sgn(p) <= 0 || !mpz_fits_slong_p(p.get_mpz_t())) return false;
    const auto pu = static_cast<unsigned long>(p.get_si());
    out.reserve(P.size());
    for (const auto& t : P.terms()) {
        if (!t.coefficient.is_integer()) {
            out.clear();
            return false;
        }
        const auto r = static_cast<std::int64_t>(mpz_fdiv_ui(t.coefficient.num().get_mpz_t(), pu));
        out.push_back({static_cast<std::int32_t>(t.exponents.get(0)), r});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const SparseModTerm& x, const SparseModTerm& y) { return x.degree > y.degree; });
    return true;
}

SparseModPoly sparse_gcd_mod_p(const SparseModPoly& A, const SparseModPoly& B, std::int64_t p) {
    const nmod::Field F(static_cast<std::uint64_t>(p));
    auto dense = [&](const SparseModPoly& s) {
        nmod::Coeffs c(s.empty() ? 0 : static_cast<std::size_t>(std::max(s.front().degree, 0)) + 1, 0);
        for (const auto& t : s)
            if (t.degree >= 0) {
                auto& slot = c[static_cast<std::size_t>(t.degree)];
                slot = F.add(slot, F.from_signed(t.residue));
            }
        nmod::trim(c);
        return c;
    };
    const nmod::Coeffs g = nmod::gcd(F, dense(A), dense(B));
    SparseModPoly out;
    for (std::size_t k = g.size(); k-- > 0;)
        if (g[k] != 0) out.push_back({static_cast<std::int32_t>(k), static_cast<std::int64_t>(g[k])});
    return out;
}

PolyQ poly_gcd_modular(PolyQ a, PolyQ b) {
    if (a.is_zero() || b.is_zero()) return poly_gcd(std::move(a), std::move(b));
    const Rational g(integer_gcd(a.content().num(), b.content().num()), mpz_class(1));
    a = a.primitive_part();
    b = b.primitive_part();
    // Euclid on the primitive parts, each carrying the content factor.
    auto fallback = [&] { return poly_gcd(times_content(a, g), times_content(b, g)); };
    for (const PolyQ* f : {&a, &b})
        for (const auto& t : f->terms())
            if (!t.coefficient.is_integer() || t.exponents.total_degree() != static_cast<std::uint32_t>(t.exponents.get(0)))
                return fallback();

    const std::vector<mpz_class> A = dense_integers(a), B = dense_integers(b);
    // Images are scaled to leading coefficient gamma, which the leading
    // coefficient of the primitive gcd divides, so their lift is an integer multiple of it.
    const mpz_class gamma = integer_gcd(A.back(), B.back());
    const double deg = static_cast<double>(std::min(A.size(), B.size()) - 1);
    const double bits = deg + log2_norm(A) + log2_norm(B) + static_cast<double>(bit_length(gamma)) + 2.0;
    // Not capped: inputs wider than any fixed cap still reach a provable bound.
    const auto bound = static_cast<std::size_t>(std::ceil(bits));

    std::vector<mpz_class> lifted;  // symmetric residues modulo M, lowest degree first
    mpz_class M;
    std::vector<mpz_class> used;
    std::int64_t D = -1;
    int skipped = 0;
    mpz_class twice, delta;
    while (skipped < kMaxSkippedPrimes) {
        const mpz_class pz = random_prime(kPrimeBits);
        const auto p = static_cast<std::uint64_t>(pz.get_ui());
        const nmod::Field F(p);
        if (std::find(used.begin(), used.end(), pz) != used.end() || F.from_mpz(A.back()) == 0 ||
            F.from_mpz(B.back()) == 0) {
            ++skipped;
            continue;
        }
        nmod::Coeffs G = nmod::gcd(F, reduce_dense(F, A), reduce_dense(F, B));
        const std::int64_t e = nmod::degree(G);
        if (e == 0) return constant_result(a, g);
        if (D >= 0 && e > D) {  // unlucky prime
            ++skipped;
            continue;
        }
        if (e < D || D < 0) {  // every earlier prime was unlucky
            D = e;
            used.clear();
            lifted.assign(static_cast<std::size_t>(D) + 1, mpz_class(0));
            M = 1;
        }
        G = nmod::scale(F, G, F.from_mpz(gamma));
        // Garner step: lift each coefficient from M to M * p.
        const std::uint64_t m_inv = F.inv(F.from_mpz(M));
        bool changed = false;
        for (std::size_t k = 0; k < lifted.size(); ++k) {
            const std::uint64_t have = F.from_mpz(lifted[k]);
            const std::uint64_t want = k < G.size() ? G[k] : 0;
            if (have == want) continue;
            const std::int64_t t = F.to_symmetric(F.mul(F.sub(want, have), m_inv));
            delta = M * mpz_from_int64(t);
            lifted[k] += delta;
            changed = true;
        }
        M *= pz;
        used.push_back(pz);
        for (auto& c : lifted) {  // back into (-M/2, M/2]
            twice = c * 2;
            if (twice > M) c -= M;
            else if (twice <= -M) c += M;
        }
        const bool reached = bit_length(M) >= bound;
        if (!reached && (changed || used.size() < 2)) continue;
        PolyQ candidate = from_dense(a, lifted).primitive_part();
        if (divides(a, candidate) && divides(b, candidate)) return times_content(candidate.monic(), g);
        if (reached) break;
    }
    return fallback();
}

PolyQ poly_gcd_auto(PolyQ a, PolyQ b) {
    if (a.is_zero()) return b.is_zero() ? a : b.monic();
    if (b.is_zero()) return a.monic();
    std::size_t widest = 0;
    for (const PolyQ* f : {&a, &b})
        for (const auto& t : f->terms())
            widest = std::max({widest, bit_length(t.coefficient.num()), bit_length(t.coefficient.den())});
    if (widest > kAutoWideBits ||
        (widest > kAutoMediumBits && (a.total_degree() > kAutoMediumDegree || b.total_degree() > kAutoMediumDegree)))
        return poly_gcd_modular(std::move(a), std::move(b));
    return poly_gcd(std::move(a), std::move(b));
}

}  // namespace orvanel
