#include "groups/finite_field.h"

#include <string>
#include <utility>

#include "factor/factor_integer.h"
#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "poly/nmod_poly.h"

namespace orvanel {

namespace {

mpz_class mpz_u64(uint64_t v) { return mpz_class(std::to_string(v)); }

std::vector<uint64_t> padded(nmod::Coeffs c, uint64_t k) {
    c.resize(k, 0);
    return c;
}

nmod::Coeffs trimmed(const std::vector<uint64_t>& a, uint64_t k, uint64_t p) {
    nmod::Coeffs c(a.begin(), a.begin() + std::min<std::size_t>(a.size(), k));
    for (auto& x : c) x %= p;
    nmod::trim(c);
    return c;
}

void check_size(uint64_t p, uint64_t k) {
    if (p > kMaxFiniteFieldCharacteristic)
        throw Error(kErrLimit, "FiniteFieldExtension: p must be below 2^31");
    if (k > kMaxFiniteFieldDegree)
        throw Error(kErrLimit, "FiniteFieldExtension: k must be at most " + std::to_string(kMaxFiniteFieldDegree));
}

}  // namespace

void check_finite_field(uint64_t p, uint64_t k) {
    if (p < 2 || k < 1) throw Error(kErrInvalidArgument, "FiniteFieldExtension: p ≥ 2, k ≥ 1");
    if (!is_probable_prime(mpz_u64(p))) throw Error(kErrInvalidArgument, "FiniteFieldExtension: p must be a prime");
}

mpz_class finite_field_order(uint64_t p, uint64_t k) {
    check_finite_field(p, k);
    const double bits = double(k) * double(mpz_sizeinbase(mpz_u64(p).get_mpz_t(), 2) - 1);
    if (bits > double(kMaxFieldOrderTextBits)) throw Error(kErrLimit, "FieldOrder: p^k has more than 2^20 bits");
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), mpz_u64(p).get_mpz_t(), static_cast<unsigned long>(k));
    return r;
}

FiniteFieldExtension::FiniteFieldExtension(uint64_t p, uint64_t k, std::vector<uint64_t> modulus)
    : p_(p), k_(k), modulus_(std::move(modulus)) {
    check_finite_field(p, k);
    check_size(p, k);
    if (modulus_.size() != k + 1 || modulus_.back() != 1 % p)
        throw Error(kErrInvalidArgument, "FiniteFieldExtension: irreducible must be monic of degree k");
}

std::vector<uint64_t> FiniteFieldExtension::one() const {
    std::vector<uint64_t> e(k_, 0);
    e[0] = 1;
    return e;
}

std::vector<uint64_t> FiniteFieldExtension::mul(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) const {
    const nmod::Field F(p_);
    nmod::Coeffs m = modulus_;
    return padded(nmod::mulmod(F, trimmed(a, k_, p_), trimmed(b, k_, p_), m), k_);
}

std::vector<uint64_t> FiniteFieldExtension::inv(const std::vector<uint64_t>& a) const {
    const nmod::Field F(p_);
    const nmod::Coeffs x = trimmed(a, k_, p_);
    if (x.empty()) throw Error(kErrDivisionByZero, "FiniteFieldExtension::inv of zero");
    nmod::Coeffs g, s, t;
    nmod::xgcd(F, x, modulus_, g, s, t);
    if (nmod::degree(g) != 0) throw Error(kErrDivisionByZero, "FiniteFieldExtension::inv of zero");
    nmod::rem_inplace(F, s, modulus_);
    return padded(nmod::scale(F, s, F.inv(g[0])), k_);
}

mpz_class FiniteFieldExtension::order() const {
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), mpz_u64(p_).get_mpz_t(), static_cast<unsigned long>(k_));
    return r;
}

namespace {

bool is_one(const nmod::Coeffs& c) { return c.size() == 1 && c[0] == 1; }

}  // namespace

