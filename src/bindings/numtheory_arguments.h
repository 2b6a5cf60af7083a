#pragma once
// Reading the integer arguments of the number-theory commands. A text that is
// not an integer (after simplification) is refused with an Error naming the
// command, never read as 0.

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvanel {

/// The integer written by text (integer_from_text). Error 100 "<who>: <text>
/// is not an integer".
mpz_class nt_integer(const std::string& text, const char* who);
/// The same, at least `least`. Error 100 "<who>: <name> must be at least <least>".
mpz_class nt_integer_at_least(const std::string& text, long least, const char* who, const char* name);
/// The same, within [least, most], as a machine word. Error 100 below least,
/// Error 300 "<who>: <name> above <most>" above most.
std::uint64_t nt_bounded(const std::string& text, long least, std::uint64_t most, const char* who,
                         const char* name);

/// An index, order, count or coefficient that a routine takes in a machine
/// word: the integer written by text, within [least, most]. Error 100 "<who>:
/// <name> must be at least <least>" below, Error 300 "<who>: <name> above
/// <most>" past it; a value is never reduced modulo the word size. The one
/// reader of such numbers in the commands of the second binding unit.
std::int64_t bounded_integer(const std::string& text, std::int64_t least, std::int64_t most, const char* who,
                             const char* name);

/// "[c0, c1, ...]" ("[]" when empty).
std::string nt_list_text(const std::vector<mpz_class>& values);

/// The integers of a comma-separated list with optional brackets ("[1, 2]",
/// " 1,2 "); empty pieces are skipped, each other piece read by
/// read_list_integer (0x1F is 31, 010 is 8, 08 is 8; "1 2" is no one number).
/// Error 100 "<who>: <piece> is not an integer" for a piece that is none.
std::vector<mpz_class> nt_integer_list(const std::string& text, const char* who);
/// The same, each piece within [least, most] as bounded_integer reads it.
std::vector<std::int64_t> bounded_integer_list(const std::string& text, std::int64_t least, std::int64_t most,
                                               const char* who, const char* name);

}  // namespace orvanel
