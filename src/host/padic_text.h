#pragma once
// p-adic numbers as text: literals "value mod prime^precision" and fields
// "pAdicField(prime, precision)", and the arithmetic the host operators and the
// p-adic commands perform on them.
#include <gmpxx.h>

#include <cstdint>
#include <string>

#include "kernel/padic.h"

namespace orvanel {

/// Result of reading a literal; an invalid result has every number 0.
struct ParsedPAdic {
    mpz_class prime;
    uint64_t precision = 0;
    mpz_class value;
    bool valid = false;
};

/// Reads "value mod prime^precision" (blanks allowed around the whole text;
/// each part digits only). Value and prime are read with C prefix rules (a
/// leading 0 means octal). Throws std::invalid_argument or std::out_of_range
/// when a part cannot be read (08, a precision beyond 64 bits).
ParsedPAdic parse_padic_text(const std::string& text);
/// True when parse_padic_text gives a valid result without throwing.
bool is_padic_literal(const std::string& text);

/// The largest precision padic accepts: no prime allows more digits within
/// kPAdicMaxModulusBits.
inline constexpr uint64_t kMaxPAdicPrecision = kPAdicMaxModulusBits;

/// An integer argument of padic or pAdicField (a prime or a precision), read
/// as every command reads one: a numeral (read_integer_numeral), else a text
/// whose value is an integer (integer_from_text: "2^10", "5!+1"). False for any
/// other text and for one whose reading fails.
bool read_padic_integer(const std::string& text, mpz_class& out);

/// How a precision text reads: an integer argument (read_padic_integer: 010 is
/// 8, 0x10 is 16, 08 is 8, "1 0" is 10, 2^10 is 1024). Refused for a value below 1
/// or above kMaxPAdicPrecision, or digits followed by anything else ("2.5",
/// "1e+20", "3abc": a precision is never cut short to the digits in front);
/// NoDigits when no digit or sign follows the leading blanks.
enum class PrecisionReading { Ok, NoDigits, Refused };
PrecisionReading read_padic_precision(const std::string& text, uint64_t& out);

/// Literal text of a op b when both are literals with equal primes and
/// precisions; "" otherwise and whenever building or op throws.
std::string padic_binary_op(const std::string& a, const std::string& b,
                            PAdicNumber (*op)(const PAdicNumber&, const PAdicNumber&));
std::string padic_add_text(const std::string& a, const std::string& b);
std::string padic_sub_text(const std::string& a, const std::string& b);
std::string padic_mul_text(const std::string& a, const std::string& b);
std::string padic_div_text(const std::string& a, const std::string& b);

/// "pAdicField(" p ", " r ")"; neither part is checked.
std::string padic_field_text(const std::string& prime, const std::string& precision);
/// Splits a field text into its prime and precision texts; false when it is none.
bool parse_padic_field(const std::string& field, std::string& prime, std::string& precision);

/// The literal text of value (simplified to an integer first) modulo
/// prime^precision, or value_text unchanged when a part is unusable: a prime
/// that is no integer literal or below 2, a precision that read_padic_precision
/// does not take, a value that is no integer.
std::string padic_from_parts(const std::string& prime_text, const std::string& precision_text,
                             const std::string& value_text);

/// exp, log or sqrt of a literal as a literal. std::invalid_argument for a
/// text that is no literal; the operation's Error outside its domain (exp needs
/// x = 0 mod p, log x = 1 mod p, sqrt a square).
std::string padic_exp_text(const std::string& text);
std::string padic_log_text(const std::string& text);
std::string padic_sqrt_text(const std::string& text);
/// Valuation of a literal in decimal; std::invalid_argument for any other text.
std::string padic_valuation_text(const std::string& text);

}  // namespace orvanel
