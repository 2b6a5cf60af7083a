#include "factor/factor_integer.h"

#include <gmp.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "factor/factor_integer_internal.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

using detail::FactorDeadline;

void add_exponent(std::map<mpz_class, int32_t>& primes, const mpz_class& p, std::uint64_t count) {
    int32_t& e = primes[p];
    const std::uint64_t total = static_cast<std::uint64_t>(e) + count;
    if (total > static_cast<std::uint64_t>(std::numeric_limits<int32_t>::max()))
        throw Error(kErrLimit, "factor_integer: exponent exceeds 32 bits", Span{});
    e = static_cast<int32_t>(total);
}

// True when |n| has more than `digits` decimal digits.
bool has_more_digits_than(const mpz_class& n, std::size_t digits) {
    const std::size_t size = mpz_sizeinbase(n.get_mpz_t(), 10);  // exact or one too many
    if (size <= digits) return false;
    if (size > digits + 1) return true;
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(digits));
    return mpz_cmpabs(n.get_mpz_t(), power.get_mpz_t()) >= 0;
}

bool fits_word(const mpz_class& n) { return mpz_sizeinbase(n.get_mpz_t(), 2) <= 64; }

std::uint64_t to_word(const mpz_class& n) {
    return mpz_size(n.get_mpz_t()) == 0 ? 0 : mpz_getlimbn(n.get_mpz_t(), 0);
}

// The odd primes below kTrialDivisionBound, built once.
const std::vector<unsigned long>& trial_primes() {
    static const std::vector<unsigned long> primes = [] {
        std::vector<unsigned long> out;
        std::vector<bool> composite(kTrialDivisionBound, false);
        for (unsigned long p = 3; p < kTrialDivisionBound; p += 2) {
            if (composite[p]) continue;
            out.push_back(p);
            for (unsigned long q = p * p; q < kTrialDivisionBound; q += 2 * p) composite[q] = true;
        }
        return out;
    }();
    return primes;
}

// Removes every prime below kTrialDivisionBound from m, adding each with
// `weight` times its multiplicity.
void trial_divide(mpz_class& m, std::uint64_t weight, std::map<mpz_class, int32_t>& primes) {
    const mp_bitcnt_t twos = mpz_scan1(m.get_mpz_t(), 0);
    if (twos > 0) {
        mpz_tdiv_q_2exp(m.get_mpz_t(), m.get_mpz_t(), twos);
        add_exponent(primes, 2, twos * weight);
    }
    mpz_class q;
    for (unsigned long p : trial_primes()) {
        check_wall_clock();
        if (m == 1) return;
        if (mpz_cmp_ui(m.get_mpz_t(), p * p) < 0) break;
        if (!mpz_divisible_ui_p(m.get_mpz_t(), p)) continue;
        q = p;
        const std::uint64_t count = mpz_remove(m.get_mpz_t(), m.get_mpz_t(), q.get_mpz_t());
        add_exponent(primes, q, count * weight);
    }
    // What is left has no factor below the bound: below its square it is prime.
    if (m != 1 && mpz_cmp_ui(m.get_mpz_t(), kTrialDivisionBound * kTrialDivisionBound) < 0) {
        add_exponent(primes, m, weight);
        m = 1;
    }
}

// m = r^k with k as large as possible; k = 1 when m is no perfect power.
std::uint64_t perfect_power(mpz_class& m) {
    std::uint64_t k = 1;
    mpz_class r;
    // m has no factor below kTrialDivisionBound, so an exponent e needs
    // kTrialDivisionBound^e <= m.
    for (bool again = true; again;) {
        again = false;
        if (!mpz_perfect_power_p(m.get_mpz_t())) break;
        const std::size_t bits = mpz_sizeinbase(m.get_mpz_t(), 2);
        for (unsigned long e = 2; e * 12 <= bits; e = (e == 2 ? 3 : e + 2)) {
            check_wall_clock();
            if (!mpz_root(r.get_mpz_t(), m.get_mpz_t(), e)) continue;
            m = r;
            k *= e;
            again = true;
            break;
        }
    }
    return k;
}

// Composites up to this many bits (about 60 digits) go to the quadratic sieve
// after a short search for small factors.
constexpr std::size_t kSieveBits = 200;

