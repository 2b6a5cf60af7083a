#pragma once
// Integers modulo a prime chosen at run time.

#include <cstdint>

namespace orvanel {

/// Residue modulo a run-time modulus. Every value carries its own modulus; a
/// thread-local current modulus supplies the modulus of zeros made without an
/// operand. Arithmetic on two values takes the first operand's modulus and
/// records it as the thread's current modulus. Products of residues are formed
/// in 128-bit arithmetic, so every positive 64-bit modulus gives exact residues.
struct ModularIntRT {
    std::int64_t value = 0;    // in [0, modulus)
    std::int64_t modulus = 2;  // the prime; at least 2 in normal use

    /// 0 modulo the thread's current modulus.
    ModularIntRT() noexcept;
    /// v reduced into [0, m). Error 100 "ModularIntRT: modulus must be positive" when m < 1.
    ModularIntRT(std::int64_t v, std::int64_t m);

    bool is_zero() const noexcept { return value == 0; }
    bool is_one() const noexcept { return value == 1; }

    /// The calling thread's current-modulus slot; starts at 2 in every thread.
    static std::int64_t& current_modulus() noexcept;

    /// Inverse modulo the value's own modulus (value^(p-2) mod p, meaningful for
    /// prime p); sets the current modulus. Error 201 "ModularIntRT::inv(0)" on 0,
    /// leaving the current modulus untouched.
    ModularIntRT inv() const;
};

/// (a * b) mod m in [0, m), for residues a, b in [0, m).
std::int64_t mul_mod(std::int64_t a, std::int64_t b, std::int64_t m) noexcept;

/// Sum, difference and product in a's modulus; each records it as current.
ModularIntRT operator+(const ModularIntRT& a, const ModularIntRT& b) noexcept;
ModularIntRT operator-(const ModularIntRT& a, const ModularIntRT& b) noexcept;
ModularIntRT operator*(const ModularIntRT& a, const ModularIntRT& b) noexcept;
/// (m - v) mod m; records the modulus as current.
ModularIntRT operator-(const ModularIntRT& a) noexcept;
/// Same value and same modulus.
inline bool operator==(const ModularIntRT& a, const ModularIntRT& b) noexcept {
    return a.value == b.value && a.modulus == b.modulus;
}
inline bool operator!=(const ModularIntRT& a, const ModularIntRT& b) noexcept { return !(a == b); }

}  // namespace orvanel
