#pragma once
// Exact values of characters: integer combinations of roots of unity, kept in
// one canonical form so that equal values print alike.
#include <complex>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvanel {

/// An element of Z[zeta_N], zeta_N = exp(2 pi i / N), in canonical form: N is
/// the conductor (the least N whose cyclotomic field holds the value) and the
/// value is written on the Zumbroich basis of Q(zeta_N), whose powers zeta_N^k
/// are those k whose component k * (N / p^a)^-1 mod p^a, for every prime power
/// p^a exactly dividing N, has a non-zero leading base-p digit (odd p) or a
/// zero leading bit (p = 2). Rational integers have conductor 1.
class Cyclotomic {
public:
    /// 0.
    Cyclotomic() = default;
    /// The integer v.
    explicit Cyclotomic(std::int64_t v);
    /// sum of c[k] zeta_n^k for k = 0 .. n-1. Pre: c.size() == n >= 1.
    static Cyclotomic from_powers(std::uint64_t n, std::vector<std::int64_t> c);

    std::uint64_t conductor() const noexcept { return conductor_; }
    /// (exponent, coefficient) with non-zero coefficients, by exponent.
    const std::vector<std::pair<std::uint64_t, std::int64_t>>& terms() const noexcept { return terms_; }
    bool is_integer() const noexcept { return conductor_ == 1; }
    /// The integer value. Pre: is_integer().
    std::int64_t integer_value() const noexcept { return terms_.empty() ? 0 : terms_[0].second; }

    /// Decimal for an integer; otherwise the terms as "c*zN^k" joined by " + "
    /// and " - " (coefficient 1 and exponent 1 left out), zN standing for
    /// exp(2*pi*i/N): "z3", "-z5^2 - z5^3", "1 + 2*z4".
    std::string to_string() const;
    std::complex<double> to_complex() const;
    /// Total order: integers by value before all other values, those by
    /// conductor and then by their terms.
    int compare(const Cyclotomic& other) const noexcept;
    bool operator==(const Cyclotomic& other) const noexcept {
        return conductor_ == other.conductor_ && terms_ == other.terms_;
    }

private:
    std::uint64_t conductor_ = 1;
    std::vector<std::pair<std::uint64_t, std::int64_t>> terms_;
};

}  // namespace orvanel
