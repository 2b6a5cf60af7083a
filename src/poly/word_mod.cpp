/*
 * Computes with residues modulo one word-size prime at a time and joins the results into integers.
 * A Field carries the prime, taken from word_prime for instance, and turns integers into residues.
 * The polynomial routines work on vectors of such residues, with rem_in_place as the division step
 * under both gcd and resultant. CrtLift then folds in one image per call, and its reset must fix
 * the number of values before the first image. The list of primes is the only state kept outside
 * the objects, and a mutex guards it.
 */
#include "poly/word_mod.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "kernel/wall_clock.h"
#include "poly/primes.h"

namespace orvanel::wordmod {

// The loop keeps t * a equal to r modulo p, so t is the inverse once r is 1. With p = 7 and a = 3,
// r runs through 7, 3, 1 and t ends at -2, which is returned as 5. The coefficients never exceed p
// in size, so they fit a signed word.
std::uint64_t Field::inv(std::uint64_t a) const noexcept {
    std::int64_t t = 0, t1 = 1;
    std::uint64_t r = p_, r1 = a;
    while (r1 != 0) {
        const std::uint64_t q = r / r1;
        const std::int64_t tn = t - static_cast<std::int64_t>(q) * t1;
        t = t1;
        t1 = tn;
        const std::uint64_t rn = r - q * r1;
        r = r1;
        r1 = rn;
    }
    if (r != 1) return 0;
    return t < 0 ? static_cast<std::uint64_t>(t + static_cast<std::int64_t>(p_)) : static_cast<std::uint64_t>(t);
}

// Square and multiply from the lowest bit of e; e = 0 gives 1 even for a = 0, which resultant
// relies on for zero exponents.
std::uint64_t Field::pow(std::uint64_t a, std::uint64_t e) const noexcept {
    std::uint64_t r = 1;
    while (e != 0) {
        if (e & 1) r = mul(r, a);
        a = mul(a, a);
        e >>= 1;
    }
    return r;
}

std::uint64_t Field::reduce(mpz_srcptr z) const noexcept {
    // GMP keeps the sign in _mp_size and the magnitude in the limbs, so the magnitude is reduced
    // first and negated afterwards: -1 gives p - 1.
    const int size = z->_mp_size;
    if (size == 0) return 0;
    const mp_size_t n = size < 0 ? -size : size;
    const std::uint64_t r = n == 1 ? z->_mp_d[0] % p_ : mpn_mod_1(z->_mp_d, n, p_);
    return size < 0 ? neg(r) : r;
}

std::uint64_t word_prime(std::size_t index) {
    static std::mutex lock;
    static std::vector<std::uint64_t> primes;
    // The lock is held until the prime has been copied out, because growth of the list by another
    // thread could move its storage.
    std::lock_guard<std::mutex> guard(lock);
    if (primes.empty()) primes.reserve(kWordPrimeCount);
    // Candidates start odd and step by 2, so even numbers are never tested; a later call resumes
    // just below the last prime found.
    std::uint64_t candidate = primes.empty() ? (std::uint64_t{1} << 62) - 1 : primes.back() - 2;
    while (primes.size() <= index) {
        while (!is_prime_u64(candidate)) candidate -= 2;
        primes.push_back(candidate);
        candidate -= 2;
    }
    return primes[index];
}

void rem_in_place(const Field& F, Coeffs& a, const Coeffs& b) {
    const std::size_t db = b.size() - 1;
    if (a.size() <= db) return;
    const std::uint64_t il = F.inv(b[db]);
    // The test sees i before the decrement, so i runs from the top index down to db. Coefficients
    // from db upwards are not cleared, since the resize below drops them.
    for (std::size_t i = a.size(); i-- > db;) {
        if (a[i] == 0) continue;
        const std::uint64_t nq = F.neg(F.mul(a[i], il));
        const std::uint64_t nqs = F.shoup(nq);
        std::uint64_t* out = a.data() + (i - db);
        for (std::size_t j = 0; j < db; ++j) out[j] = F.add(out[j], F.mul_shoup(b[j], nq, nqs));
    }
    a.resize(db);
    trim(a);
}

Coeffs gcd(const Field& F, Coeffs a, Coeffs b) {
    trim(a);
    trim(b);
    if (a.size() < b.size()) std::swap(a, b);
    while (!b.empty()) {
        // The remainder is shorter than b, so the swap restores the size order and the loop must
        // end.
        rem_in_place(F, a, b);
        std::swap(a, b);
    }
    if (!a.empty() && a.back() != 1) {
        const std::uint64_t il = F.inv(a.back());
        const std::uint64_t ils = F.shoup(il);
        for (auto& c : a) c = F.mul_shoup(c, il, ils);
    }
    return a;
}

// Applies res(a, b) = (-1)^(n m) lc(b)^(n - k) res(b, a mod b), with k the degree of the
// remainder, until b is constant. For x^2 + 1 and x - 1 the remainder is 2 and the factor 1^2,
// then the constant case returns 2^1 = 2.
std::uint64_t resultant(const Field& F, Coeffs a, Coeffs b) {
    trim(a);
    trim(b);
    std::uint64_t result = 1;
    for (;;) {
        check_wall_clock();  // one remainder costs up to deg a * deg b products
        const std::size_t n = a.size() - 1, m = b.size() - 1;
        if (m == 0) return F.mul(result, F.pow(b[0], n));
        if (n < m) {
            if ((n & m & 1) != 0) result = F.neg(result);
            std::swap(a, b);
            continue;
        }
        rem_in_place(F, a, b);
        // b has positive degree here, so a zero remainder means that a and b share a factor.
        if (a.empty()) return 0;
        const std::size_t k = a.size() - 1;
        if ((n & m & 1) != 0) result = F.neg(result);
        result = F.mul(result, F.pow(b[m], n - k));
        std::swap(a, b);
    }
}

Coeffs mul(const Field& F, const Coeffs& a, const Coeffs& b) {
    if (a.empty() || b.empty()) return {};
    Coeffs r(a.size() + b.size() - 1);
    // Sums of up to 15 products fit in 128 bits before a reduction.
    for (std::size_t k = 0; k < r.size(); ++k) {
        // The bounds keep both i and k - i inside their vectors.
        const std::size_t lo = k >= b.size() ? k - b.size() + 1 : 0;
        const std::size_t hi = std::min(k, a.size() - 1);
        u128 acc = 0;
        unsigned pending = 0;
        std::uint64_t sum = 0;
        for (std::size_t i = lo; i <= hi; ++i) {
            acc += static_cast<u128>(a[i]) * b[k - i];
            if (++pending == 15) {
                // reduce128 needs an argument below p^2, while acc may be nearly 15 p^2, so acc is
                // first taken modulo p^2.
                sum = F.add(sum, F.reduce128(acc % (static_cast<u128>(F.p()) * F.p())));
                acc = 0;
                pending = 0;
            }
        }
        if (pending) sum = F.add(sum, F.reduce128(acc % (static_cast<u128>(F.p()) * F.p())));
        r[k] = sum;
    }
    trim(r);
    return r;
}

void mpz_set_u64(mpz_ptr z, std::uint64_t v) {
    if constexpr (sizeof(unsigned long) >= sizeof(std::uint64_t)) {
        mpz_set_ui(z, static_cast<unsigned long>(v));
    } else {
        mpz_import(z, 1, -1, sizeof v, 0, 0, &v);
    }
}

void mpz_addmul_u64(mpz_ptr z, mpz_srcptr m, std::uint64_t v) {
    if constexpr (sizeof(unsigned long) >= sizeof(std::uint64_t)) {
        mpz_addmul_ui(z, m, static_cast<unsigned long>(v));
    } else {
        mpz_t t;
        mpz_init(t);
        mpz_set_u64(t, v);
        mpz_addmul(z, m, t);
        mpz_clear(t);
    }
}

void CrtLift::reset(std::size_t n) {
    values_.assign(n, mpz_class(0));
    // Modulus 1 marks that no image has been added yet; add_image tests for it.
    modulus_ = 1;
}

// Each value v becomes v + M * t with t = (w - v) / M modulo p. For v = 1 modulo 5 and residue 3
// modulo 7, the inverse of 5 is 3, t = 6 becomes -1, and v = -4 fits both.
bool CrtLift::add_image(const Field& F, const Coeffs& residues) {
    const std::uint64_t p = F.p();
    const auto want = [&](std::size_t i) { return i < residues.size() ? residues[i] : 0; };
    bool changed = false;
    if (modulus_ == 1) {
        for (std::size_t i = 0; i < values_.size(); ++i) {
            const std::int64_t s = F.to_symmetric(want(i));
            if (s != 0) changed = true;
            mpz_set_u64(values_[i].get_mpz_t(), static_cast<std::uint64_t>(s < 0 ? -s : s));
            if (s < 0) mpz_neg(values_[i].get_mpz_t(), values_[i].get_mpz_t());
        }
        mpz_set_u64(modulus_.get_mpz_t(), p);
        return changed;
    }
    const std::uint64_t m_inv = F.inv(F.reduce(modulus_.get_mpz_t()));
    mpz_class next;
    mpz_set_u64(step_.get_mpz_t(), p);
    mpz_mul(next.get_mpz_t(), modulus_.get_mpz_t(), step_.get_mpz_t());
    mpz_fdiv_q_2exp(half_.get_mpz_t(), next.get_mpz_t(), 1);
    for (std::size_t i = 0; i < values_.size(); ++i) {
        mpz_ptr v = values_[i].get_mpz_t();
        const std::uint64_t have = F.reduce(v);
        const std::uint64_t w = want(i);
        // v already lies in the narrower range of the old modulus, so it stays the right
        // representative for the new one.
        if (have == w) continue;
        changed = true;
        const std::int64_t t = F.to_symmetric(F.mul(F.sub(w, have), m_inv));
        if (t > 0)
            mpz_addmul_u64(v, modulus_.get_mpz_t(), static_cast<std::uint64_t>(t));
        else {
            // The helper only adds an unsigned multiple, so v - M * |t| is formed as -(-v + M *
            // |t|).
            mpz_neg(v, v);
            mpz_addmul_u64(v, modulus_.get_mpz_t(), static_cast<std::uint64_t>(-t));
            mpz_neg(v, v);
        }
        // Back into (-next/2, next/2]; next is odd.
        if (mpz_cmp(v, half_.get_mpz_t()) > 0)
            mpz_sub(v, v, next.get_mpz_t());
        else if (mpz_cmpabs(v, half_.get_mpz_t()) > 0 && mpz_sgn(v) < 0)
            mpz_add(v, v, next.get_mpz_t());
    }
    // The old modulus is needed by every value in the loop, so it is replaced only now.
    modulus_.swap(next);
    return changed;
}

}  // namespace orvanel::wordmod
