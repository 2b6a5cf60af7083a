/*
 * Exact integer results are rebuilt here from arithmetic modulo primes just under 2^28. Callers
 * draw primes from small_prime, reduce an integer matrix with ResidueSource, run elimination or LU
 * on the residue table, and hand one residue per prime to CrtBasis. hadamard_log2 says how many
 * bits the primes' product must cover for the rebuilt value to be exact. Residues passed between
 * the routines must lie in [0, p), because the dot products and the one-step corrections rely on
 * that range. The prime list is the only state shared between threads, and a mutex guards it.
 */
#include "linalg/modular_matrix.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "kernel/int_util.h"

namespace orvanel::detail {

// For an odd prime, p does not divide 2^64, so this quotient equals floor(2^64 / p).
SmallPrime::SmallPrime(std::uint32_t prime) : p(prime), reciprocal(~std::uint64_t{0} / prime) {}

// Each remainder stays congruent to its coefficient times a modulo p, so when the remainder
// reaches 1 its coefficient is the inverse. For p = 7 and a = 3 the loop ends with t0 = -2, which
// is returned as 5, and 3 * 5 = 15 = 1 mod 7.
std::uint32_t SmallPrime::inverse(std::uint32_t a) const {
    // Extended Euclid on (p, a), tracking the coefficient of a.
    std::int64_t r0 = p, r1 = a, t0 = 0, t1 = 1;
    while (r1 != 0) {
        const std::int64_t q = r0 / r1;
        std::int64_t t = r0 - q * r1;
        r0 = r1;
        r1 = t;
        t = t0 - q * t1;
        t0 = t1;
        t1 = t;
    }
    return static_cast<std::uint32_t>(t0 < 0 ? t0 + p : t0);
}

namespace {

// Trial division comes first so that the bases 2, 3, 5 and 7 are coprime to n and smaller than it
// when the strong tests run.
bool is_prime_u32(std::uint32_t n) {
    if (n < 2) return false;
    for (std::uint32_t q : {2u, 3u, 5u, 7u})
        if (n % q == 0) return n == q;
    // Strong tests to bases 2, 3, 5, 7 decide every n below 3.2 * 10^9.
    std::uint32_t d = n - 1;
    int s = 0;
    while ((d & 1) == 0) {
        d >>= 1;
        ++s;
    }
    // With n - 1 = d * 2^s, a prime n gives a^d = 1 or reaches n - 1 within s - 1 squarings; a
    // base that does neither proves n composite. The square of x fits in 64 bits because x is
    // below 2^32.
    for (std::uint64_t a : {2u, 3u, 5u, 7u}) {
        std::uint64_t x = pow_mod_u64(a, d, n);
        if (x == 1 || x == n - 1) continue;
        bool witness = true;
        for (int i = 1; i < s && witness; ++i) {
            x = x * x % n;
            if (x == n - 1) witness = false;
        }
        if (witness) return false;
    }
    return true;
}

// Sum of a[t] * b[t] for t < len, reduced modulo p. Chunks of 256 products
// below 2^56 each sum in 64 bits; the chunk loop vectorises.
__attribute__((target_clones("avx512f", "avx2", "default"), optimize("O3"))) std::uint64_t dot_chunks(const std::uint32_t* a,
                                                                           const std::uint32_t* b, std::size_t len,
                                                                           const SmallPrime& prime) {
    std::uint64_t total = 0;
    for (std::size_t start = 0; start < len; start += 256) {
        const std::size_t end = std::min(len, start + 256);
        std::uint64_t s = 0;
        for (std::size_t t = start; t < end; ++t) s += std::uint64_t{a[t]} * b[t];
        // Each chunk adds a residue below 2^28, so the total cannot realistically overflow, but it
        // may exceed p. Callers therefore reduce the returned value once more.
        total += prime.reduce(s);
    }
    return total;
}

// out[k] = rows[k * stride ..] . vec over len entries, reduced modulo p, for k < count.
__attribute__((target_clones("avx512f", "avx2", "default"), optimize("O3"))) void dots_mod(
    const std::uint32_t* rows, std::size_t stride, std::size_t count, const std::uint32_t* vec, std::size_t len,
    const SmallPrime& prime, std::uint32_t* out) {
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t* a = rows + k * stride;
        // Up to 256 products fit in one 64-bit sum, so short rows need a single reduction instead
        // of one per chunk and another for the total.
        if (len <= 256) {
            std::uint64_t s = 0;
            for (std::size_t t = 0; t < len; ++t) s += std::uint64_t{a[t]} * vec[t];
            out[k] = prime.reduce(s);
            continue;
        }
        std::uint64_t total = 0;
        for (std::size_t start = 0; start < len; start += 256) {
            const std::size_t end = std::min(len, start + 256);
            std::uint64_t s = 0;
            for (std::size_t t = start; t < end; ++t) s += std::uint64_t{a[t]} * vec[t];
            total += prime.reduce(s);
        }
        out[k] = prime.reduce(total);
    }
}

// (c - d) mod p for c, d in [0, p).
inline std::uint32_t sub_mod(std::uint32_t c, std::uint32_t d, std::uint32_t p) { return d <= c ? c - d : c + p - d; }

// (c - sum a[t] b[t]) mod p for c in [0, p).
std::uint32_t minus_dot(std::uint32_t c, const std::uint32_t* a, const std::uint32_t* b, std::size_t len,
                        const SmallPrime& prime) {
    if (len == 0) return c;
    const std::uint32_t d = prime.reduce(dot_chunks(a, b, len, prime));
    return d <= c ? c - d : c + prime.p - d;
}

}  // namespace