mpz_class FiniteFieldExtension::multiplicative_order(const std::vector<uint64_t>& a) const {
    const nmod::Coeffs x = trimmed(a, k_, p_);
    if (x.empty()) return 0;
    const mpz_class N = order() - 1;
    if (mpz_sizeinbase(N.get_mpz_t(), 2) > kMaxFiniteFieldOrderBits)
        throw Error(kErrLimit, "FiniteFieldExtension: p^k above 2^128");
    const nmod::Field F(p_);
    mpz_class ord = N;
    for (const auto& q : factor_integer(N)) {
        for (int32_t i = 0; i < q.exponent; ++i) {
            const mpz_class trial = ord / q.prime;
            if (!is_one(nmod::powmod(F, x, trial, modulus_))) break;
            ord = trial;
        }
    }
    return ord;
}

std::vector<uint64_t> FiniteFieldExtension::primitive_element() const {
    const mpz_class N = order() - 1;
    if (mpz_sizeinbase(N.get_mpz_t(), 2) > kMaxFiniteFieldOrderBits)
        throw Error(kErrLimit, "FiniteFieldExtension: p^k above 2^128");
    const nmod::Field F(p_);
    const std::vector<IntegerFactor> primes = factor_integer(N);
    std::vector<uint64_t> digits(k_, 0);
    // For k >= 2 the constants (orders dividing p - 1) are skipped: start after them.
    if (k_ >= 2) digits[0] = p_ - 1;
    for (;;) {
        check_wall_clock();
        // Next element in enumeration order (an odometer in base p).
        std::size_t i = 0;
        while (i < k_ && ++digits[i] == p_) digits[i++] = 0;
        if (i == k_) return one();  // unreachable for a field
        nmod::Coeffs x = digits;
        nmod::trim(x);
        bool generator = true;
        for (const auto& q : primes)
            if (is_one(nmod::powmod(F, x, N / q.prime, modulus_))) {
                generator = false;
                break;
            }
        if (generator && (N != 1 || is_one(x))) return digits;
    }
}

bool is_irreducible_mod(uint64_t p, const std::vector<uint64_t>& monic) {
    const nmod::Field F(p);
    const nmod::Coeffs f = monic;
    const int64_t k = nmod::degree(f);
    if (k < 1) return false;
    if (k == 1) return true;
    // x^(p^i) mod f for i = 1..k by repeated p-th powers.
    std::vector<nmod::Coeffs> xp(std::size_t(k) + 1);
    xp[0] = {0, 1};
    const mpz_class pz = mpz_u64(p);
    for (int64_t i = 1; i <= k; ++i) {
        check_wall_clock();
        xp[std::size_t(i)] = nmod::powmod(F, xp[std::size_t(i - 1)], pz, f);
    }
    nmod::Coeffs x{0, 1};
    if (xp[std::size_t(k)] != x) return false;
    for (const auto& q : factor_integer(mpz_class(std::to_string(k)))) {
        const int64_t j = k / q.prime.get_si();
        nmod::Coeffs d = nmod::sub(F, xp[std::size_t(j)], x);
        if (nmod::degree(nmod::gcd(F, d, f)) != 0) return false;
    }
    return true;
}

std::vector<uint64_t> find_irreducible_polynomial(uint64_t p, uint64_t k) {
    check_finite_field(p, k);
    check_size(p, k);
    std::vector<uint64_t> m(k + 1, 0);
    m[k] = 1;
    // x^k - a is irreducible for some a only when every prime factor of k
    // divides p - 1 (and p = 1 mod 4 when 4 | k); otherwise no binomial is, and
    // the p candidates x^k + c0 are skipped without testing them.
    if (k >= 2) {
        bool binomials = k % 4 != 0 || p % 4 == 1;
        for (const auto& q : factor_integer(mpz_class(std::to_string(k))))
            binomials = binomials && (p - 1) % q.prime.get_ui() == 0;
        if (!binomials) m[1] = 1;
    }
    for (;;) {
        check_wall_clock();
        if (is_irreducible_mod(p, m)) return m;
        std::size_t i = 0;
        while (i < k && ++m[i] == p) m[i++] = 0;
        if (i == k) throw Error(kErrInvalidArgument, "find_irreducible_polynomial: no irreducible polynomial");
    }
}

}  // namespace orvanel
