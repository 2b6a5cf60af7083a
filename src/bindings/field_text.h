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

/// "GF(" p "," k ")" exactly (no blanks outside); p and k integer literals
/// (read_integer_numeral: blanks skipped, 010 is 8) of at most 64 bits.
/// Valid when p is a prime and k >= 1.
FiniteFieldText parse_finite_field_text(const std::string& text);

/// The number field Q[a] = Q[x]/(f) of the text of f, read by every
/// number-field command: a polynomial with rational coefficients in the one
/// variable `variable` (in any one variable when it is empty), monic, of
/// degree at least 1 and irreducible over Q. Error 100 with the reason when
/// it names no field (Error 300 past the degree and size limits).
nt::NumberField read_number_field(Context& ctx, const std::string& f, const std::string& variable);

/// The same field through its integral generator b = s a (integral_model):
/// a monic integral defining polynomial, for the routines that need one.
nt::NumberField integral_generator_field(const nt::NumberField& K);

/// "NF(" f ")" with f as read_number_field reads it in x; nothing for any
/// other text. Where a size bound refused f ("degree above 24", "coefficient
/// above 512 bits"), that reason goes to *bound when given.
std::optional<nt::NumberField> parse_number_field_text(Context& ctx, const std::string& text,
                                                       std::string* bound = nullptr);

/// An integer as read_integer_numeral reads it (GMP's base detection: prefixes
/// 0x, 0b, 0; blanks anywhere skipped).
bool read_gmp_integer(const std::string& text, mpz_class& out);

}  // namespace orvanel
