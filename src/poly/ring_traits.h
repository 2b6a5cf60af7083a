/*
 * Gives polynomial templates one static interface to three coefficient types: rationals, integers
 * and run-time modular values. Ones and small constants are built from a sample element because a
 * modular value carries its own modulus; the other two rings ignore the sample.
 */
#pragma once
// Coefficient-ring operations used by the polynomial templates.

#include <gmpxx.h>

#include <cstdint>

#include "kernel/modular_int_rt.h"
#include "kernel/rational.h"

namespace orvanel {

// Left undefined, so a coefficient type without a specialisation fails to compile.
template <class C>
struct RingTraits;

template <>
struct RingTraits<Rational> {
    static bool is_zero(const Rational& c) noexcept { return c.is_zero(); }
    static bool is_one(const Rational& c) noexcept { return c.is_one(); }
    /// The zero of the ring (a copy of the shared constant).
    static Rational zero() { return Rational::zero(); }
    static Rational one_like(const Rational&) { return Rational::one(); }
    // e must be below 2^63, since it passes through a signed 64-bit integer.
    static Rational from_uint(std::uint64_t e, const Rational&) {
        return Rational::from_int64(static_cast<std::int64_t>(e));
    }
    /// 1/x. Error 201 "RingTraits<Rational>::inv(0)" for x = 0.
    static Rational inv(const Rational& x);
};

// Has no inv, so a template that calls it cannot be instantiated with integers.
template <>
struct RingTraits<mpz_class> {
    static bool is_zero(const mpz_class& c) noexcept { return sgn(c) == 0; }
    static bool is_one(const mpz_class& c) noexcept { return c == 1; }
    static mpz_class zero() { return mpz_class(0); }
    static mpz_class one_like(const mpz_class&) { return mpz_class(1); }
    static mpz_class from_uint(std::uint64_t e, const mpz_class&) {
        mpz_class r;
        // Importing the raw word keeps all 64 bits even where unsigned long is narrower.
        mpz_import(r.get_mpz_t(), 1, 1, sizeof(e), 0, 0, &e);
        return r;
    }
};

template <>
struct RingTraits<ModularIntRT> {
    static bool is_zero(const ModularIntRT& c) noexcept { return c.value == 0; }
    static bool is_one(const ModularIntRT& c) noexcept { return c.value == 1; }
    /// 0 modulo the calling thread's current modulus.
    static ModularIntRT zero() noexcept { return ModularIntRT(); }
    static ModularIntRT one_like(const ModularIntRT& c) { return ModularIntRT(1, c.modulus); }
    static ModularIntRT from_uint(std::uint64_t e, const ModularIntRT& c) {
        // Reducing while still unsigned keeps values from 2^63 up from turning negative; e = 10
        // with modulus 7 gives 3.
        return ModularIntRT(static_cast<std::int64_t>(e % static_cast<std::uint64_t>(c.modulus)), c.modulus);
    }
    /// Inverse modulo the value's modulus. Error 201 "ModularIntRT::inv(0)".
    static ModularIntRT inv(const ModularIntRT& x) { return x.inv(); }
};

}  // namespace orvanel
