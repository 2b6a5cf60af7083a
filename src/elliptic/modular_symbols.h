#pragma once
// Weight-2 modular symbols for Gamma0(N) from Manin symbols, with the Hecke
// operators T_p (U_p when p divides N) on the cuspidal subspace.
#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

/// Largest level accepted (bounded work: about (N log log N)^3 / 64 operations).
inline constexpr std::int64_t kMaxModularSymbolLevel = 1000;

struct ModularSymbolsResult {
    /// dim S_2(Gamma0(N)).
    std::uint64_t dimension = 0;
    /// One block holding the trace of T_p on S_2(Gamma0(N)); empty when the
    /// dimension is 0.
    std::vector<std::vector<std::int32_t>> blocks;
    std::string text;
};

/// Genus of X0(N), N >= 1.
std::int64_t x0_genus(std::int64_t n);

/// Dimension of S_2(Gamma0(N)) and the trace of T_p on it, from the plus
/// quotient of the Manin symbols (computed modulo two word-size primes and
/// checked against each other and against the genus of X0(N)). Error 100 for
/// N < 1 or p not a prime; Error 300 past kMaxModularSymbolLevel; Error 400
/// when the two computations disagree.
ModularSymbolsResult modular_symbols(std::int64_t n, std::int32_t p);
inline ModularSymbolsResult modular_symbols_t2(std::int64_t n) { return modular_symbols(n, 2); }

}  // namespace orvanel
