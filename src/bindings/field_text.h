#pragma once
// The text forms of fields passed between the field commands: "GF(p,k)" for
// GF(p^k) and "NF(f)" for Q[x]/(f).

#include <cstdint>
#include <optional>
#include <string>

#include <gmpxx.h>

#include "numtheory/number_field.h"

namespace orvanel {

class Context;

struct FiniteFieldText {
    uint64_t p = 0;
    uint64_t k = 0;
    bool valid = false;
};

/// "GF(" p "," k ")" exactly (no blanks outside); p and k read as strtoull
/// reads them. Valid when p is a prime and k >= 1.
FiniteFieldText parse_finite_field_text(const std::string& text);

/// "NF(" f ")" with f a monic polynomial in x of degree >= 1 (rational
/// coefficients allowed); nothing for any other text.
std::optional<nt::NumberField> parse_number_field_text(Context& ctx, const std::string& text);

/// An integer in GMP's base-0 syntax (prefixes 0x, 0b, 0; blanks ignored).
bool read_gmp_integer(const std::string& text, mpz_class& out);

}  // namespace orvanel
