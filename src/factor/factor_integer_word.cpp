// One-word factorization: deterministic primality, Brent's rho in Montgomery
// form and SQUFOF, all on 64-bit integers.
#include <algorithm>
#include <numeric>

#include "factor/factor_integer_internal.h"
#include "kernel/wall_clock.h"

namespace orvanel::detail {

FactorDeadline::FactorDeadline(double seconds)
    : end_(std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))) {}

bool FactorDeadline::passed() const {
    check_wall_clock_now();  // callers read the deadline only every few thousand steps
    return std::chrono::steady_clock::now() >= end_;
}

// An odd n satisfies n * n = 1 modulo 8, so starting from n itself already gives three correct low
// bits, and five rounds cover the whole word. An even modulus has no such inverse, so callers must
// remove factors of 2 first.
Mont64::Mont64(std::uint64_t odd_modulus) : n(odd_modulus) {
    // Newton's iteration doubles the correct low bits: 3, 6, 12, 24, 48, 96.
    std::uint64_t inv = n;
    for (int i = 0; i < 5; ++i) inv *= 2 - n * inv;
    ninv = inv;
    // 2^64 mod n is the number 1 in Montgomery form; the primality test and rho use it as their
    // starting product.
    r1 = static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << 64) % n);
    r2 = static_cast<std::uint64_t>(static_cast<unsigned __int128>(r1) * r1 % n);
}

