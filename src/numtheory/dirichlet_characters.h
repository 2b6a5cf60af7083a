#pragma once
// Dirichlet characters modulo m as value tables.

#include <complex>
#include <cstdint>
#include <vector>

namespace orvanel {

/// One character modulo m: values[a] = chi(a) for 0 <= a < m, 0 off the units.
struct DirichletCharacter {
    std::uint32_t modulus = 0;
    std::vector<std::complex<double>> values;
    /// chi(a mod m); 0 for an empty table.
    std::complex<double> value(std::uint64_t a) const {
        return values.empty() ? std::complex<double>() : values[a % modulus];
    }
};

/// Largest m * phi(m) (table entries) dirichlet_characters builds.
inline constexpr std::uint64_t kMaxCharacterTableEntries = 4'000'000;

/// All phi(m) characters modulo m >= 1. m = prod q_c over prime powers q_c
/// by increasing prime; the unit group modulo q_c is cyclic with generator the
/// least primitive root (odd p), {-1} x <5> (2^e, e >= 3) or {-1} (4). A
/// character is a digit per generator, the first generator's digit varying
/// fastest; character 0 is the principal one. chi(a) = exp(2 pi i r(a)) with
/// r(a) kept as an exact fraction, so the values 1, -1, i, -i are exact.
/// Errors: 100 "dirichlet_characters: modulus must be positive"; 300
/// "dirichlet_characters: m * phi(m) above 4000000".
std::vector<DirichletCharacter> dirichlet_characters(std::uint32_t m);

/// The values chi(0..m-1) of character number `index` (same order) when it is
/// real. Errors: 100 "dirichlet character index past the last" and as
/// dirichlet_characters for m = 0; 400 "eisenstein_series_character: character
/// <index> modulo <m> is not real".
std::vector<int> real_character_values(std::uint32_t m, std::uint64_t index);

}  // namespace orvanel
