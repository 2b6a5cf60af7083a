#include "numtheory/arithmetic_functions.h"

#include <cmath>

#include "factor/factor_integer.h"
#include "kernel/error.h"
#include "kernel/int_util.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

void require_positive(const mpz_class& n, const char* who) {
    if (sgn(n) <= 0) throw Error(kErrInvalidArgument, std::string(who) + ": n must be positive");
}

// p^e as a GMP integer.
mpz_class power(const mpz_class& p, std::uint64_t e) {
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(e));
    return r;
}

// sum over d | n of chi(d) for the character modulo `m` (4 or 3) that is +1 on
// residue 1 and -1 on residue m-1, times `unit`: the representation counts of
// the norm forms of Z[i] and Z[(1+sqrt(-3))/2].
mpz_class norm_form_count(const mpz_class& n, unsigned m, int unit) {
    if (sgn(n) < 0) return 0;
    if (sgn(n) == 0) return 1;
    mpz_class count = unit;
    for (const IntegerFactor& f : factor_integer(n)) {
        const unsigned long r = mpz_fdiv_ui(f.prime.get_mpz_t(), m);
        if (r == 1) count *= f.exponent + 1;
        else if (r == m - 1 && f.exponent % 2 == 1) return 0;
    }
    return count;
}

}  // namespace

mpz_class euler_phi(const mpz_class& n) {
    require_positive(n, "euler_phi");
    mpz_class phi = 1;
    for (const IntegerFactor& f : factor_integer(n))
        phi *= power(f.prime, static_cast<std::uint64_t>(f.exponent - 1)) * (f.prime - 1);
    return phi;
}

int mobius_mu(const mpz_class& n) {
    require_positive(n, "mobius_mu");
    int mu = 1;
    for (const IntegerFactor& f : factor_integer(n)) {
        if (f.exponent > 1) return 0;
        mu = -mu;
    }
    return mu;
}

mpz_class divisor_sigma(std::uint32_t k, const mpz_class& n) {
    require_positive(n, "divisor_sigma");
    if (static_cast<std::uint64_t>(k) * mpz_sizeinbase(n.get_mpz_t(), 2) > kMaxSigmaBits)
        throw Error(kErrLimit, "divisor_sigma: the result may pass the limit of " + std::to_string(kMaxSigmaBits) +
                                   " bits (k times the bits of n)");
    mpz_class sigma = 1;
    for (const IntegerFactor& f : factor_integer(n)) {
        const auto e = static_cast<std::uint64_t>(f.exponent);
        if (k == 0) {
            sigma *= static_cast<unsigned long>(e + 1);
            continue;
        }
        const mpz_class pk = power(f.prime, k);
        sigma *= (power(pk, e + 1) - 1) / (pk - 1);
    }
    return sigma;
}

int kronecker_symbol(const mpz_class& a, const mpz_class& n) {
    return mpz_kronecker(a.get_mpz_t(), n.get_mpz_t());
}

int kronecker_symbol(std::int64_t a, std::int64_t n) {
    // Binary algorithm on machine words; the same definition as GMP's.
    if (n == 0) return (a == 1 || a == -1) ? 1 : 0;
    int s = 1;
    std::uint64_t un;
    if (n < 0) {
        un = static_cast<std::uint64_t>(-(n + 1)) + 1;
        if (a < 0) s = -s;
    } else {
        un = static_cast<std::uint64_t>(n);
    }
    if ((un & 1) == 0) {
        if ((a & 1) == 0) return 0;
        const int tz = __builtin_ctzll(un);
        un >>= tz;
        const std::uint64_t r8 = static_cast<std::uint64_t>(a) & 7;  // a mod 8, two's complement
        if ((tz & 1) && (r8 == 3 || r8 == 5)) s = -s;
    }
    // Now un is odd: the Jacobi symbol (a/un).
    std::uint64_t ua;
    if (a < 0) {
        const std::uint64_t m = (static_cast<std::uint64_t>(-(a + 1)) + 1) % un;
        ua = m == 0 ? 0 : un - m;
    } else {
        ua = static_cast<std::uint64_t>(a) % un;
    }
    while (ua != 0) {
        const int tz = __builtin_ctzll(ua);
        ua >>= tz;
        if ((tz & 1) && ((un & 7) == 3 || (un & 7) == 5)) s = -s;
        if ((ua & 3) == 3 && (un & 3) == 3) s = -s;
        const std::uint64_t t = un % ua;
        un = ua;
        ua = t;
    }
    return un == 1 ? s : 0;
}

