/*
 * Checks that the loaded GMP library fits the headers used at compile time. The version comparison
 * comes first; if it finds no difference, self_test builds integers with known values and reads
 * their raw fields, returning a report at the first mismatch.
 */
#include "kernel/gmp_check.h"

#include <gmp.h>
#include <gmpxx.h>

#include <cstdint>
#include <cstdio>

namespace orvanel {

namespace {

// The sign of _mp_size is the sign of the number and its magnitude is the count of limbs, so -1, 0
// and 1 mean at most one limb.
bool is_small(const mpz_class& z) { return z.get_mpz_t()->_mp_size >= -1 && z.get_mpz_t()->_mp_size <= 1; }
long raw_size(const mpz_class& z) { return z.get_mpz_t()->_mp_size; }
// Gives the magnitude without the sign: -17 yields 17. Zero has no limb in use, so _mp_d is not
// read for it.
std::uint64_t raw_limb(const mpz_class& z) {
    return z.get_mpz_t()->_mp_size == 0 ? 0 : static_cast<std::uint64_t>(z.get_mpz_t()->_mp_d[0]);
}

std::string compile_time_version() {
    return std::to_string(__GNU_MP_VERSION) + "." + std::to_string(__GNU_MP_VERSION_MINOR) + "." +
           std::to_string(__GNU_MP_VERSION_PATCHLEVEL);
}

std::string self_test() {
    const mpz_class v42(42), vm17(-17), v0(0);
    if (!is_small(v42)) return "GMP self-test [S1]: mpz_class(42) reported as NOT small";
    if (raw_size(v42) != 1)
        return "GMP self-test [S2]: raw_size(42) = " + std::to_string(raw_size(v42)) + " (expected 1)";
    if (raw_limb(v42) != 42)
        return "GMP self-test [S3]: raw_limb(42) = " + std::to_string(raw_limb(v42)) + " (expected 42)";
    if (!is_small(vm17)) return "GMP self-test [S4]: mpz_class(-17) reported as NOT small";
    if (raw_size(vm17) != -1)
        return "GMP self-test [S5]: raw_size(-17) = " + std::to_string(raw_size(vm17)) + " (expected -1)";
    if (!is_small(v0)) return "GMP self-test [S6]: mpz_class(0) reported as NOT small";
    if (raw_size(v0) != 0) return "GMP self-test [S7]: raw_size(0) != 0 (canonical zero broken)";

    mpz_class p100, p64;
    mpz_ui_pow_ui(p100.get_mpz_t(), 2, 100);
    mpz_ui_pow_ui(p64.get_mpz_t(), 2, 64);
    if (is_small(p100)) return "GMP self-test [S8]: 2^100 incorrectly reported as small";
    // 2^64 is the smallest value that needs a second 64-bit limb: its limbs are 0 and 1, so
    // _mp_size is 2.
    if (is_small(p64)) return "GMP self-test [S9]: 2^64 incorrectly reported as small (2-limb boundary)";
    // The subtraction must drop the top limb again, which leaves one limb with all bits set.
    const mpz_class p64m1 = p64 - 1;
    if (!is_small(p64m1))
        return "GMP self-test [S10]: 2^64-1 reported as NOT small (max single-limb boundary)";

    const mpz_class imax("9223372036854775807", 10);
    if (!is_small(imax)) return "GMP self-test [S11]: INT64_MAX reported as NOT small";
    if (raw_size(imax) == 0 || raw_limb(imax) != 9223372036854775807ULL)
        return "GMP self-test [S12]: raw_limb(INT64_MAX) round-trip failed";
    // The magnitude 2^63 still fits one limb, so the size must be -1.
    const mpz_class imin("-9223372036854775808", 10);
    if (!is_small(imin)) return "GMP self-test [S13]: INT64_MIN reported as NOT small";
    if (raw_size(imin) != -1)
        return "GMP self-test [S14]: raw_size(INT64_MIN) = " + std::to_string(raw_size(imin)) + " (expected -1)";
    return {};
}

}  // namespace

std::string check_gmp_runtime(const char* runtime_version) {
    int major = 0, minor = 0, patch = 0;
    // Two parsed fields are enough to compare, so "6.3" works like "6.3.0". A null or unreadable
    // text skips the comparison and leaves the verdict to the self-test.
    const int read = runtime_version ? std::sscanf(runtime_version, "%d.%d.%d", &major, &minor, &patch) : 0;
    // The patch level is parsed but not compared, so a difference there alone goes on to the
    // self-test.
    if (read >= 2 && (major != __GNU_MP_VERSION || minor != __GNU_MP_VERSION_MINOR)) {
        return std::string("GMP runtime version ") + runtime_version + " differs from compile-time version " +
               compile_time_version() + " \u2014 rebuild Orvanel against the installed GMP headers";
    }
    return self_test();
}

std::string check_gmp_runtime() { return check_gmp_runtime(gmp_version); }

}  // namespace orvanel