std::uint32_t dot_mod(const std::uint32_t* a, const std::uint32_t* b, std::size_t len, const SmallPrime& prime) {
    return len == 0 ? 0 : prime.reduce(dot_chunks(a, b, len, prime));
}

__attribute__((target_clones("avx512f", "avx2", "default"), optimize("O3"))) void submul_mod(std::uint32_t* row,
                                                                                    const std::uint32_t* src,
                                                                                    std::size_t len, std::uint32_t f,
                                                                                    const SmallPrime& prime) {
    // q = floor(src f' / 2^32) with f' = floor(f 2^32 / p) is floor(src f / p) or
    // one less, so src f - q p lies in [0, 2p) and is computed modulo 2^32.
    const std::uint32_t p = prime.p;
    // f < p keeps this quotient below 2^32. For p = 7, f = 3 and src = 5, fp is 1840700269, q is 2
    // and r is 15 - 14 = 1.
    const auto fp = static_cast<std::uint32_t>((std::uint64_t{f} << 32) / p);
    for (std::size_t t = 0; t < len; ++t) {
        const std::uint32_t b = src[t];
        const auto q = static_cast<std::uint32_t>((std::uint64_t{b} * fp) >> 32);
        // Both products may wrap, but their true difference is below 2p < 2^29, so the low 32 bits
        // hold it exactly.
        std::uint32_t r = b * f - q * p;
        r = r >= p ? r - p : r;
        const std::uint32_t a = row[t];
        row[t] = a >= r ? a - r : a - r + p;
    }
}

std::uint32_t small_prime(std::size_t k) {
    static std::mutex lock;
    static std::vector<std::uint32_t> primes;
    // The lock covers the search and the final read, since another thread's push_back could
    // reallocate the list. The prime is returned by value for the same reason.
    std::lock_guard<std::mutex> guard(lock);
    // The search starts at an odd number and moves in steps of two, so it meets odd candidates
    // only; a later call resumes just below the last prime found.
    std::uint32_t candidate = primes.empty() ? (std::uint32_t{1} << 28) - 1 : primes.back() - 2;
    while (primes.size() <= k) {
        while (!is_prime_u32(candidate)) candidate -= 2;
        primes.push_back(candidate);
        candidate -= 2;
    }
    return primes[k];
}

