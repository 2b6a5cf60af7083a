#include "linalg/determinant_divisor.h"

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "kernel/wall_clock.h"
#include "linalg/modular_matrix.h"

namespace orvanel::detail {

namespace {

// Entries of the matrix and of c stay below 2^kEntryBits, so a residual entry
// stays below n 2^kEntryBits (1 + 1/p) and a row times a digit vector below
// n 2^(kEntryBits + 28): both fit their words for n below 2^20.
constexpr int kEntryBits = 40;
constexpr std::size_t kMaxOrder = std::size_t{1} << 20;
constexpr int kRhsBits = 16;

// The lowest-degree residue of x modulo m in the symmetric range.
void symmetric(mpz_class& x, const mpz_class& m, const mpz_class& half) {
    mpz_mod(x.get_mpz_t(), x.get_mpz_t(), m.get_mpz_t());
    if (x > half) x -= m;
}

// u / v = x mod m with |u| < bound and 0 < v (extended Euclid stopped at the
// first remainder below bound); false when there is none of that form.
bool reconstruct(const mpz_class& x, const mpz_class& m, const mpz_class& bound, mpz_class& u, mpz_class& v) {
    mpz_class r0 = m, r1 = x, t0 = 0, t1 = 1, q, tmp;
    mpz_mod(r1.get_mpz_t(), r1.get_mpz_t(), m.get_mpz_t());
    while (r1 >= bound) {
        mpz_fdiv_qr(q.get_mpz_t(), tmp.get_mpz_t(), r0.get_mpz_t(), r1.get_mpz_t());
        r0 = std::move(r1);
        r1 = std::move(tmp);
        tmp = t0 - q * t1;
        t0 = std::move(t1);
        t1 = std::move(tmp);
    }
    if (sgn(t1) == 0) return false;
    u = sgn(t1) < 0 ? mpz_class(-r1) : r1;
    v = abs(t1);
    return true;
}

}  // namespace

std::optional<PadicSolution> solve_padic(const IntMatrix& b, const std::vector<std::int64_t>& c, int c_bits) {
    const std::size_t n = b.rows();
    if (n == 0 || n >= kMaxOrder || c.size() != n || c_bits > kEntryBits) return std::nullopt;
    std::vector<std::int64_t> a(n * n);
    for (std::size_t e = 0; e < n * n; ++e) {
        mpz_srcptr z = b.at(e / n, e % n);
        if (mpz_sizeinbase(z, 2) >= static_cast<std::size_t>(kEntryBits)) return std::nullopt;
        const auto mag = static_cast<std::int64_t>(mpz_getlimbn(z, 0));
        a[e] = mpz_sgn(z) < 0 ? -mag : mag;
    }
    // A prime for which B is invertible.
    const ResidueSource source(b);
    std::vector<std::uint32_t> table(n * n);
    std::optional<SmallPrime> prime;
    std::optional<ModularLU> lu;
    for (std::size_t k = 0; k < 3 && !lu; ++k) {
        prime.emplace(small_prime(k));
        source.reduce(*prime, table.data());
        lu.emplace(table.data(), n, *prime);
        if (lu->singular()) lu.reset();
    }
    if (!lu) return std::nullopt;
    const std::uint32_t p = prime->p;

    std::vector<std::int64_t> r = c;
    // x = N / D with |N| below H ||c|| and D below H (Cramer; H the Hadamard
    // bound); the lifting runs until p^steps exceeds 2 |N| D.
    const double h = hadamard_log2(b, false);
    const double num_bits = h + c_bits + 0.5 * std::log2(static_cast<double>(n)) + 2;
    const auto steps = static_cast<std::size_t>(std::ceil((num_bits + h + 2) / std::log2(static_cast<double>(p))));
    // digits[s * n + i]: digit s of the p-adic expansion of x_i.
    std::vector<std::uint32_t> digits(steps * n), rhs(n);
    for (std::size_t s = 0; s < steps; ++s) {
        check_wall_clock();
        for (std::size_t i = 0; i < n; ++i) {
            const std::int64_t m = r[i] % static_cast<std::int64_t>(p);
            rhs[i] = static_cast<std::uint32_t>(m < 0 ? m + p : m);
        }
        std::uint32_t* x = digits.data() + s * n;
        lu->solve(rhs.data(), x);
        // r = (r - B x) / p, exact.
        for (std::size_t i = 0; i < n; ++i) {
            __int128 acc = r[i];
            const std::int64_t* row = a.data() + i * n;
            for (std::size_t j = 0; j < n; ++j) acc -= static_cast<__int128>(row[j]) * x[j];
            r[i] = static_cast<std::int64_t>(acc / p);
        }
    }
    mpz_class modulus, half, bound;
    mpz_ui_pow_ui(modulus.get_mpz_t(), p, steps);
    half = modulus / 2;
    mpz_ui_pow_ui(bound.get_mpz_t(), 2, static_cast<unsigned long>(std::ceil(num_bits)));
    // d x_i for each i, d the common denominator so far: one reconstruction
    // for the first entry, and again only where d x_i is not yet small.
    PadicSolution out;
    mpz_class& d = out.denominator;
    d = 1;
    mpz_class u, v;
    std::vector<mpz_class>& numer = out.numerators;
    numer.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        mpz_class& xi = numer[i];
        for (std::size_t s = steps; s-- > 0;) {
            xi *= p;
            xi += digits[s * n + i];
        }
        xi *= d;
        symmetric(xi, modulus, half);
        if (abs(xi) < bound) continue;
        if (!reconstruct(xi, modulus, bound, u, v)) return std::nullopt;
        d *= v;
        xi = u;
        for (std::size_t k = 0; k < i; ++k) numer[k] *= v;
    }
    // Lowest terms, then the proof: B N = d c.
    mpz_class g = d;
    for (const auto& x : numer) mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), x.get_mpz_t());
    if (g != 1) {
        d /= g;
        for (auto& x : numer) mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), g.get_mpz_t());
    }
    mpz_class acc, want;
    for (std::size_t i = 0; i < n; ++i) {
        check_wall_clock();
        acc = 0;
        for (std::size_t j = 0; j < n; ++j) mpz_addmul(acc.get_mpz_t(), b.at(i, j), numer[j].get_mpz_t());
        want = d * static_cast<long>(c[i]);
        if (acc != want) return std::nullopt;
    }
    return out;
}

std::optional<mpz_class> determinant_divisor(const IntMatrix& b, std::uint64_t seed) {
    const std::size_t n = b.rows();
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<std::int64_t> entry(-(std::int64_t{1} << kRhsBits), std::int64_t{1} << kRhsBits);
    std::vector<std::int64_t> c(n);
    for (auto& v : c) v = entry(rng);
    std::optional<PadicSolution> x = solve_padic(b, c, kRhsBits);
    if (!x) return std::nullopt;
    return std::move(x->denominator);
}

}  // namespace orvanel::detail
