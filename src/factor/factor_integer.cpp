#include "factor/factor_integer.h"

#include <gmp.h>

#include <limits>
#include <string>

#include "kernel/error.h"
#include "kernel/gmp_pool.h"

namespace orvanel {

namespace {

void add_exponent(std::map<mpz_class, int32_t>& primes, const mpz_class& p, std::uint64_t count) {
    int32_t& e = primes[p];
    const std::uint64_t total = static_cast<std::uint64_t>(e) + count;
    if (total > static_cast<std::uint64_t>(std::numeric_limits<int32_t>::max()))
        throw Error(kErrLimit, "factor_integer: exponent exceeds 32 bits", Span{});
    e = static_cast<int32_t>(total);
}

}  // namespace

bool is_probable_prime(const mpz_class& n) {
    if (sgn(n) <= 0 || n == 1) return false;
    return mpz_probab_prime_p(n.get_mpz_t(), 25) != 0;
}

mpz_class pollard_rho(mpz_class n) {
    if (mpz_even_p(n.get_mpz_t())) return 2;
    mpz_class x = 2, y = 2, d = 1;
    unsigned long c = 1;
    detail::GmpTemp diff;
    mpz_ptr xp = x.get_mpz_t(), yp = y.get_mpz_t(), dp = d.get_mpz_t();
    mpz_srcptr np = n.get_mpz_t();
    // One step of x -> x^2 + c modulo n, in place.
    const auto step = [&](mpz_ptr v) {
        mpz_mul(diff.get(), v, v);
        mpz_add_ui(diff.get(), diff.get(), c);
        mpz_tdiv_r(v, diff.get(), np);
    };
    for (int32_t steps = 0; steps < kPollardRhoMaxSteps && d == 1; ++steps) {
        step(xp);
        step(yp);
        step(yp);
        mpz_sub(diff.get(), xp, yp);
        mpz_abs(diff.get(), diff.get());
        mpz_gcd(dp, diff.get(), np);
        if (d == n) {
            x = 2;
            y = 2;
            ++c;
            d = 1;
        }
    }
    if (d != 1 && d != n) return d;
    return 0;
}

void collect_prime_factors(mpz_class n, std::map<mpz_class, int32_t>& primes) {
    std::vector<mpz_class> pending;
    pending.push_back(std::move(n));
    mpz_class q;
    while (!pending.empty()) {
        mpz_class m = std::move(pending.back());
        pending.pop_back();
        if (m <= 1) continue;
        if (is_probable_prime(m)) {
            add_exponent(primes, m, 1);
            continue;
        }
        bool divided = false;
        for (unsigned long p : small_prime_table) {
            if (!mpz_divisible_ui_p(m.get_mpz_t(), p)) continue;
            q = p;
            const std::uint64_t count = mpz_remove(m.get_mpz_t(), m.get_mpz_t(), q.get_mpz_t());
            add_exponent(primes, q, count);
            divided = true;
        }
        if (divided) {
            pending.push_back(std::move(m));
            continue;
        }
        mpz_class d = pollard_rho(m);
        if (d == 0 || d == 1 || d == m)
            throw Error(kErrUnsupported, "factor_integer: no factor of " + m.get_str() + " found by Pollard's rho",
                        Span{});
        mpz_divexact(m.get_mpz_t(), m.get_mpz_t(), d.get_mpz_t());
        pending.push_back(std::move(m));
        pending.push_back(std::move(d));
    }
}

std::vector<IntegerFactor> factor_integer(const mpz_class& n) {
    if (sgn(n) == 0) throw Error(kErrInvalidArgument, "factor_integer: cannot factor zero", Span{});
    std::map<mpz_class, int32_t> primes;
    collect_prime_factors(abs(n), primes);
    std::vector<IntegerFactor> out;
    out.reserve(primes.size());
    for (auto& [p, e] : primes) out.push_back({p, e});
    return out;
}

}  // namespace orvanel
