#include "numtheory/arithmetic_functions.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "factor/factor_integer.h"
#include "kernel/error.h"
#include "kernel/int_util.h"
#include "kernel/memory_budget.h"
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

namespace {

/// A value known to fit 64 bits.
std::uint64_t cyclotomic_u64(const mpz_class& v) {
    std::uint64_t out = 0;
    mpz_export(&out, nullptr, -1, sizeof out, 0, 0, v.get_mpz_t());
    return out;
}

/// The divisors d <= degree of a squarefree r with the sign mu(r/d), from its
/// primes, in increasing order.
std::vector<std::pair<std::uint64_t, int>> cyclotomic_divisors(const std::vector<std::uint64_t>& primes,
                                                               std::uint64_t degree) {
    std::vector<std::pair<std::uint64_t, int>> out = {{1, (primes.size() % 2 == 0) ? 1 : -1}};
    for (std::uint64_t p : primes) {
        const std::size_t before = out.size();
        for (std::size_t i = 0; i < before; ++i) {
            // d * p <= degree, without overflow (larger divisors leave the truncation alone).
            if (out[i].first > degree / p) continue;
            out.emplace_back(out[i].first * p, -out[i].second);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// Phi_r by multiplications and divisions by (1 - x^d) in machine words; false
/// at the first overflow.
bool cyclotomic_words(const std::vector<std::pair<std::uint64_t, int>>& divisors, std::vector<std::int64_t>& c) {
    const std::uint64_t degree = c.size() - 1;
    for (const auto& [d, mu] : divisors) {
        check_wall_clock();
        if (mu > 0) {
            for (std::uint64_t i = degree; i >= d; --i) {
                if (__builtin_sub_overflow(c[i], c[i - d], &c[i])) return false;
            }
        } else {
            for (std::uint64_t i = d; i <= degree; ++i) {
                if (__builtin_add_overflow(c[i], c[i - d], &c[i])) return false;
            }
        }
    }
    return true;
}

/// The same in GMP integers.
void cyclotomic_integers(const std::vector<std::pair<std::uint64_t, int>>& divisors, std::vector<mpz_class>& c) {
    const std::uint64_t degree = c.size() - 1;
    for (const auto& [d, mu] : divisors) {
        check_wall_clock();
        if (mu > 0) {
            for (std::uint64_t i = degree; i >= d; --i) c[i] -= c[i - d];
        } else {
            for (std::uint64_t i = d; i <= degree; ++i) c[i] += c[i - d];
        }
    }
}

}  // namespace

CyclotomicForm cyclotomic_form(const mpz_class& n) {
    require_positive(n, "cyclotomic_polynomial");
    CyclotomicForm form;
    if (n == 1) {
        form.coefficients = {-1, 1};
        return form;
    }
    const std::vector<IntegerFactor> factors = factor_integer(n);
    mpz_class radical = 1, phi_radical = 1;
    for (const IntegerFactor& f : factors) {
        radical *= f.prime;
        phi_radical *= f.prime - 1;
    }
    const mpz_class degree = phi_radical * (n / radical);
    if (cmp(degree, kMaxCyclotomicDegree) > 0)
        throw Error(kErrLimit, "cyclotomic_polynomial: the degree phi(n) = " + degree.get_str() + " is above " +
                                   std::to_string(kMaxCyclotomicDegree));
    // Every prime of n is at most phi(n) + 1 here, so each number below fits 64 bits.
    std::vector<std::uint64_t> primes;
    for (const IntegerFactor& f : factors) primes.push_back(cyclotomic_u64(f.prime));
    std::sort(primes.begin(), primes.end());
    form.stride = cyclotomic_u64(n / radical);
    const std::uint64_t m = cyclotomic_u64(phi_radical);
    const auto divisors = cyclotomic_divisors(primes, m);
    {
        MemoryCharge charge;
        charge.set((m + 1) * sizeof(std::int64_t), "cyclotomic polynomial coefficients");
        std::vector<std::int64_t> words(m + 1, 0);
        words[0] = 1;
        if (cyclotomic_words(divisors, words)) {
            MemoryCharge out_charge;
            out_charge.set((m + 1) * sizeof(mpz_class), "cyclotomic polynomial coefficients");
            form.coefficients.reserve(m + 1);
            for (std::int64_t w : words) form.coefficients.push_back(mpz_from_int64(w));
            return form;
        }
    }
    MemoryCharge charge;
    charge.set((m + 1) * (sizeof(mpz_class) + 16), "cyclotomic polynomial coefficients");
    form.coefficients.assign(m + 1, 0);
    form.coefficients[0] = 1;
    cyclotomic_integers(divisors, form.coefficients);
    return form;
}

std::vector<mpz_class> cyclotomic_polynomial(std::uint32_t n) {
    if (n == 0) throw Error(kErrInvalidArgument, "cyclotomic_polynomial: n must be positive");
    const CyclotomicForm form = cyclotomic_form(mpz_class(n));
    std::vector<mpz_class> c((form.coefficients.size() - 1) * form.stride + 1, 0);
    for (std::size_t i = 0; i < form.coefficients.size(); ++i) c[i * form.stride] = form.coefficients[i];
    return c;
}

mpz_class two_squares_count(const mpz_class& n) { return norm_form_count(n, 4, 4); }

mpz_class eisenstein_norm_count(const mpz_class& n) { return norm_form_count(n, 3, 6); }

}  // namespace orvanel