// Step i computes column i of L, then row i of U. U is stored both by rows and by columns so that
// each dot product reads contiguous memory. The object keeps a reference to prime, which must
// outlive it, but not to a. For [[0, 1], [2, 3]] modulo 7 the rows swap, the pivots are 2 and 1,
// and det_ goes 1, 6, 5, which is -2 mod 7.
ModularLU::ModularLU(const std::uint32_t* a, std::size_t n, const SmallPrime& prime)
    : n_(n),
      prime_(prime),
      lower_(n * n, 0),
      upper_(n * n, 0),
      upper_t_(n * n, 0),
      inverse_diagonal_(n, 0),
      perm_(n),
      det_(1 % prime.p) {
    const std::uint32_t p = prime.p;
    for (std::size_t i = 0; i < n; ++i) perm_[i] = i;
    std::vector<std::uint32_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Column i of the remaining rows: v_r = a(r, i) - L(r, <i) . U(<i, i).
        const std::uint32_t* ucol = upper_t_.data() + i * n;
        // The value n means that no pivot has been found yet.
        std::size_t pivot = n;
        if (i > 0) dots_mod(lower_.data() + i * n, n, n - i, ucol, i, prime, v.data() + i);
        for (std::size_t r = i; r < n; ++r) {
            v[r] = i > 0 ? sub_mod(a[perm_[r] * n + i], v[r], p) : a[perm_[r] * n + i];
            if (pivot == n && v[r] != 0) pivot = r;
        }
        if (pivot == n) {
            // The factors stay incomplete from here on, so solve must not be called; det_ = 0 is
            // what makes singular() report this.
            det_ = 0;
            return;
        }
        if (pivot != i) {
            std::swap(perm_[i], perm_[pivot]);
            std::swap(v[i], v[pivot]);
            // Only the first i columns of L are filled at this point, so swapping those is enough.
            // The input table is never moved; perm_ redirects reads of it.
            std::swap_ranges(lower_.data() + i * n, lower_.data() + i * n + i, lower_.data() + pivot * n);
            det_ = det_ == 0 ? 0 : p - det_;
        }
        const std::uint32_t u = v[i];
        det_ = prime.mul(det_, u);
        const std::uint32_t inv = prime.inverse(u);
        inverse_diagonal_[i] = inv;
        upper_[i * n + i] = u;
        upper_t_[i * n + i] = u;
        for (std::size_t r = i + 1; r < n; ++r) lower_[r * n + i] = prime.mul(v[r], inv);
        // Row i of U right of the diagonal.
        const std::uint32_t* lrow = lower_.data() + i * n;
        const std::uint32_t* arow = a + perm_[i] * n;
        std::uint32_t* urow = upper_.data() + i * n;
        // The dot products land in urow as scratch, and the loop below replaces each with the
        // finished entry of U.
        if (i > 0) dots_mod(upper_t_.data() + (i + 1) * n, n, n - i - 1, lrow, i, prime, urow + i + 1);
        for (std::size_t j = i + 1; j < n; ++j) {
            const std::uint32_t x = i > 0 ? sub_mod(arow[j], urow[j], p) : arow[j];
            urow[j] = x;
            upper_t_[j * n + i] = x;
        }
    }
}

// Forward substitution through L, whose unit diagonal needs no division, gives y from the permuted
// b. Back substitution then fills x from the last entry up, reading the entries already found. b
// is fully consumed before x is written.
void ModularLU::solve(const std::uint32_t* b, std::uint32_t* x) const {
    const std::size_t n = n_;
    std::vector<std::uint32_t> y(n);
    for (std::size_t i = 0; i < n; ++i) y[i] = minus_dot(b[perm_[i]], lower_.data() + i * n, y.data(), i, prime_);
    for (std::size_t i = n; i-- > 0;) {
        const std::uint32_t s = minus_dot(y[i], upper_.data() + i * n + i + 1, x + i + 1, n - i - 1, prime_);
        x[i] = prime_.mul(s, inverse_diagonal_[i]);
    }
}