// Elliptic curves (at B1 = 2000) tried on a composite of `bits` bits before the
// quadratic sieve: about a tenth of the sieve's time, so that a factor of up
// to a dozen digits is still found early.
int curves_before_sieve(std::size_t bits) {
    if (bits < 140) return 0;
    if (bits < 160) return 2;
    if (bits < 180) return 8;
    return 25;
}

// A proper factor of the composite m (no prime factor below the trial bound,
// no perfect power), or 0 at the deadline.
mpz_class split(const mpz_class& m, const FactorDeadline& deadline) {
    if (fits_word(m)) return mpz_class(static_cast<unsigned long>(detail::split_word(to_word(m), deadline)));
    const std::size_t bits = mpz_sizeinbase(m.get_mpz_t(), 2);
    // Rho catches factors up to about ten digits cheaply; the elliptic-curve
    // method reaches much further, but the sieve's time depends on the size of
    // m alone and beats it on balanced factors of numbers up to 60 digits.
    mpz_class d = detail::brent_rho(m, std::uint64_t{1} << (bits <= kSieveBits ? 12 : 14), deadline);
    if (d != 0) return d;
    if (bits > kSieveBits) return detail::ecm(m, deadline, 0);
    if (const int curves = curves_before_sieve(bits); curves > 0) {
        d = detail::ecm(m, deadline, curves);
        if (d != 0) return d;
    }
    return detail::siqs(m, deadline);
}

std::string describe(const mpz_class& m) {
    const std::size_t digits = mpz_sizeinbase(m.get_mpz_t(), 10);
    return digits <= 60 ? m.get_str() : "a " + std::to_string(digits) + "-digit composite";
}

std::string seconds_text(double seconds) {
    std::string s = std::to_string(seconds);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

mpz_class from_word(std::uint64_t w) {
    mpz_class z;
    mpz_import(z.get_mpz_t(), 1, 1, sizeof(w), 0, 0, &w);
    return z;
}

// Trial division of one-word numbers: odd primes below this bound, tested by
// multiplication with their inverses modulo 2^64.
constexpr std::uint64_t kWordTrialBound = 1024;

struct WordDivisor {
    std::uint64_t p, inverse, limit;  // p | n exactly when n * inverse <= limit
};

const std::vector<WordDivisor>& word_divisors() {
    static const std::vector<WordDivisor> table = [] {
        std::vector<WordDivisor> out;
        for (unsigned long p : trial_primes()) {
            if (p >= kWordTrialBound) break;
            std::uint64_t inv = p;  // Newton's iteration doubles the correct low bits
            for (int i = 0; i < 5; ++i) inv *= 2 - p * inv;
            out.push_back({p, inv, std::numeric_limits<std::uint64_t>::max() / p});
        }
        return out;
    }();
    return table;
}

std::uint64_t word_square_root(std::uint64_t m) {
    std::uint64_t r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(m)));
    while (r > 0 && static_cast<unsigned __int128>(r) * r > m) --r;
    while (static_cast<unsigned __int128>(r + 1) * (r + 1) <= m) ++r;
    return r;
}

// The prime factors of a one-word n >= 2 with the given weight: trial division
// below kWordTrialBound, then each part left is prime (below the bound's square
// or by the word test), a square, or split by Brent's rho and SQUFOF.
void collect_word_factors(std::uint64_t n, std::map<mpz_class, int32_t>& primes, const FactorDeadline& deadline,
                          double seconds) {
    if (const int twos = __builtin_ctzll(n); twos > 0) {
        n >>= twos;
        add_exponent(primes, 2, static_cast<std::uint64_t>(twos));
    }
    for (const WordDivisor& d : word_divisors()) {
        if (d.p * d.p > n) break;
        if (n * d.inverse > d.limit) continue;
        std::uint64_t count = 0;
        while (n * d.inverse <= d.limit) {
            n *= d.inverse;
            ++count;
        }
        add_exponent(primes, from_word(d.p), count);
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> pending;
    if (n > 1) pending.emplace_back(n, 1);
    while (!pending.empty()) {
        const auto [m, weight] = pending.back();
        pending.pop_back();
        if (m < kWordTrialBound * kWordTrialBound || detail::is_prime_word(m)) {
            add_exponent(primes, from_word(m), weight);
            continue;
        }
        if (const std::uint64_t r = word_square_root(m); r * r == m) {
            pending.emplace_back(r, 2 * weight);
            continue;
        }
        const std::uint64_t d = detail::split_word(m, deadline);
        if (d <= 1 || d >= m || m % d != 0)
            throw Error(kErrUnsupported,
                        "factor_integer: no factor of " + from_word(m).get_str() + " found within " +
                            seconds_text(seconds) + " seconds",
                        Span{});
        pending.emplace_back(d, weight);
        pending.emplace_back(m / d, weight);
    }
}

}  // namespace