std::uint32_t primitive_root(std::uint32_t p, std::uint32_t e) {
    std::uint64_t q = 1;
    bool ok = p >= 3 && p % 2 == 1 && e >= 1 && is_probable_prime(mpz_class(p));
    for (std::uint32_t i = 0; ok && i < e; ++i) {
        q *= p;
        ok = q < (std::uint64_t{1} << 31);
    }
    if (!ok) throw Error(kErrInvalidArgument, "primitive_root: odd prime power below 2^31 required");
    const std::uint64_t phi = q / p * (p - 1);
    std::vector<std::uint64_t> primes;
    for (const IntegerFactor& f : factor_integer(mpz_from_uint64(phi))) primes.push_back(mpz_get_ui(f.prime.get_mpz_t()));
    for (std::uint64_t r = 2;; ++r) {
        if (r % p == 0) continue;
        bool primitive = true;
        for (std::uint64_t l : primes) primitive = primitive && pow_mod_u64(r, phi / l, q) != 1;
        if (primitive) return static_cast<std::uint32_t>(r);
    }
}

mpz_class mod_inverse(const mpz_class& a, const mpz_class& m) {
    if (cmp(m, 2) < 0) throw Error(kErrInvalidArgument, "mod_inverse: modulus must be at least 2");
    mpz_class r;
    if (!mpz_invert(r.get_mpz_t(), a.get_mpz_t(), m.get_mpz_t()))
        throw Error(kErrDomain, "mod_inverse: " + a.get_str() + " is not invertible modulo " + m.get_str());
    return r;
}

namespace {
std::string binomial_limit_message() {
    return "binomial_coefficient: the result may pass the limit of " + std::to_string(kMaxBinomialBits) + " bits";
}
}  // namespace

mpz_class binomial_coefficient(const mpz_class& n, const mpz_class& k) {
    if (sgn(n) < 0 || sgn(k) < 0) throw Error(kErrInvalidArgument, "binomial: n and k must be non-negative");
    if (k > n) return 0;
    const mpz_class nk = n - k;
    const mpz_class& m = nk < k ? nk : k;
    if (cmp(m, kMaxBinomialBits) > 0) throw Error(kErrLimit, binomial_limit_message());
    const std::uint64_t mm = m.get_ui();
    // log2 C(n, m) <= m * log2(e * n / m)
    const double n_bits = static_cast<double>(mpz_sizeinbase(n.get_mpz_t(), 2));
    const double bits = mm == 0 ? 0.0 : static_cast<double>(mm) * (n_bits - std::log2(static_cast<double>(mm)) + 1.5);
    if (bits > static_cast<double>(kMaxBinomialBits)) throw Error(kErrLimit, binomial_limit_message());
    mpz_class r;
    mpz_bin_ui(r.get_mpz_t(), n.get_mpz_t(), static_cast<unsigned long>(mm));
    return r;
}

std::vector<mpz_class> cyclotomic_polynomial(std::uint32_t n) {
    if (n == 0) throw Error(kErrInvalidArgument, "cyclotomic_polynomial: n must be positive");
    if (n > kMaxCyclotomicIndex)
        throw Error(kErrLimit, "cyclotomic_polynomial: n above " + std::to_string(kMaxCyclotomicIndex));
    if (n == 1) return {-1, 1};
    const std::uint32_t deg = static_cast<std::uint32_t>(euler_phi(n).get_ui());
    std::vector<mpz_class> c(deg + 1, 0);
    c[0] = 1;
    // Multiplications by (1 - x^d) first, then the divisions (power series).
    for (int pass = 0; pass < 2; ++pass) {
        for (std::uint32_t d = 1; d <= n; ++d) {
            if (n % d != 0) continue;
            const int mu = mobius_mu(n / d);
            if (mu == 0 || (mu == 1) != (pass == 0)) continue;
            check_wall_clock();
            if (pass == 0) {
                for (std::uint32_t i = deg; i >= d && i <= deg; --i) c[i] -= c[i - d];
            } else {
                for (std::uint32_t i = d; i <= deg; ++i) c[i] += c[i - d];
            }
        }
    }
    return c;
}

mpz_class two_squares_count(const mpz_class& n) { return norm_form_count(n, 4, 4); }

mpz_class eisenstein_norm_count(const mpz_class& n) { return norm_form_count(n, 3, 6); }

}  // namespace orvanel
