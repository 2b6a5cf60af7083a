#include "poly/kronecker.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "kernel/wall_clock.h"

namespace orvanel::kronecker {

namespace {

constexpr std::size_t kLimbBits = 64;
// Products of at least this many bits evaluate at two points (measured).
constexpr std::size_t kTwoPointBits = 64 * 64;
static_assert(GMP_LIMB_BITS == 64, "slots are laid out in 64-bit limbs");

// One GMP product or division cannot poll the clock. Measured on an x86-64
// machine with every core busy, a product of two integers of n limbs in all
// takes about 2.5e-8 * n * log2(n) seconds (0.05 s at 2^16 limbs, 1 s at
// 2^21, 20 s at 2^25), a division about twice as long: a step that would end
// past the calling thread's deadline raises Error 304 before it starts.
void check_gmp_step(const mpz_class& x, const mpz_class& y, double factor = 1.0) {
    const auto limbs = static_cast<double>(mpz_size(x.get_mpz_t()) + mpz_size(y.get_mpz_t()));
    if (limbs < 65536) return;
    check_wall_clock_ahead(factor * 2.5e-8 * limbs * std::log2(limbs));
}

// dst |= |z| << bit (the target bits are zero).
void or_shifted(mp_ptr dst, mpz_srcptr z, std::uint64_t bit) {
    const mp_size_t n = z->_mp_size < 0 ? -z->_mp_size : z->_mp_size;
    const mp_limb_t* d = z->_mp_d;
    const std::size_t q = static_cast<std::size_t>(bit / kLimbBits);
    const unsigned s = static_cast<unsigned>(bit % kLimbBits);
    if (s == 0) {
        for (mp_size_t t = 0; t < n; ++t) dst[q + static_cast<std::size_t>(t)] |= d[t];
        return;
    }
    for (mp_size_t t = 0; t < n; ++t) {
        dst[q + static_cast<std::size_t>(t)] |= d[t] << s;
        dst[q + static_cast<std::size_t>(t) + 1] |= d[t] >> (kLimbBits - s);
    }
}

mp_size_t normalized(mp_srcptr p, mp_size_t n) {
    while (n > 0 && p[n - 1] == 0) --n;
    return n;
}

// Bits [bit, bit + k) of the limbs src[0..n) (zero beyond) into out[0..kl),
// kl = ceil((k + 1) / 64) (one spare bit for a carry).
void extract(mp_ptr out, std::size_t kl, mp_srcptr src, mp_size_t n, std::uint64_t bit, std::size_t k) {
    const auto q = static_cast<mp_size_t>(bit / kLimbBits);
    const unsigned s = static_cast<unsigned>(bit % kLimbBits);
    for (std::size_t t = 0; t < kl; ++t) {
        const mp_size_t i = q + static_cast<mp_size_t>(t);
        mp_limb_t lo = i < n ? src[i] : 0;
        if (s != 0) {
            const mp_limb_t hi = i + 1 < n ? src[i + 1] : 0;
            lo = (lo >> s) | (hi << (kLimbBits - s));
        }
        out[t] = lo;
    }
    // Keep k bits.
    const std::size_t full = k / kLimbBits, rest = k % kLimbBits;
    if (full < kl) {
        out[full] &= rest == 0 ? 0 : (~mp_limb_t{0} >> (kLimbBits - rest));
        for (std::size_t t = full + 1; t < kl; ++t) out[t] = 0;
    }
}

bool bit_set(mp_srcptr p, std::size_t kl, std::size_t bit) {
    const std::size_t w = bit / kLimbBits;
    return w < kl && ((p[w] >> (bit % kLimbBits)) & 1) != 0;
}

void set_limbs(mpz_ptr z, mp_srcptr p, std::size_t kl, bool negative) {
    const mp_size_t n = normalized(p, static_cast<mp_size_t>(kl));
    if (n == 0) {
        mpz_set_ui(z, 0);
        return;
    }
    mp_ptr d = mpz_limbs_write(z, n);
    std::copy(p, p + n, d);
    mpz_limbs_finish(z, negative ? -n : n);
}

std::size_t width_for_product(const SlotView& a, const SlotView& b) {
    return max_bits(a) + max_bits(b) + static_cast<std::size_t>(std::bit_width(std::min(a.size, b.size))) + 1;
}

// q * b == a, compared as integers packed wide enough for every coefficient.
bool multiplies_back(const SlotView& q, const SlotView& b, const SlotView& a) {
    const std::size_t k = std::max(width_for_product(q, b), max_bits(a) + 1);
    mpz_class x, y, z;
    pack(x, q, k);
    pack(y, b, k);
    check_gmp_step(x, y);
    mpz_mul(z.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
    pack(x, a, k);
    return z == x;
}

}  // namespace

namespace {
// pack, at the point -2^k when negative_point.
void pack_at(mpz_class& out, const SlotView& a, std::size_t k, bool negative_point);
}  // namespace

std::size_t max_bits(const SlotView& a) {
    std::size_t bits = 0;
    for (std::size_t t = 0; t < a.size; ++t) bits = std::max(bits, mpz_sizeinbase(a.values[t], 2));
    return bits;
}

void pack(mpz_class& out, const SlotView& a, std::size_t k) { pack_at(out, a, k, false); }

SlotView view_of(const std::vector<mpz_class>& digits, std::vector<std::uint64_t>& slots, std::vector<mpz_srcptr>& values) {
    slots.clear();
    values.clear();
    for (std::size_t i = 0; i < digits.size(); ++i)
        if (sgn(digits[i]) != 0) {
            slots.push_back(i);
            values.push_back(digits[i].get_mpz_t());
        }
    return SlotView{slots.data(), values.data(), slots.size()};
}

namespace {

void pack_at(mpz_class& out, const SlotView& a, std::size_t k, bool negative_point) {
    if (a.size == 0) {
        out = 0;
        return;
    }
    const std::uint64_t bits = k * (a.slots[a.size - 1] + 1);
    const auto n = static_cast<mp_size_t>(bits / kLimbBits + 2);
    mp_ptr pos = mpz_limbs_write(out.get_mpz_t(), n);
    std::fill(pos, pos + n, mp_limb_t{0});
    std::vector<mp_limb_t> neg;
    for (std::size_t t = 0; t < a.size; ++t) {
        mpz_srcptr z = a.values[t];
        // At -2^k the coefficients of odd slots change sign.
        const bool flip = negative_point && (a.slots[t] & 1) != 0;
        if ((z->_mp_size < 0) != flip) {
            if (neg.empty()) neg.assign(static_cast<std::size_t>(n), 0);
            or_shifted(neg.data(), z, k * a.slots[t]);
        } else {
            or_shifted(pos, z, k * a.slots[t]);
        }
    }
    bool negative = false;
    if (!neg.empty()) {
        if (mpn_cmp(pos, neg.data(), n) >= 0) {
            mpn_sub_n(pos, pos, neg.data(), n);
        } else {
            mpn_sub_n(pos, neg.data(), pos, n);
            negative = true;
        }
    }
    const mp_size_t used = normalized(pos, n);
    mpz_limbs_finish(out.get_mpz_t(), negative ? -used : used);
}

}  // namespace

bool unpack(const mpz_class& z, std::size_t k, std::size_t count, std::vector<mpz_class>& digits) {
    digits.resize(count);
    mpz_srcptr zz = z.get_mpz_t();
    const bool negative = zz->_mp_size < 0;
    const mp_size_t n = negative ? -zz->_mp_size : zz->_mp_size;
    mp_srcptr src = zz->_mp_d;
    const std::size_t kl = (k + 1 + kLimbBits - 1) / kLimbBits;
    std::vector<mp_limb_t> v(kl);
    mp_limb_t carry = 0;
    for (std::size_t i = 0; i < count; ++i) {
        extract(v.data(), kl, src, n, static_cast<std::uint64_t>(i) * k, k);
        if (carry) mpn_add_1(v.data(), v.data(), static_cast<mp_size_t>(kl), carry);
        // v in [0, 2^k]; at or above 2^(k-1) it stands for v - 2^k and carries one.
        if (bit_set(v.data(), kl, k - 1) || bit_set(v.data(), kl, k)) {
            mpn_neg(v.data(), v.data(), static_cast<mp_size_t>(kl));
            extract(v.data(), kl, v.data(), static_cast<mp_size_t>(kl), 0, k);  // (2^k - v) mod 2^k
            set_limbs(digits[i].get_mpz_t(), v.data(), kl, !negative);
            carry = 1;
        } else {
            set_limbs(digits[i].get_mpz_t(), v.data(), kl, negative);
            carry = 0;
        }
    }
    // Nothing may remain above the last digit.
    const std::uint64_t used = static_cast<std::uint64_t>(count) * k;
    const auto first = static_cast<mp_size_t>(used / kLimbBits);
    bool rest = false;
    if (first < n) {
        const mp_limb_t top = src[first] >> (used % kLimbBits);
        rest = top != 0;
        for (mp_size_t t = first + 1; t < n && !rest; ++t) rest = src[t] != 0;
    }
    return !rest && carry == 0;
}

std::vector<mpz_class> multiply(const SlotView& a, const SlotView& b) {
    const std::size_t k = width_for_product(a, b);
    const auto count = static_cast<std::size_t>(a.slots[a.size - 1] + b.slots[b.size - 1] + 1);
    const bool square = a.slots == b.slots && a.values == b.values && a.size == b.size;
    mpz_class x, y, z;
    std::vector<mpz_class> digits;
    // Two points, 2^n and -2^n with n = k/2: two products of half the size
    // (cheaper in GMP's Toom and FFT ranges) give the even and odd halves of
    // the coefficients. Each factor's coefficients must fit the narrow slots.
    const std::size_t n = (k + 1) / 2;
    if (count * k >= kTwoPointBits && std::max(max_bits(a), max_bits(b)) < n) {
        mpz_class xm, ym, zm;
        pack_at(x, a, n, false);
        pack_at(xm, a, n, true);
        if (square) {
            check_gmp_step(x, x, 2.0);
            mpz_mul(z.get_mpz_t(), x.get_mpz_t(), x.get_mpz_t());
            mpz_mul(zm.get_mpz_t(), xm.get_mpz_t(), xm.get_mpz_t());
        } else {
            pack_at(y, b, n, false);
            pack_at(ym, b, n, true);
            check_gmp_step(x, y, 2.0);
            mpz_mul(z.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
            mpz_mul(zm.get_mpz_t(), xm.get_mpz_t(), ym.get_mpz_t());
        }
        // h(2^n) + h(-2^n) = 2 E(2^2n), h(2^n) - h(-2^n) = 2^(n+1) O(2^2n).
        mpz_add(x.get_mpz_t(), z.get_mpz_t(), zm.get_mpz_t());
        mpz_tdiv_q_2exp(x.get_mpz_t(), x.get_mpz_t(), 1);
        mpz_sub(y.get_mpz_t(), z.get_mpz_t(), zm.get_mpz_t());
        mpz_tdiv_q_2exp(y.get_mpz_t(), y.get_mpz_t(), n + 1);
        std::vector<mpz_class> even, odd;
        unpack(x, 2 * n, (count + 1) / 2, even);
        unpack(y, 2 * n, count / 2, odd);
        digits.resize(count);
        for (std::size_t i = 0; i < count; ++i) digits[i].swap(i % 2 ? odd[i / 2] : even[i / 2]);
        return digits;
    }
    pack(x, a, k);
    if (square) {
        check_gmp_step(x, x);
        mpz_mul(z.get_mpz_t(), x.get_mpz_t(), x.get_mpz_t());
    } else {
        pack(y, b, k);
        check_gmp_step(x, y);
        mpz_mul(z.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
    }
    unpack(z, k, count, digits);
    return digits;
}

Division divide_exact(const SlotView& a, const SlotView& b, std::vector<mpz_class>& quotient) {
    const std::uint64_t da = a.slots[a.size - 1], db = b.slots[b.size - 1];
    const std::size_t count = static_cast<std::size_t>(da - db + 1);
    // A quotient's coefficients are rarely much wider than the dividend's.
    std::size_t k = std::max(max_bits(a) + static_cast<std::size_t>(std::bit_width(da + 1)) + 2, max_bits(b) + 1);
    mpz_class x, y, qv;
    std::vector<std::uint64_t> slots;
    std::vector<mpz_srcptr> values;
    for (int attempt = 0; attempt < 2; ++attempt, k = 2 * k + 64) {
        pack(x, a, k);
        pack(y, b, k);
        // a = q b in Z[x] makes x = q(2^k) y; divexact is only meaningful then,
        // and multiplying back decides.
        check_gmp_step(x, y, 2.0);
        mpz_divexact(qv.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
        if (unpack(qv, k, count, quotient) && multiplies_back(view_of(quotient, slots, values), b, a))
            return Division::exact;
        if (!mpz_divisible_p(x.get_mpz_t(), y.get_mpz_t())) return Division::not_exact;
    }
    return Division::unknown;
}

bool divide_with_remainder(const SlotView& a, const SlotView& b, std::vector<mpz_class>& quotient,
                           std::vector<mpz_class>& remainder) {
    const std::uint64_t da = a.slots[a.size - 1], db = b.slots[b.size - 1];
    const std::size_t count = static_cast<std::size_t>(da - db + 1);
    const std::size_t ba = max_bits(a), bb = max_bits(b);
    // The top quotient coefficient is lc(a) / lc(b).
    if (!mpz_divisible_p(a.values[a.size - 1], b.values[b.size - 1])) return false;
    // First width from a guess at the quotient's size: a's coefficients less
    // b's, or the leading ones' quotient when that is wider.
    const std::size_t lead_gap =
        mpz_sizeinbase(a.values[a.size - 1], 2) + 1 - std::min(mpz_sizeinbase(a.values[a.size - 1], 2), mpz_sizeinbase(b.values[b.size - 1], 2));
    const std::size_t q_guess = std::max(ba - std::min(ba, bb), lead_gap);
    const auto terms = static_cast<std::size_t>(std::bit_width(std::min<std::uint64_t>(count, b.size)));
    std::size_t k = std::max(ba, q_guess + bb + terms) + 2;
    mpz_class x, y, qv, rv;
    std::vector<std::uint64_t> slots;
    std::vector<mpz_srcptr> values;
    for (int attempt = 0; attempt < 2; ++attempt) {
        pack(x, a, k);
        pack(y, b, k);
        // Rounded to the nearest: q(2^k) when r(2^k) is below half of b(2^k),
        // which the width makes the usual case.
        check_gmp_step(x, y, 2.0);
        mpz_fdiv_qr(qv.get_mpz_t(), rv.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
        mpz_mul_2exp(x.get_mpz_t(), rv.get_mpz_t(), 1);
        if (mpz_cmpabs(x.get_mpz_t(), y.get_mpz_t()) >= 0) {
            mpz_add_ui(qv.get_mpz_t(), qv.get_mpz_t(), 1);
            mpz_sub(rv.get_mpz_t(), rv.get_mpz_t(), y.get_mpz_t());
        }
        if (!unpack(qv, k, count, quotient)) return false;
        // Every coefficient of a - q b is below 2^(k-1) in size at this width,
        // so rv's balanced digits are exactly those coefficients.
        const std::size_t need = std::max(ba + 2, width_for_product(view_of(quotient, slots, values), b) + 1);
        if (need <= k) return unpack(rv, k, static_cast<std::size_t>(db), remainder);
        // Too narrow: the digits read were not the quotient's, so widen by more
        // than they ask for.
        k = std::max(need, 2 * k);
    }
    return false;
}

}  // namespace orvanel::kronecker
