#pragma once
// The two coefficient fields of the pair-at-a-time engines (Buchberger, F5):
// the rationals (GMP rationals) and Z/p for a word prime, with one interface
// so that each engine is written once.

#include <gmpxx.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "groebner/gb_ring.h"
#include "groebner/modp_poly.h"

namespace orvanel::gb {

struct RationalField {
    using Elem = mpq_class;
    using Poly = QPoly;
    static bool is_zero(const Elem& a) { return sgn(a) == 0; }
    static bool is_one(const Elem& a) { return a == 1; }
    static Elem inv(const Elem& a) { return 1 / a; }
    static void mul_into(Elem& out, const Elem& a, const Elem& b) {
        mpq_mul(out.get_mpq_t(), a.get_mpq_t(), b.get_mpq_t());
    }
    /// acc -= a * b (tmp is scratch).
    static void sub_mul(Elem& acc, const Elem& a, const Elem& b, Elem& tmp) {
        mpq_mul(tmp.get_mpq_t(), a.get_mpq_t(), b.get_mpq_t());
        mpq_sub(acc.get_mpq_t(), acc.get_mpq_t(), tmp.get_mpq_t());
    }
    static void neg_mul_into(Elem& out, const Elem& a, const Elem& b) {
        mpq_mul(out.get_mpq_t(), a.get_mpq_t(), b.get_mpq_t());
        mpq_neg(out.get_mpq_t(), out.get_mpq_t());
    }
};

struct PrimeField {
    using Elem = std::uint32_t;
    using Poly = ModpPoly;
    std::uint32_t p;
    static bool is_zero(Elem a) { return a == 0; }
    static bool is_one(Elem a) { return a == 1; }
    Elem inv(Elem a) const { return invmod(a, p); }
    void mul_into(Elem& out, Elem a, Elem b) const { out = mulmod(a, b, p); }
    void sub_mul(Elem& acc, Elem a, Elem b, Elem&) const {
        const std::uint32_t m = mulmod(a, b, p);
        acc = acc >= m ? acc - m : acc + (p - m);
    }
    void neg_mul_into(Elem& out, Elem a, Elem b) const {
        const std::uint32_t m = mulmod(a, b, p);
        out = m ? p - m : 0;
    }
};

/// The integers, for fraction-free computation over Q: polynomials are kept
/// primitive with a positive leading coefficient, and a reduction step scales
/// the reduced polynomial instead of dividing by the reducer's leading
/// coefficient.
struct IntegerRing {
    using Elem = mpz_class;
    using Poly = ZPoly;
    static constexpr bool fraction_free = true;
    static bool is_zero(const Elem& a) { return sgn(a) == 0; }
    static bool is_one(const Elem& a) { return a == 1; }
    static void mul_into(Elem& out, const Elem& a, const Elem& b) {
        mpz_mul(out.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    }
    static void sub_mul(Elem& acc, const Elem& a, const Elem& b, Elem&) {
        mpz_submul(acc.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    }
    static void neg_mul_into(Elem& out, const Elem& a, const Elem& b) {
        mpz_mul(out.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        mpz_neg(out.get_mpz_t(), out.get_mpz_t());
    }
};

template <class F>
inline constexpr bool is_fraction_free = false;
template <>
inline constexpr bool is_fraction_free<IntegerRing> = true;

/// Divides the coefficients from index `from` on, and those of `rest`, by their
/// common gcd; returns it (1 when nothing changed).
mpz_class remove_common_content(std::vector<mpz_class>& coefs, std::size_t from, std::vector<mpz_class>* rest);

/// The normal form of a non-empty polynomial: monic over a field, primitive
/// with a positive leading coefficient over the integers.
template <class F>
void normalize_in_place(const F& field, typename F::Poly& f) {
    if constexpr (is_fraction_free<F>) {
        (void)field;
        remove_common_content(f.coefs, 0, nullptr);
        if (sgn(f.coefs[0]) < 0)
            for (auto& c : f.coefs) mpz_neg(c.get_mpz_t(), c.get_mpz_t());
    } else {
        if (F::is_one(f.coefs[0])) return;
        const typename F::Elem inv = field.inv(f.coefs[0]);
        for (auto& c : f.coefs) field.mul_into(c, c, inv);
    }
}

}  // namespace orvanel::gb