namespace {

std::uint64_t isqrt64(std::uint64_t n) {
    // A double holds 53 bits, so the estimate can be off for large n and the two loops correct it.
    // The square of r + 1 must fit in 64 bits.
    std::uint64_t r = static_cast<std::uint64_t>(__builtin_sqrt(static_cast<double>(n)));
    while (r > 0 && r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

bool is_square64(std::uint64_t n, std::uint64_t& root) {
    // Squares modulo 64 have bit patterns in this mask.
    if (!((0x0202021202030213ULL >> (n & 63)) & 1)) return false;
    // Only 12 of the 64 residues pass the mask, yet a pass proves nothing: 17 passes, gets root 4,
    // and 16 != 17.
    root = isqrt64(n);
    return root * root == n;
}

// Strong probable-prime test to base a (n odd, n > 2).
bool strong_probable_prime(const Mont64& m, std::uint64_t a) {
    const std::uint64_t n = m.n;
    a %= n;
    // A base divisible by n carries no information, so it counts as a pass.
    if (a == 0) return true;
    std::uint64_t d = n - 1;
    int s = 0;
    // Writes n - 1 as d * 2^s with d odd. For n = 13, d = 3 and s = 2; base 2 gives 2^3 = 8, then
    // 64 = 12 = -1, a pass.
    while ((d & 1) == 0) {
        d >>= 1;
        ++s;
    }
    const std::uint64_t one = m.r1, minus_one = n - m.r1;
    std::uint64_t x = m.r1, b = m.to(a);
    for (std::uint64_t e = d; e; e >>= 1) {
        if (e & 1) x = m.mul(x, b);
        b = m.mul(b, b);
    }
    if (x == one || x == minus_one) return true;
    for (int i = 1; i < s; ++i) {
        x = m.mul(x, x);
        if (x == minus_one) return true;
        // Reaching 1 without meeting -1 first exposes another square root of 1, so n is composite.
        if (x == one) return false;
    }
    return false;
}

// Brent's rho with x -> x^2 + c (Montgomery form), gcds over batches of 128.
std::uint64_t rho_word(std::uint64_t n, std::uint64_t c, std::uint64_t max_steps) {
    const Mont64 m(n);
    const std::uint64_t cm = m.to(c);
    const auto f = [&](std::uint64_t v) { return m.add(m.mul(v, v), cm); };
    std::uint64_t y = m.to(2 + c), x = y, ys = y, q = m.r1, g = 1, steps = 0;
    constexpr std::uint64_t kBatch = 128;
    // The budget is tested only between rounds, and round r costs up to 2r steps. With 2^18 the
    // count stands at 2^18 - 2 after 17 rounds, so one more runs and ends at 2^19 - 2.
    for (std::uint64_t r = 1; g == 1 && steps < max_steps; r <<= 1) {
        x = y;
        for (std::uint64_t i = 0; i < r; ++i) y = f(y);
        steps += r;
        for (std::uint64_t k = 0; k < r && g == 1; k += kBatch) {
            // Kept so that the batch can be replayed if its product picks up all of n.
            ys = y;
            const std::uint64_t len = std::min(kBatch, r - k);
            for (std::uint64_t i = 0; i < len; ++i) {
                y = f(y);
                q = m.mul(q, m.sub(x, y));
            }
            steps += len;
            g = std::gcd(q, n);
        }
    }
    if (g == n) {
        // The batch overshot: walk it again one step at a time.
        do {
            ys = f(ys);
            g = std::gcd(m.sub(x, ys), n);
        } while (g == 1);
    }
    return (g == 1 || g == n) ? 0 : g;
}

// Runs SQUFOF on kn, returning a proper factor of n or 0. For n = 11111, k = 1: s = 105, the
// forward loop meets the square 25 at i = 6 with p = 94, the reverse loop starts from p0 = 104 and
// stops at 82, and gcd(11111, 82) = 41.
std::uint64_t squfof_multiplier(std::uint64_t n, std::uint64_t k) {
    const unsigned __int128 wide = static_cast<unsigned __int128>(n) * k;
    if (wide >> 62) return 0;
    const auto kn = static_cast<std::int64_t>(wide);
    const auto s = static_cast<std::int64_t>(isqrt64(static_cast<std::uint64_t>(kn)));
    // A perfect square would make q1 zero and the first division fail.
    if (s * s == kn) return 0;
    std::int64_t p0 = s, q0 = 1, q1 = kn - s * s, p = 0, b = 0, r = 0;
    const auto bound = static_cast<std::int64_t>(6 * isqrt64(2 * static_cast<std::uint64_t>(s))) + 64;
    bool found = false;
    for (std::int64_t i = 2; i < bound; ++i) {
        b = (s + p0) / q1;
        p = b * q1 - p0;
        const std::int64_t q = q1;
        // Keeps p0 * p0 + q0 * q1 == kn after each step without a wide division.
        q1 = q0 + b * (p0 - p);
        q0 = q;
        p0 = p;
        std::uint64_t root = 0;
        if ((i & 1) == 0 && is_square64(static_cast<std::uint64_t>(q1), root)) {
            r = static_cast<std::int64_t>(root);
            found = true;
            break;
        }
    }
    if (!found || r == 0) return 0;
    b = (s - p0) / r;
    p0 = b * r + p0;
    q0 = r;
    q1 = (kn - p0 * p0) / q0;
    for (std::int64_t i = 0; i < bound; ++i) {
        b = (s + p0) / q1;
        p = b * q1 - p0;
        const std::int64_t q = q1;
        q1 = q0 + b * (p0 - p);
        q0 = q;
        // A repeated p marks the symmetry point of the reverse cycle, where p0 can share a factor
        // with n.
        if (p == p0) break;
        p0 = p;
    }
    const std::uint64_t g = std::gcd(n, static_cast<std::uint64_t>(p0 < 0 ? -p0 : p0));
    return (g == 1 || g == n) ? 0 : g;
}

}  // namespace

bool is_prime_word(std::uint64_t n) {
    if (n < 2) return false;
    for (std::uint64_t p : {2u, 3u, 5u, 7u, 11u, 13u, 17u, 19u, 23u, 29u, 31u, 37u}) {
        if (n == p) return true;
        if (n % p == 0) return false;
    }
    // With no prime factor up to 37, a composite is at least 41 * 41 = 1681.
    if (n < 41 * 41) return true;
    const Mont64 m(n);
    for (std::uint64_t a : {2ULL, 325ULL, 9375ULL, 28178ULL, 450775ULL, 9780504ULL, 1795265022ULL})
        if (!strong_probable_prime(m, a)) return false;
    return true;
}

std::uint64_t squfof(std::uint64_t n) {
    static constexpr std::uint64_t kMultipliers[] = {1,  3,   5,   7,   11,  15,  21,  33,   35,   55,  77,
                                                     105, 165, 231, 385, 1155, 13, 39, 65, 91, 143, 195};
    // Another multiplier gives another expansion when one fails. Those pushing kn to 2^62 or
    // beyond are skipped: just above 2^60 only 1 and 3 fit.
    for (std::uint64_t k : kMultipliers) {
        const std::uint64_t d = squfof_multiplier(n, k);
        if (d != 0) return d;
    }
    return 0;
}

// Returns a factor of a composite n, not necessarily prime, or 0 when time runs out. A prime n
// would use up the whole deadline.
std::uint64_t split_word(std::uint64_t n, const FactorDeadline& deadline) {
    if ((n & 1) == 0) return 2;
    // Rho finds a factor p after about sqrt(p) steps; a few tries with short
    // budgets, then SQUFOF, then rho with unbounded steps until the deadline.
    for (std::uint64_t c = 1; c <= 3; ++c)
        if (const std::uint64_t d = rho_word(n, c, std::uint64_t{1} << 18)) return d;
    if (n < (std::uint64_t{1} << 62))
        if (const std::uint64_t d = squfof(n)) return d;
    // Starts at 4 because 1 to 3 were tried above. The deadline is read between runs, so a run
    // under way finishes first.
    for (std::uint64_t c = 4; !deadline.passed(); ++c)
        if (const std::uint64_t d = rho_word(n, c, std::uint64_t{1} << 22)) return d;
    return 0;
}

}  // namespace orvanel::detail
