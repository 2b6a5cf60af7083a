#include "linalg/modular_echelon.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"
#include "linalg/determinant_divisor.h"
#include "linalg/modular_matrix.h"

namespace orvanel {

using detail::CrtBasis;
using detail::IntMatrix;
using detail::ResidueSource;
using detail::SmallPrime;

namespace {

// log2 of the Euclidean norms of the rows (or columns) of b, largest first;
// zero rows are left out (a minor through one of them vanishes).
std::vector<double> echelon_log_norms(const IntMatrix& b, bool by_rows) {
    const std::size_t outer = by_rows ? b.rows() : b.cols(), inner = by_rows ? b.cols() : b.rows();
    std::vector<double> out;
    mpz_class norm;
    for (std::size_t i = 0; i < outer; ++i) {
        norm = 0;
        for (std::size_t j = 0; j < inner; ++j) {
            mpz_srcptr x = by_rows ? b.at(i, j) : b.at(j, i);
            if (mpz_sgn(x) != 0) mpz_addmul(norm.get_mpz_t(), x, x);
        }
        if (norm == 0) continue;
        long e = 0;
        const double d = mpz_get_d_2exp(&e, norm.get_mpz_t());
        out.push_back(0.5 * (static_cast<double>(e) + std::log2(d)));
    }
    std::sort(out.begin(), out.end(), std::greater<double>());
    return out;
}

// Bits of a bound on every minor of order k of the integer matrix: the product
// of its k largest row norms, or column norms, whichever is smaller.
class MinorBound {
public:
    explicit MinorBound(const IntMatrix& b) : rows_(echelon_log_norms(b, true)), cols_(echelon_log_norms(b, false)) {}
    double bits(std::size_t order) const {
        const double bound = std::min(top_sum(rows_, order), top_sum(cols_, order));
        // Rounding of the logarithms: a relative error far below this margin.
        return std::max(0.0, bound) * (1 + 1e-12) + 1;
    }

private:
    static double top_sum(const std::vector<double>& logs, std::size_t order) {
        double s = 0;
        for (std::size_t i = 0; i < std::min(order, logs.size()); ++i) s += std::max(0.0, logs[i]);
        return s;
    }
    std::vector<double> rows_, cols_;
};

// The decisions of one elimination: the pivot column of each step and the row
// exchanged into the pivot row.
struct EchelonPattern {
    std::vector<std::uint32_t> columns;
    std::vector<std::uint32_t> sources;
    bool operator==(const EchelonPattern& o) const { return columns == o.columns && sources == o.sources; }
};

// True when pattern a is nearer the elimination over Q than b: at the first
// decision where they differ, a found a non-zero entry (an earlier column or
// an earlier row) where b saw zero, and a non-zero residue is non-zero over Q.
bool nearer_to_rationals(const EchelonPattern& a, const EchelonPattern& b) {
    const std::size_t common = std::min(a.columns.size(), b.columns.size());
    for (std::size_t s = 0; s < common; ++s) {
        if (a.columns[s] != b.columns[s]) return a.columns[s] < b.columns[s];
        if (a.sources[s] != b.sources[s]) return a.sources[s] < b.sources[s];
    }
    return a.columns.size() > b.columns.size();
}

// Gaussian elimination of the m x n residue table a modulo p, the pivot being
// the first non-zero entry at or below the pivot row; pivot rows are not
// normalised. Returns the rank; records the decisions when pattern is given.
std::size_t eliminate_mod_p(std::uint32_t* a, std::size_t m, std::size_t n, const SmallPrime& prime,
                            EchelonPattern* pattern) {
    std::size_t r = 0;
    for (std::size_t c = 0; c < n && r < m; ++c) {
        std::size_t i = r;
        while (i < m && a[i * n + c] == 0) ++i;
        if (i == m) continue;
        check_wall_clock();
        // Rows at and below r are zero left of column c.
        if (i != r) std::swap_ranges(a + i * n + c, a + i * n + n, a + r * n + c);
        const std::uint32_t* pivot_row = a + r * n;
        const std::uint32_t inverse = prime.inverse(pivot_row[c]);
        for (std::size_t k = r + 1; k < m; ++k) {
            std::uint32_t* row = a + k * n;
            if (row[c] == 0) continue;
            const std::uint32_t f = prime.mul(row[c], inverse);
            detail::submul_mod(row + c + 1, pivot_row + c + 1, n - c - 1, f, prime);
            row[c] = 0;
        }
        if (pattern != nullptr) {
            pattern->columns.push_back(static_cast<std::uint32_t>(c));
            pattern->sources.push_back(static_cast<std::uint32_t>(i));
        }
        ++r;
    }
    return r;
}

// A certificate for rank B <= r, where one image has rank r with the given
// pattern: every other column is a rational combination of the pivot columns,
// solved on the pivot rows by p-adic lifting and checked on every row in
// integers. The pivot block is then invertible, so the rank is r; false when
// a solve fails or a check does not hold (the image's rank may be too low).
bool columns_depend_on_pivots(const IntMatrix& b, const EchelonPattern& pattern) {
    const std::size_t m = b.rows(), n = b.cols(), r = pattern.columns.size();
    std::vector<std::size_t> perm(m);
    for (std::size_t i = 0; i < m; ++i) perm[i] = i;
    for (std::size_t k = 0; k < r; ++k) std::swap(perm[k], perm[pattern.sources[k]]);
    IntMatrix block(r, r);
    for (std::size_t k = 0; k < r; ++k)
        for (std::size_t j = 0; j < r; ++j) mpz_set(block.at(k, j), b.at(perm[k], pattern.columns[j]));
    std::vector<char> is_pivot(n, 0);
    for (std::uint32_t c : pattern.columns) is_pivot[c] = 1;
    std::vector<std::int64_t> rhs(r);
    mpz_class acc, want;
    for (std::size_t c = 0; c < n; ++c) {
        if (is_pivot[c]) continue;
        for (std::size_t k = 0; k < r; ++k) {
            mpz_srcptr z = b.at(perm[k], c);
            if (mpz_sizeinbase(z, 2) >= 40) return false;
            rhs[k] = mpz_get_si(z);
        }
        const std::optional<detail::PadicSolution> x = detail::solve_padic(block, rhs, 40);
        if (!x) return false;
        for (std::size_t i = 0; i < m; ++i) {
            check_wall_clock();
            acc = 0;
            for (std::size_t j = 0; j < r; ++j)
                mpz_addmul(acc.get_mpz_t(), b.at(i, pattern.columns[j]), x->numerators[j].get_mpz_t());
            mpz_mul(want.get_mpz_t(), x->denominator.get_mpz_t(), b.at(i, c));
            if (acc != want) return false;
        }
    }
    return true;
}

// Images whose rank falls short of full by at most this many columns try the
// certificate before more primes.
constexpr std::size_t kCertifiedColumns = 8;

}  // namespace

std::uint64_t rank_multimodular(const Matrix& a) {
    const std::size_t m = a.rows, n = a.cols;
    const std::size_t full = std::min(m, n);
    if (full == 0) return 0;
    const detail::ScaledRows s = detail::scale_rows(a);
    const ResidueSource source(s.b);
    const MinorBound bound(s.b);
    std::vector<std::uint32_t> table(m * n);
    MemoryCharge charge;
    charge.set(table.size() * sizeof(std::uint32_t), "residues of a matrix");
    // Every prime tried so far has image rank at most best; were the rank over
    // Q larger, each would divide every minor of order best + 1.
    std::size_t best = 0;
    double bits = 0;
    for (std::size_t k = 0;; ++k) {
        check_wall_clock_now();
        const SmallPrime prime(detail::small_prime(k));
        source.reduce(prime, table.data());
        EchelonPattern pattern;
        const std::size_t rank = eliminate_mod_p(table.data(), m, n, prime, k == 0 ? &pattern : nullptr);
        best = std::max(best, rank);
        if (best == full) return best;
        if (k == 0 && rank > 0 && n - rank <= kCertifiedColumns && columns_depend_on_pivots(s.b, pattern)) return rank;
        bits += std::log2(static_cast<double>(prime.p));
        if (bits > bound.bits(best + 1)) return best;
    }
}

Matrix fraction_free_echelon(const Matrix& a) {
    const std::size_t m = a.rows, n = a.cols;
    Matrix out(m, n, Rational());
    if (m == 0 || n == 0) return out;
    const detail::ScaledRows s = detail::scale_rows(a);
    const ResidueSource source(s.b);
    const MinorBound bound(s.b);
    std::vector<std::uint32_t> table(m * n);
    // The images of the primes that agree with the best pattern so far: row r
    // holds the entries from its pivot column on.
    EchelonPattern best;
    std::vector<std::uint32_t> primes;
    std::vector<std::vector<std::uint32_t>> images;
    std::size_t image_words = 0;
    MemoryCharge charge;
    double bits = 0;
    for (std::size_t k = 0;; ++k) {
        if (!primes.empty() && bits > bound.bits(best.columns.size() + 1)) break;
        check_wall_clock_now();
        const SmallPrime prime(detail::small_prime(k));
        source.reduce(prime, table.data());
        EchelonPattern pattern;
        const std::size_t rank = eliminate_mod_p(table.data(), m, n, prime, &pattern);
        if (!primes.empty() && !(pattern == best)) {
            if (!nearer_to_rationals(pattern, best)) continue;  // this prime divides a minor
            primes.clear();
            images.clear();
            bits = 0;
        }
        if (primes.empty()) {
            best = std::move(pattern);
            image_words = 0;
            for (std::size_t r = 0; r < rank; ++r) image_words += n - best.columns[r];
        }
        // Row r of the fraction-free form: the product of the earlier pivots
        // times row r of the elimination.
        std::vector<std::uint32_t> image;
        charge.set((images.size() + 2) * image_words * sizeof(std::uint32_t) + table.size() * sizeof(std::uint32_t),
                   "residues of an echelon form");
        image.reserve(image_words);
        std::uint32_t d = 1;
        for (std::size_t r = 0; r < rank; ++r) {
            const std::uint32_t* row = table.data() + r * n;
            for (std::size_t l = best.columns[r]; l < n; ++l) image.push_back(prime.mul(row[l], d));
            d = prime.mul(d, row[best.columns[r]]);
        }
        images.push_back(std::move(image));
        primes.push_back(prime.p);
        bits += std::log2(static_cast<double>(prime.p));
    }
    // The original row of each pivot row, for the row scales.
    std::vector<std::size_t> perm(m);
    for (std::size_t i = 0; i < m; ++i) perm[i] = i;
    for (std::size_t r = 0; r < best.columns.size(); ++r) std::swap(perm[r], perm[best.sources[r]]);
    const CrtBasis crt(primes);
    std::vector<std::uint32_t> residues(primes.size());
    mpz_class value, scale = 1;
    std::size_t e = 0;
    for (std::size_t r = 0; r < best.columns.size(); ++r) {
        check_wall_clock_now();
        // The minors of the scaled rows carry the scales of their rows.
        mpz_mul(scale.get_mpz_t(), scale.get_mpz_t(), s.scales.at(0, perm[r]));
        for (std::size_t l = best.columns[r]; l < n; ++l, ++e) {
            for (std::size_t t = 0; t < primes.size(); ++t) residues[t] = images[t][e];
            crt.combine(residues.data(), value);
            if (value != 0) out.entries[r * n + l] = Rational(value, scale);
        }
    }
    return out;
}

}  // namespace orvanel
