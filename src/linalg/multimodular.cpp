#include "linalg/multimodular.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "linalg/determinant_divisor.h"
#include "linalg/modular_inverse.h"
#include "linalg/modular_matrix.h"

namespace orvanel {

using detail::CrtBasis;
using detail::IntMatrix;
using detail::ModularLU;
using detail::ResidueSource;
using detail::SmallPrime;

namespace {

mpz_class product_of_scales(const IntMatrix& scales) {
    mpz_class d = 1;
    for (std::size_t i = 0; i < scales.cols(); ++i) mpz_mul(d.get_mpz_t(), d.get_mpz_t(), scales.at(0, i));
    return d;
}

// Primes, from the largest below 2^28 down, whose product exceeds 2^bits.
// Primes for which skip(k) holds are passed over.
template <class Skip>
std::vector<std::uint32_t> primes_for(double bits, Skip skip) {
    std::vector<std::uint32_t> out;
    double have = 0;
    for (std::size_t k = 0; have <= bits + 1; ++k) {
        if (skip(k)) continue;
        const std::uint32_t p = detail::small_prime(k);
        out.push_back(p);
        have += std::log2(static_cast<double>(p));
    }
    return out;
}

// det B for an integer matrix B by determinants modulo primes and Chinese
// remaindering. Large matrices first look for a divisor d of det B; then only
// e = det B / d is remaindered, with |e| below the Hadamard bound over |d|,
// from primes not dividing d.
mpz_class integer_determinant(const IntMatrix& b) {
    const std::size_t n = b.rows();
    const ResidueSource source(b);
    std::optional<mpz_class> divisor;
    if (n >= detail::kDeterminantDivisorMinDimension) divisor = detail::determinant_divisor(b, 0x9e3779b97f4a7c15ULL ^ n);
    const mpz_class d = divisor.value_or(mpz_class(1));
    const double bits = detail::hadamard_log2(b, false) + 1 - (d == 1 ? 0.0 : static_cast<double>(mpz_sizeinbase(d.get_mpz_t(), 2) - 1));
    const std::vector<std::uint32_t> primes = primes_for(std::max(bits, 1.0), [&](std::size_t k) {
        return d != 1 && mpz_divisible_ui_p(d.get_mpz_t(), detail::small_prime(k)) != 0;
    });
    std::vector<std::uint32_t> table(n * n), residues;
    residues.reserve(primes.size());
    for (std::uint32_t p : primes) {
        check_wall_clock_now();
        const SmallPrime prime(p);
        source.reduce(prime, table.data());
        std::uint32_t r = ModularLU(table.data(), n, prime).determinant();
        if (d != 1) r = prime.mul(r, prime.inverse(static_cast<std::uint32_t>(mpz_fdiv_ui(d.get_mpz_t(), p))));
        residues.push_back(r);
    }
    mpz_class det;
    CrtBasis(primes).combine(residues.data(), det);
    return det * d;
}

// adj(B) c for an integer matrix B with det B != 0 and integer columns c (n x k,
// given as an IntMatrix): column j of the result is det B * B^-1 c_j, each entry
// bounded by 2^bound_bits. Primes dividing det B are passed over.
IntMatrix adjugate_times(const IntMatrix& b, const mpz_class& det, const IntMatrix& c, double bound_bits) {
    const std::size_t n = b.rows(), k = c.cols();
    const ResidueSource source(b), rhs(c);
    const std::vector<std::uint32_t> primes = primes_for(bound_bits + 1, [&](std::size_t i) {
        return mpz_divisible_ui_p(det.get_mpz_t(), detail::small_prime(i)) != 0;
    });
    const std::size_t count = primes.size();
    // residues[(i * k + j) * count + t]: entry (i, j) modulo prime t.
    std::vector<std::uint32_t> residues(n * k * count), table(n * n), rhs_table(n * k), column(n), x(n);
    for (std::size_t t = 0; t < count; ++t) {
        check_wall_clock_now();
        const SmallPrime prime(primes[t]);
        source.reduce(prime, table.data());
        rhs.reduce(prime, rhs_table.data());
        const ModularLU lu(table.data(), n, prime);
        const std::uint32_t d = static_cast<std::uint32_t>(mpz_fdiv_ui(det.get_mpz_t(), prime.p));
        for (std::size_t j = 0; j < k; ++j) {
            for (std::size_t i = 0; i < n; ++i) column[i] = rhs_table[i * k + j];
            lu.solve(column.data(), x.data());
            for (std::size_t i = 0; i < n; ++i) residues[(i * k + j) * count + t] = prime.mul(x[i], d);
        }
    }
    const CrtBasis crt(primes);
    IntMatrix out(n, k);
    mpz_class v;
    for (std::size_t e = 0; e < n * k; ++e) {
        if (e % 16 == 0) check_wall_clock_now();
        crt.combine(residues.data() + e * count, v);
        mpz_swap(out.at(e / k, e % k), v.get_mpz_t());
    }
    return out;
}

}  // namespace

Rational determinant_multimodular(const Matrix& a) {
    const detail::ScaledRows s = detail::scale_rows(a);
    return Rational(integer_determinant(s.b), product_of_scales(s.scales));
}

Matrix inverse_multimodular(const Matrix& a) {
    const std::size_t n = a.rows;
    const detail::ScaledRows s = detail::scale_rows(a);
    const mpz_class det = integer_determinant(s.b);
    if (det == 0) throw Error(kErrDomain, "singular matrix");
    // A^-1 = B^-1 D: column j of adj B times K_j, over det B.
    IntMatrix adj = detail::adjugate_by_images(s.b, det, detail::hadamard_log2(s.b, true));
    Matrix inv;
    inv.rows = inv.cols = n;
    inv.entries.reserve(n * n);
    mpz_class num;
    for (std::size_t i = 0; i < n; ++i) {
        check_wall_clock();
        for (std::size_t j = 0; j < n; ++j) {
            mpz_mul(num.get_mpz_t(), adj.at(i, j), s.scales.at(0, j));
            inv.entries.emplace_back(num, det);
            // The entry's digits now live in the inverse: give back the adjugate's.
            mpz_clear(adj.at(i, j));
            mpz_init(adj.at(i, j));
        }
    }
    return inv;
}

std::optional<std::vector<Rational>> solve_unique_multimodular(const Matrix& a, const std::vector<Rational>& b) {
    const std::size_t n = a.rows;
    // [A | b] scaled row by row: B x = c with integer B and c.
    Matrix aug(n, n + 1, Rational());
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) aug.entries[i * (n + 1) + j] = a.entries[i * n + j];
        aug.entries[i * (n + 1) + n] = b[i];
    }
    const detail::ScaledRows s = detail::scale_rows(aug);
    IntMatrix square(n, n), c(n, 1);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) mpz_set(square.at(i, j), s.b.at(i, j));
        mpz_set(c.at(i, 0), s.b.at(i, n));
    }
    const mpz_class det = integer_determinant(square);
    if (det == 0) return std::nullopt;
    // Cramer: x_i = det(B with column i replaced by c) / det B; every such
    // matrix's rows are bounded by the rows of [B | c].
    const IntMatrix numerators = adjugate_times(square, det, c, detail::hadamard_log2(s.b, false));
    std::vector<Rational> x;
    x.reserve(n);
    for (std::size_t i = 0; i < n; ++i) x.emplace_back(mpz_class(numerators.at(i, 0)), det);
    return x;
}

std::optional<std::uint64_t> full_rank_modular(const Matrix& a) {
    const std::size_t m = a.rows, n = a.cols;
    const std::uint64_t full = std::min(m, n);
    if (full == 0) return 0;
    const detail::ScaledRows s = detail::scale_rows(a);
    const ResidueSource source(s.b);
    std::vector<std::uint32_t> table(m * n);
    for (std::size_t k = 0; k < 3; ++k) {
        const SmallPrime prime(detail::small_prime(k));
        source.reduce(prime, table.data());
        if (detail::rank_mod_p(table, m, n, prime) == full) return full;
    }
    return std::nullopt;
}

}  // namespace orvanel
