/*
 * Computes with residues whose modulus is picked at run time. One shared 128-bit reduction brings
 * results back into [0, modulus), and the operators and inv leave their modulus in a per-thread
 * slot that the default constructor reads. A thread that mixes moduli therefore sees that slot
 * follow its latest operation.
 */
#include "kernel/modular_int_rt.h"

#include "kernel/error.h"
#include "kernel/int_util.h"

namespace orvanel {

namespace {
thread_local std::int64_t tl_current_modulus = 2;

// In C++ a remainder takes the sign of the dividend, so -3 % 7 is -3 and adding the modulus gives
// 4. m must be positive.
inline std::int64_t reduce128(__int128 x, std::int64_t m) noexcept {
    __int128 r = x % m;
    if (r < 0) r += m;
    return static_cast<std::int64_t>(r);
}
}  // namespace

std::int64_t& ModularIntRT::current_modulus() noexcept { return tl_current_modulus; }

ModularIntRT::ModularIntRT() noexcept : value(0), modulus(tl_current_modulus) {}

// Leaves the thread's current modulus as it was. The check on m comes first because the reduction
// divides by m.
ModularIntRT::ModularIntRT(std::int64_t v, std::int64_t m) : value(0), modulus(m) {
    if (m < 1) throw Error(kErrInvalidArgument, "ModularIntRT: modulus must be positive");
    value = reduce128(v, m);
}

std::int64_t mul_mod(std::int64_t a, std::int64_t b, std::int64_t m) noexcept {
    return reduce128(static_cast<__int128>(a) * b, m);
}

ModularIntRT ModularIntRT::inv() const {
    if (value == 0) throw Error(kErrDivisionByZero, "ModularIntRT::inv(0)");
    ModularIntRT r;
    r.modulus = modulus;
    r.value = reduce128(inverse_mod_prime(value, modulus), modulus);
    tl_current_modulus = modulus;
    return r;
}

// b.modulus is not read, so b is taken as a residue of a's modulus. Near 2^63 the sum of two
// residues would overflow 64 bits without the widening.
ModularIntRT operator+(const ModularIntRT& a, const ModularIntRT& b) noexcept {
    ModularIntRT r;
    r.modulus = a.modulus;
    r.value = reduce128(static_cast<__int128>(a.value) + b.value, a.modulus);
    tl_current_modulus = a.modulus;
    return r;
}

ModularIntRT operator-(const ModularIntRT& a, const ModularIntRT& b) noexcept {
    ModularIntRT r;
    r.modulus = a.modulus;
    r.value = reduce128(static_cast<__int128>(a.value) - b.value, a.modulus);
    tl_current_modulus = a.modulus;
    return r;
}

ModularIntRT operator*(const ModularIntRT& a, const ModularIntRT& b) noexcept {
    ModularIntRT r;
    r.modulus = a.modulus;
    r.value = mul_mod(a.value, b.value, a.modulus);
    tl_current_modulus = a.modulus;
    return r;
}

ModularIntRT operator-(const ModularIntRT& a) noexcept {
    ModularIntRT r;
    r.modulus = a.modulus;
    r.value = a.value == 0 ? 0 : reduce128(static_cast<__int128>(a.modulus) - a.value, a.modulus);
    tl_current_modulus = a.modulus;
    return r;
}

}  // namespace orvanel
