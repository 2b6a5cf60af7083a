/*
 * Computes Fourier coefficients of modular forms in exact integers, and the genus, cusp and
 * elliptic-point counts from which dimensions of spaces of forms follow. Divisor sums come from
 * sieves that add a power of d to each multiple of d. Tau values are computed in 128-bit integers,
 * kept in one mutex-guarded table shared by all threads, and turned into mpz_class on the way out.
 * Arguments past the table are factored and rebuilt from tau at their primes. The level invariants
 * are products over the prime factors of N, and the dimension formulas use nothing else about N.
 */
#include "numtheory/modular_forms.h"

#include <cmath>
#include <mutex>

#include "factor/factor_integer.h"
#include "kernel/error.h"
#include "kernel/int_util.h"
#include "kernel/wall_clock.h"
#include "numtheory/arithmetic_functions.h"
#include "numtheory/dirichlet_characters.h"

namespace orvanel {
namespace {

using i128 = __int128;

// Here n is the highest exponent, so 100000 itself passes and gives vectors of 100001 entries.
// Callers run this before allocating.
void check_length(std::uint64_t n) {
    if (n > kMaxSeriesLength)
        throw Error(kErrLimit, "q-series longer than " + std::to_string(kMaxSeriesLength) + " terms");
}

mpz_class from_i128(i128 v) {
    const bool neg = v < 0;
    // Adding 1 before negating keeps the most negative value from overflowing: -5 becomes -4, then
    // 4, then 5.
    unsigned __int128 u = neg ? static_cast<unsigned __int128>(-(v + 1)) + 1 : static_cast<unsigned __int128>(v);
    mpz_class r = mpz_from_uint64(static_cast<std::uint64_t>(u >> 64));
    r <<= 64;
    r += mpz_from_uint64(static_cast<std::uint64_t>(u));
    return neg ? mpz_class(-r) : r;
}

// c * sigma_k(i) for i = 1..n by a sieve over the divisors, coefficient 0 = 1.
std::vector<mpz_class> eisenstein_series(std::uint64_t n, unsigned k, long c) {
    check_length(n);
    std::vector<mpz_class> s(n + 1, 0);
    mpz_class dk;
    for (std::uint64_t d = 1; d <= n; ++d) {
        check_wall_clock();
        dk = mpz_from_uint64(d);
        mpz_pow_ui(dk.get_mpz_t(), dk.get_mpz_t(), k);
        for (std::uint64_t j = d; j <= n; j += d) s[j] += dk;
    }
    // The sieve leaves plain divisor sums, so c is applied once per coefficient; entry 0 is not
    // touched by the sieve and gets its constant term afterwards.
    for (std::uint64_t i = 1; i <= n; ++i) s[i] *= c;
    s[0] = 1;
    return s;
}

struct TauTable {
    std::mutex lock;
    std::vector<i128> values;  // tau(0..size-1)
};

TauTable& tau_table() {
    static TauTable table;
    return table;
}

// tau(0..n) from q * (eta^3)^8: seven products of a dense series with the
// sparse eta^3 (its non-zero terms sit at the triangular numbers). |tau(i)|
// and every partial sum stay far below 2^127 for i <= kMaxSeriesLength.
std::vector<i128> tau_series(std::uint64_t n) {
    std::vector<std::pair<std::uint64_t, i128>> eta3;
    // The bound keeps each exponent below n, which makes the write a[e] below valid; for n = 0 the
    // list stays empty.
    for (std::uint64_t k = 0; k * (k + 1) / 2 < n; ++k)
        eta3.emplace_back(k * (k + 1) / 2, (k & 1 ? -1 : 1) * static_cast<i128>(2 * k + 1));
    const std::uint64_t len = n;  // coefficients of q^0..q^(n-1) of eta^24
    std::vector<i128> a(len, 0), b(len);
    for (const auto& [e, c] : eta3) a[e] = c;
    // Starting from eta^3, seven more factors give its eighth power. For n = 3 the series 1 - 3q
    // becomes 1 - 24q + 252q^2, that is tau(1), tau(2), tau(3).
    for (int round = 0; round < 7; ++round) {
        std::fill(b.begin(), b.end(), 0);
        for (std::uint64_t i = 0; i < len; ++i) {
            if ((i & 1023) == 0) check_wall_clock();
            const i128 ai = a[i];
            if (ai == 0) continue;
            for (const auto& [e, c] : eta3) {
                // Exponents in eta3 ascend, so all later terms would also land past the end.
                if (i + e >= len) break;
                b[i + e] += ai * c;
            }
        }
        a.swap(b);
    }
    std::vector<i128> tau(n + 1, 0);
    // The leading factor q of Delta shifts the coefficients by one place, leaving tau(0) = 0.
    for (std::uint64_t i = 1; i <= n; ++i) tau[i] = a[i - 1];
    return tau;
}

// tau(i) for i <= n from the shared table, grown (at least doubled) under the lock.
void ensure_tau(std::uint64_t n, std::vector<i128>& out_copy, std::uint64_t first, std::uint64_t last) {
    TauTable& t = tau_table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Requires first <= last <= n, with n already checked against the limit. An empty table first
    // gets 17 entries; asking then for n = 17 grows it to 35. An exception in tau_series leaves
    // the old table in place.
    if (t.values.size() <= n) {
        std::uint64_t want = std::max<std::uint64_t>(n, std::min<std::uint64_t>(2 * t.values.size(), kMaxSeriesLength));
        t.values = tau_series(std::max<std::uint64_t>(want, 16));
    }
    // The range is copied while the lock is held, because a later growth replaces the vector and
    // would invalidate references into it.
    out_copy.assign(t.values.begin() + static_cast<std::ptrdiff_t>(first),
                    t.values.begin() + static_cast<std::ptrdiff_t>(last + 1));
}

i128 tau_small(std::uint64_t n) {
    std::vector<i128> v;
    ensure_tau(n, v, n, n);
    return v[0];
}

}  // namespace

std::vector<mpz_class> eisenstein_e4_series(std::uint64_t n) { return eisenstein_series(n, 3, 240); }

std::vector<mpz_class> eisenstein_e6_series(std::uint64_t n) { return eisenstein_series(n, 5, -504); }

mpz_class ramanujan_tau(const mpz_class& n) {
    if (sgn(n) < 0) throw Error(kErrInvalidArgument, "ramanujan_tau: n must be non-negative");
    if (sgn(n) == 0) return 0;
    if (cmp(n, kMaxSeriesLength) <= 0) return from_i128(tau_small(n.get_ui()));
    // The size is tested before factoring, so oversized input fails early.
    if (mpz_sizeinbase(n.get_mpz_t(), 2) > kMaxTauArgumentBits)
        throw Error(kErrLimit, "ramanujan_tau: n above 2^" + std::to_string(kMaxTauArgumentBits));
    mpz_class result = 1;
    for (const IntegerFactor& f : factor_integer(n)) {
        if (cmp(f.prime, kMaxSeriesLength) > 0)
            throw Error(kErrLimit, "ramanujan_tau: prime factor above " + std::to_string(kMaxSeriesLength));
        const mpz_class tp = from_i128(tau_small(f.prime.get_ui()));
        mpz_class p11;
        mpz_pow_ui(p11.get_mpz_t(), f.prime.get_mpz_t(), 11);
        mpz_class prev = 1, cur = tp;  // tau(p^0), tau(p^1)
        // Each pass moves (prev, cur) one power up; exponent 1 skips the loop. For p = 2 the first
        // pass gives (-24)(-24) - 2048 = -1472 = tau(4).
        for (int e = 1; e < f.exponent; ++e) {
            mpz_class next = tp * cur - p11 * prev;
            prev.swap(cur);
            cur.swap(next);
        }
        result *= cur;
    }
    return result;
}

std::vector<mpz_class> ramanujan_tau_series(std::uint64_t n) {
    check_length(n);
    if (n == 0) return {};
    std::vector<i128> v;
    ensure_tau(n, v, 1, n);
    std::vector<mpz_class> out;
    out.reserve(n);
    for (i128 t : v) out.push_back(from_i128(t));
    return out;
}

std::vector<mpz_class> ramanujan_tau_series_uncached(std::uint64_t n) {
    check_length(n);
    std::vector<mpz_class> out;
    out.reserve(n + 1);
    // For n = 0 the series is built to 1 and the resize below trims it to tau(0).
    for (i128 t : tau_series(std::max<std::uint64_t>(n, 1))) out.push_back(from_i128(t));
    out.resize(n + 1);
    return out;
}

std::vector<mpz_class> eisenstein_series_character(std::uint32_t k, std::uint32_t m, std::uint64_t index,
                                                   std::uint64_t n) {
    if (k == 0 || m == 0) throw Error(kErrInvalidArgument, "eisenstein_series_character: invalid arguments");
    check_length(n);
    if (m > kMaxCharacterSeriesModulus)
        throw Error(kErrLimit, "eisenstein_series_character: modulus above " +
                                   std::to_string(kMaxCharacterSeriesModulus));
    // The coefficients together hold about n (k-1) log2(n) bits.
    const std::uint64_t n_bits = 64 - static_cast<std::uint64_t>(__builtin_clzll(n | 1));
    if (static_cast<double>(k) * static_cast<double>(n_bits) * static_cast<double>(n + 1) > 268435456.0)
        throw Error(kErrLimit, "eisenstein_series_character: coefficients too large");
    const std::vector<int> chi = real_character_values(m, index);  // chi(0..m-1)
    std::vector<mpz_class> a(n + 1, 0);
    mpz_class dk;
    for (std::uint64_t d = 1; d <= n; ++d) {
        check_wall_clock();
        const int c = chi[d % m];
        if (c == 0) continue;
        dk = mpz_from_uint64(d);
        // k >= 1 was checked above, so k - 1 cannot wrap; for k = 1 every power is 1 and the sum
        // counts divisors with sign.
        mpz_pow_ui(dk.get_mpz_t(), dk.get_mpz_t(), k - 1);
        for (std::uint64_t j = d; j <= n; j += d) {
            if (c > 0) a[j] += dk;
            else a[j] -= dk;
        }
    }
    // Index 0 was only padding to let the sieve use j directly; the result starts at a_1.
    a.erase(a.begin());
    return a;
}

Gamma0Invariants gamma0_invariants(const mpz_class& N) {
    if (sgn(N) <= 0) throw Error(kErrInvalidArgument, "gamma0_invariants: N must be positive");
    Gamma0Invariants g;
    g.index = N;
    g.e2 = 1;
    g.e3 = 1;
    g.cusps = 1;
    for (const IntegerFactor& f : factor_integer(N)) {
        const mpz_class& p = f.prime;
        const int e = f.exponent;
        // Dividing first is exact, since p still divides the running index.
        g.index = g.index / p * (p + 1);
        const int k4 = kronecker_symbol(mpz_class(-4), p), k3 = kronecker_symbol(mpz_class(-3), p);
        // For p = 2 the symbol is 0, so a single factor 2 keeps e2, while 4 dividing N clears it;
        // 3 and 9 act likewise on e3.
        g.e2 = (p == 2 && e >= 2) ? mpz_class(0) : mpz_class(g.e2 * (1 + k4));
        g.e3 = (p == 3 && e >= 2) ? mpz_class(0) : mpz_class(g.e3 * (1 + k3));
        // sum over i = 0..e of phi(p^min(i, e-i))
        mpz_class c = 0;
        // For p = 2, e = 4 the terms are 1, 1, 2, 1, 1, giving 6 cusps.
        for (int i = 0; i <= e; ++i) {
            const int j = std::min(i, e - i);
            mpz_class ph = 1;
            if (j > 0) {
                mpz_pow_ui(ph.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(j - 1));
                ph *= p - 1;
            }
            c += ph;
        }
        g.cusps *= c;
    }
    // The genus formula times 12, to stay in integers. N = 11 has index 12, no elliptic points and
    // 2 cusps: 12 + 12 - 12 = 12, genus 1.
    const mpz_class twelve_g = 12 + g.index - 3 * g.e2 - 4 * g.e3 - 6 * g.cusps;
    if (!mpz_divisible_ui_p(twelve_g.get_mpz_t(), 12)) throw Error(kErrDomain, "gamma0_invariants: internal check failed");
    g.genus = twelve_g / 12;
    return g;
}

FormDimensions gamma0_form_dimensions(std::int64_t k, const mpz_class& N) {
    // Computed before k is examined, so an invalid N throws for every weight.
    const Gamma0Invariants g = gamma0_invariants(N);
    FormDimensions d{0, 0};
    if (k < 0 || k % 2 != 0) return d;
    if (k == 0) return {1, 0};
    // Weight 2 needs its own case: the general formula below would give g - 1 cusp forms instead
    // of g.
    if (k == 2) return {g.genus + g.cusps - 1, g.genus};
    const mpz_class kk = mpz_from_int64(k);
    // For k = 12, N = 1 (genus 0, one cusp, e2 = e3 = 1) this is -11 + 5 + 3 + 4 = 1, so the full
    // space has dimension 2.
    d.cusp = (kk - 1) * (g.genus - 1) + (kk / 2 - 1) * g.cusps + mpz_from_int64(k / 4) * g.e2 +
             mpz_from_int64(k / 3) * g.e3;
    d.modular = d.cusp + g.cusps;
    return d;
}

}  // namespace orvanel