bool is_probable_prime(const mpz_class& n) {
    if (sgn(n) <= 0 || n == 1) return false;
    if (fits_word(n)) return detail::is_prime_word(to_word(n));
    if (mpz_sizeinbase(n.get_mpz_t(), 2) > kPolledPrimalityBits) return detail::polled_probable_prime(n);
    return mpz_probab_prime_p(n.get_mpz_t(), 25) != 0;
}


mpz_class pollard_rho(mpz_class n) {
    if (mpz_even_p(n.get_mpz_t())) return 2;
    if (n <= 3) return 0;
    const FactorDeadline deadline(kFactorIntegerSeconds);
    if (fits_word(n)) return mpz_class(static_cast<unsigned long>(detail::split_word(to_word(n), deadline)));
    return detail::brent_rho(n, std::numeric_limits<std::uint64_t>::max(), deadline);
}

void collect_prime_factors(mpz_class n, std::map<mpz_class, int32_t>& primes, double seconds) {
    if (has_more_digits_than(n, kMaxFactorIntegerDigits))
        throw Error(kErrLimit,
                    "factor_integer: more than " + std::to_string(kMaxFactorIntegerDigits) + " digits", Span{});
    const FactorDeadline deadline(seconds);
    // Composites still to split, each with the multiplicity it carries.
    if (n > 1 && fits_word(n)) {
        collect_word_factors(to_word(n), primes, deadline, seconds);
        return;
    }
    std::vector<std::pair<mpz_class, std::uint64_t>> pending;
    if (n > 1) {
        trial_divide(n, 1, primes);
        if (n != 1) pending.emplace_back(std::move(n), 1);
    }
    while (!pending.empty()) {
        auto [m, weight] = std::move(pending.back());
        pending.pop_back();
        if (m == 1) continue;
        if (const std::uint64_t k = perfect_power(m); k > 1) {
            pending.emplace_back(std::move(m), weight * k);
            continue;
        }
        // Neither its primality nor a split of so long a part ends in reasonable
        // time; the test comes after the cheaper perfect-power one.
        if (has_more_digits_than(m, kMaxSplitDigits))
            throw Error(kErrLimit,
                        "factor_integer: a part of more than " + std::to_string(kMaxSplitDigits) +
                            " digits has no prime factor below " + std::to_string(kTrialDivisionBound),
                        Span{});
        if (is_probable_prime(m)) {
            add_exponent(primes, m, weight);
            continue;
        }
        mpz_class d = split(m, deadline);
        if (d <= 1 || d >= m || !mpz_divisible_p(m.get_mpz_t(), d.get_mpz_t()))
            throw Error(kErrUnsupported,
                        "factor_integer: no factor of " + describe(m) + " found within " + seconds_text(seconds) +
                            " seconds",
                        Span{});
        mpz_divexact(m.get_mpz_t(), m.get_mpz_t(), d.get_mpz_t());
        // Equal parts of d and m/d are split once.
        mpz_class g;
        mpz_gcd(g.get_mpz_t(), m.get_mpz_t(), d.get_mpz_t());
        if (g != 1) {
            const std::uint64_t in_m = mpz_remove(m.get_mpz_t(), m.get_mpz_t(), g.get_mpz_t());
            const std::uint64_t in_d = mpz_remove(d.get_mpz_t(), d.get_mpz_t(), g.get_mpz_t());
            pending.emplace_back(g, weight * (in_m + in_d));
        }
        pending.emplace_back(std::move(m), weight);
        pending.emplace_back(std::move(d), weight);
    }
}

std::vector<IntegerFactor> factor_integer(const mpz_class& n, double seconds) {
    if (sgn(n) == 0) throw Error(kErrInvalidArgument, "factor_integer: cannot factor zero", Span{});
    std::map<mpz_class, int32_t> primes;
    collect_prime_factors(abs(n), primes, seconds);
    std::vector<IntegerFactor> out;
    out.reserve(primes.size());
    for (auto& [p, e] : primes) out.push_back({p, e});
    return out;
}

}  // namespace orvanel