// Row echelon elimination: rank is both the number of pivots found and the row where the next
// pivot goes. A column without a pivot advances c alone.
std::size_t rank_mod_p(std::vector<std::uint32_t>& a, std::size_t m, std::size_t n, const SmallPrime& prime) {
    const std::uint32_t p = prime.p;
    std::size_t rank = 0;
    for (std::size_t c = 0; c < n && rank < m; ++c) {
        std::size_t r = rank;
        while (r < m && a[r * n + c] == 0) ++r;
        if (r == m) continue;
        if (r != rank) std::swap_ranges(a.begin() + r * n, a.begin() + r * n + n, a.begin() + rank * n);
        const std::uint32_t* prow = a.data() + rank * n;
        const std::uint32_t inv = prime.inverse(prow[c]);
        for (std::size_t i = rank + 1; i < m; ++i) {
            std::uint32_t* row = a.data() + i * n;
            if (row[c] == 0) continue;
            // Adding p minus the multiplier replaces a subtraction, so the sum stays non-negative
            // and below 2^57. Modulo 7 with pivot 2 and entry 3, the multiplier is 5, f is 2, and
            // 3 + 2 * 2 = 7 reduces to 0.
            const std::uint64_t f = p - prime.mul(row[c], inv);
            for (std::size_t j = c; j < n; ++j) row[j] = prime.reduce(row[j] + f * prow[j]);
        }
        ++rank;
    }
    return rank;
}

// The largest entry decides the path for the whole matrix, as one entry above a limit rules out
// that representation for all. The matrix is held by reference and must outlive this object.
ResidueSource::ResidueSource(const IntMatrix& a) : a_(a) {
    const std::size_t count = a.rows() * a.cols();
    for (std::size_t k = 0; k < count && small_; ++k) {
        const std::size_t bits = mpz_sizeinbase(a_.at(k / a.cols(), k % a.cols()), 2);
        if (bits > 62) small_ = false;
        if (bits > 52) doubles_ = false;
    }
    doubles_ = doubles_ && small_;
    if (!small_) return;
    words_.resize(count);
    for (std::size_t k = 0; k < count; ++k) words_[k] = mpz_get_si(a_.at(k / a.cols(), k % a.cols()));
    if (!doubles_) return;
    values_.resize(count);
    for (std::size_t k = 0; k < count; ++k) values_[k] = static_cast<double>(words_[k]);
}

namespace {

// out[k] = w[k] mod p for |w[k]| < 2^52 held exactly in doubles: the quotient
// estimate is off by at most one, and w - q p is exact.
__attribute__((target_clones("avx512f", "avx2", "default"), optimize("O3"))) void reduce_doubles(
    const double* w, std::size_t count, std::uint32_t p, std::uint32_t* out) {
    const double pd = static_cast<double>(p), inv = 1.0 / pd;
    const auto ip = static_cast<std::int32_t>(p);
    for (std::size_t k = 0; k < count; ++k) {
        const double q = __builtin_floor(w[k] * inv);
        auto r = static_cast<std::int32_t>(w[k] - q * pd);
        // Rounding in the quotient can leave r just below 0 or equal to p, and these two steps
        // bring it back into [0, p).
        r += r < 0 ? ip : 0;
        r -= r >= ip ? ip : 0;
        out[k] = static_cast<std::uint32_t>(r);
    }
}

}  // namespace

void ResidueSource::reduce(const SmallPrime& prime, std::uint32_t* out) const {
    const std::size_t count = a_.rows() * a_.cols();
    if (doubles_) {
        reduce_doubles(values_.data(), count, prime.p, out);
        return;
    }
    if (small_) {
        for (std::size_t k = 0; k < count; ++k) {
            const std::int64_t w = words_[k];
            // The magnitude is reduced in unsigned arithmetic and then negated. For w = -10 and p
            // = 7, 10 reduces to 3 and the result is 4; a zero residue must stay 0 rather than
            // become p.
            const std::uint32_t r = prime.reduce(w < 0 ? 0 - static_cast<std::uint64_t>(w) : static_cast<std::uint64_t>(w));
            out[k] = (w < 0 && r != 0) ? prime.p - r : r;
        }
        return;
    }
    // The floor division of GMP yields a non-negative remainder for negative entries too, which
    // matches the other two paths.
    for (std::size_t k = 0; k < count; ++k)
        out[k] = static_cast<std::uint32_t>(mpz_fdiv_ui(a_.at(k / a_.cols(), k % a_.cols()), prime.p));
}

