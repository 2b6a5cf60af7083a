#pragma once
// Values of the Riemann zeta function and of Dirichlet L-series of periodic
// integer sequences, in MPFR, printed with only the digits that are right.

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/bigfloat.h"

namespace orvanel {

/// zeta(s) at the given precision: Euler-Maclaurin summation
/// (zeta_euler_maclaurin: about precision / 9 direct terms, one exponential
/// per prime among them, Bernoulli and prime-logarithm tables kept per thread)
/// for 1/2 <= s < precision, MPFR's zeta elsewhere. Error 200
/// "riemann_zeta: pole at s = 1".
BigFloat riemann_zeta(const BigFloat& s, std::uint64_t precision);

/// Largest modulus q of dirichlet_l (each residue costs one Hurwitz zeta).
inline constexpr std::uint32_t kMaxLSeriesModulus = 2000;

/// L(s) = sum_{n >= 1} chi(n) n^-s for the q-periodic sequence chi(1..q) =
/// chi[0..q-1] (any integers; a Dirichlet character when they are its values).
/// For s > 0 (s != 1) by periodic_l_series (a direct sum to 8q and one Taylor
/// expansion of the tail); otherwise as q^-s sum_a chi(a) zeta(s, a/q) with
/// the Hurwitz zeta function by Euler-Maclaurin summation whose cut-offs grow
/// with the precision; at s = 1 the limit -(1/q) sum_a chi(a) digamma(a/q)
/// when sum chi(a) = 0. Errors: 100
/// "dirichlet_l: <n> values for modulus <q>" unless chi holds exactly q values
/// (q >= 1); 300 past kMaxLSeriesModulus; 200 "dirichlet_l: pole at s = 1"
/// when s = 1 and the values do not sum to 0; 304 wall clock.
BigFloat dirichlet_l(const BigFloat& s, std::uint32_t q, const std::vector<std::int32_t>& chi,
                     std::uint64_t precision);

/// Which method dirichlet_l_by_route takes: the best for s, or the Hurwitz
/// sum over residues at every s (the reference the faster method is tested
/// against).
enum class LSeriesRoute : std::uint8_t { Best, Hurwitz };

/// dirichlet_l with the method chosen by `route`; same errors.
BigFloat dirichlet_l_by_route(const BigFloat& s, std::uint32_t q, const std::vector<std::int32_t>& chi,
                              std::uint64_t precision, LSeriesRoute route);

/// Most integer digits correct_digits_text prints: a value of more digits
/// than this is refused rather than printed with digits it does not have.
inline constexpr std::uint64_t kMaxPrintedIntegerDigits = 20000;

/// The decimal text of a value computed by `eval(precision)`: evaluated at
/// precision + 32 and precision + 96 bits and printed with the significant
/// digits on which both agree, at most floor(precision * log10(2)) - 1
/// (fewer when cancellation ate some), in positional notation; "0" when both
/// values are below 2^-precision in absolute value. A value whose integer part
/// has more digits than that is evaluated again with the bits of its integer
/// part added, so that every printed digit, the last of the integer part
/// included, is one both evaluations agree on. Errors: 200 "<who>: no correct
/// digits" when none agree; 300 "<who>: value has more than 20000 integer
/// digits" past kMaxPrintedIntegerDigits.
template <class Eval>
std::string correct_digits_text(std::uint64_t precision, const char* who, Eval&& eval);

/// The bits to add to `precision` so that positional text of `v` holds only
/// correct digits: 0 when the integer part of v fits in the digits printed,
/// else the bit length of the integer part. Error 300 as correct_digits_text,
/// also for an infinite v (a finite value that overflowed the exponent range).
std::uint64_t integer_part_bits(const BigFloat& v, std::uint64_t precision, const char* who);

/// Implementation of correct_digits_text on two evaluations.
std::string agreeing_digits_text(const BigFloat& a, const BigFloat& b, std::uint64_t precision, const char* who);

template <class Eval>
std::string correct_digits_text(std::uint64_t precision, const char* who, Eval&& eval) {
    BigFloat a = eval(precision + 32);
    const std::uint64_t extra = integer_part_bits(a, precision, who);
    if (extra > 0) a = eval(precision + extra + 32);
    const BigFloat b = eval(precision + extra + 96);
    return agreeing_digits_text(a, b, precision + extra, who);
}

}  // namespace orvanel