// The primes must be distinct, or a cofactor would have no inverse. Each stored cofactor is 1
// modulo its own prime and 0 modulo the others: for 5 and 7 they are 21 and 15.
CrtBasis::CrtBasis(std::vector<std::uint32_t> primes) : primes_(std::move(primes)), cofactors_(primes_.size()) {
    modulus_ = 1;
    for (std::uint32_t p : primes_) mpz_mul_ui(modulus_.get_mpz_t(), modulus_.get_mpz_t(), p);
    mpz_fdiv_q_2exp(half_.get_mpz_t(), modulus_.get_mpz_t(), 1);
    for (std::size_t i = 0; i < primes_.size(); ++i) {
        const std::uint32_t p = primes_[i];
        mpz_class& c = cofactors_[i];
        mpz_divexact_ui(c.get_mpz_t(), modulus_.get_mpz_t(), p);
        const std::uint32_t r = static_cast<std::uint32_t>(mpz_fdiv_ui(c.get_mpz_t(), p));
        // By Fermat's little theorem r^(p-2) is the inverse of r modulo the prime p.
        mpz_mul_ui(c.get_mpz_t(), c.get_mpz_t(), static_cast<unsigned long>(pow_mod_u64(r, p - 2, p)));
    }
}

// The weighted sum is reduced once at the end, then values above M/2 are shifted down to recover
// negative numbers. For primes 5 and 7 with residues 2 and 4, 42 + 60 = 102 becomes 32, which
// exceeds 17 and gives -3.
void CrtBasis::combine(const std::uint32_t* residues, mpz_class& x) const {
    x = 0;
    for (std::size_t i = 0; i < primes_.size(); ++i)
        if (residues[i]) mpz_addmul_ui(x.get_mpz_t(), cofactors_[i].get_mpz_t(), residues[i]);
    mpz_mod(x.get_mpz_t(), x.get_mpz_t(), modulus_.get_mpz_t());
    if (x > half_) x -= modulus_;
}

namespace {

// log2 of a non-negative integer (-infinity for 0), from its leading bits.
double log2_of(mpz_srcptr z) {
    if (mpz_sgn(z) == 0) return -INFINITY;
    long e = 0;
    // Splitting off the exponent keeps d in [0.5, 1), so integers beyond the range of a double
    // still work: 8 is 0.5 * 2^4, giving 4 - 1 = 3.
    const double d = mpz_get_d_2exp(&e, z);
    return static_cast<double>(e) + std::log2(d);
}

}  // namespace

double hadamard_log2(const IntMatrix& a, bool skip_smallest) {
    const std::size_t m = a.rows(), n = a.cols();
    mpz_class norm;
    // Sums the log2 of the row or column norms; the factor 0.5 stands for the square root of the
    // squared norm. Rows (3, 4) and (0, 2) give 5 * 2 = 10, the columns about 13.4, so the row
    // product is used, and the determinant 6 lies below it.
    const auto product = [&](bool by_rows) {
        const std::size_t outer = by_rows ? m : n, inner = by_rows ? n : m;
        double sum = 0, smallest = INFINITY;
        for (std::size_t i = 0; i < outer; ++i) {
            norm = 0;
            for (std::size_t j = 0; j < inner; ++j) {
                mpz_srcptr x = by_rows ? a.at(i, j) : a.at(j, i);
                mpz_addmul(norm.get_mpz_t(), x, x);
            }
            const double l = 0.5 * log2_of(norm.get_mpz_t());
            sum += l;
            smallest = std::min(smallest, l);
        }
        // A zero row makes smallest -infinity, and subtracting that would turn the sum into NaN.
        // Skipping it leaves the sum at -infinity, which the finiteness test below catches.
        if (skip_smallest && outer > 0 && std::isfinite(smallest)) sum -= smallest;
        return sum;
    };
    double bound = product(true);
    if (m == n) bound = std::min(bound, product(false));
    if (!std::isfinite(bound)) return 0;  // a zero row or column: every full minor vanishes
    // Rounding of the logarithms: a relative error far below this margin.
    return std::max(0.0, bound) * (1 + 1e-12) + 1;
}

}  // namespace orvanel::detail
